#pragma once

#include <optional>

/** Whether the operating system is in dark mode, read afresh at every call. Everything
    in the program that depends on the mode asks here, so tests can steer it.
*/
bool isDarkModeActive();

/** Makes isDarkModeActive answer this instead of the system (nullopt: the system again). */
void setDarkModeOverride (std::optional<bool> darkMode);
