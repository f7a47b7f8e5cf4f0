// Settings-file text, from memory, through everything the program does with it (see
// SettingsPipeline.h).

#include "SettingsPipeline.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzsupport::runSettingsPipeline (data, size);
    return 0;
}
