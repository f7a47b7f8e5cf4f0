#include "network/ComputerName.h"

#include "common/StrictUtf8.h"

#include <cstring>

#include <climits>
#include <unistd.h>

juce::String getComputerName()
{
    // Room for the longest name the system allows and its terminating zero: with one
    // byte less, a name of exactly HOST_NAME_MAX characters fails to read at all.
    char name[HOST_NAME_MAX + 1] = {};

    if (gethostname (name, sizeof (name)) != 0)
        return {};

    name[sizeof (name) - 1] = 0;

    return limitToUtf16Units (decodeUtf8Safely (name, std::strlen (name)), 127);
}
