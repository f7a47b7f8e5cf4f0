#pragma once

/** True when this Windows program is running under Wine (ntdll exports
    wine_get_version); always false on other systems.
*/
bool isRunningUnderWine();
