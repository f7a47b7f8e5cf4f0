/*
 * Turns the platform's raw address listing into the list the program shares. listFromSystem builds
 * its entries through make, findAll filters them, and toAddressesText prints the result.
 */
#include "network/IPv4Interfaces.h"

#include <algorithm>

IPv4Interface IPv4Interfaces::make (const juce::IPAddress& address, int prefixLength)
{
    IPv4Interface result;
    result.address = address;
    result.prefixLength = juce::jlimit (0, 32, prefixLength);

    if (result.prefixLength <= 30)
    {
        const auto hostBits = result.prefixLength == 0 ? 0xffffffffu : (0xffffffffu >> result.prefixLength);
        const auto bits = (juce::uint32) address.address[0] << 24 | (juce::uint32) address.address[1] << 16
                        | (juce::uint32) address.address[2] << 8  | (juce::uint32) address.address[3];
        result.broadcast = juce::IPAddress (bits | hostBits);
    }

    return result;
}

juce::Array<IPv4Interface> IPv4Interfaces::findAll()
{
    const juce::IPAddress loopback ("127.0.0.1");
    juce::Array<IPv4Interface> result;

    for (const auto& entry : listFromSystem())
    {
        if (entry.address == loopback)
            continue;

        // Compares the address alone, so the first entry wins even when a repeat has another
        // prefix length.
        const auto alreadyListed = std::any_of (result.begin(), result.end(),
                                                [&] (const IPv4Interface& i) { return i.address == entry.address; });

        if (! alreadyListed)
            result.add (entry);
    }

    return result;
}

juce::String IPv4Interfaces::toAddressesText (const juce::Array<IPv4Interface>& interfaces)
{
    juce::StringArray addresses;

    for (const auto& entry : interfaces)
        addresses.add (entry.address.toString());

    return addresses.joinIntoString ("\r\n");
}
