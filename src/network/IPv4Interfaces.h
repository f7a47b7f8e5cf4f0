#pragma once

#include <juce_core/juce_core.h>

/** One IPv4 address of a network interface that is up, with its subnet. */
struct IPv4Interface
{
    juce::IPAddress address;
    int prefixLength = 32;

    /** The subnet-directed broadcast address (every host bit set); null for a /31 or
        a /32, whose subnets have no broadcast address (RFC 3021 point-to-point links).
    */
    juce::IPAddress broadcast;

    bool operator== (const IPv4Interface& other) const noexcept
    {
        return address == other.address && prefixLength == other.prefixLength && broadcast == other.broadcast;
    }

    bool operator!= (const IPv4Interface& other) const noexcept   { return ! operator== (other); }
};

/** The machine's IPv4 addresses as they really are, read from the operating system
    (getifaddrs on Linux, GetAdaptersAddresses on Windows) rather than through
    juce::IPAddress, whose Windows version lists multicast, anycast and down adapters'
    addresses and cannot tell a broadcast address at all.

    Discovery answers, the manual connection panel, the listening status and the
    address watch all read this one list, so they always agree.
*/
class IPv4Interfaces
{
public:
    /** Each unicast IPv4 address of an interface that is up and running, in the order
        the operating system lists them, 127.0.0.1 left out and every address once.
    */
    static juce::Array<IPv4Interface> findAll();

    /** The entry for an address and its on-link prefix length (0 to 32; anything
        else is clamped), with the broadcast address worked out from the prefix.
    */
    static IPv4Interface make (const juce::IPAddress& address, int prefixLength);

    /** The addresses in dotted form, one per line, joined with CR LF. */
    static juce::String toAddressesText (const juce::Array<IPv4Interface>& interfaces);

private:
    /** The platform's own listing, before 127.0.0.1 and repeats are removed. */
    static juce::Array<IPv4Interface> listFromSystem();

    IPv4Interfaces() = delete;
};
