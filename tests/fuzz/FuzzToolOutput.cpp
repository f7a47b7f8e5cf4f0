// What system tools print, through the parsers that read it: the network name in a netsh
// listing, the escaped fields of nmcli's terse output, Windows' answer to a hotspot start
// or stop, and console text decoding.

#include "platform/ConsoleOutput.h"
#include "network/MobileHotspot.h"
#include "network/NetworkManagerCli.h"
#include "network/WifiNetwork.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Whatever bytes a tool writes become text without reading outside them.
    const auto text = decodeConsoleOutput (data, size);

    // The name found is the value of one line of the listing, never more.
    const auto name = findWifiNetworkName (text);

    if (name.isNotEmpty() && ! text.contains (name))
        __builtin_trap();

    // Unescaping only removes backslashes: never longer, and text without one is kept.
    const auto unescaped = unescapeNmcliField (text);

    if (unescaped.length() > text.length() || (! text.containsChar ('\\') && unescaped != text))
        __builtin_trap();

    // Success is read only where Windows wrote it.
    if (readTetheringResult (text) == HotspotRefusal::none && ! text.contains ("Success"))
        __builtin_trap();

    return 0;
}
