#include "network/IPv4Interfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>

juce::Array<IPv4Interface> IPv4Interfaces::listFromSystem()
{
    juce::Array<IPv4Interface> result;
    ifaddrs* list = nullptr;

    if (getifaddrs (&list) != 0)
        return result;

    for (auto* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || entry->ifa_netmask == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;

        // IFF_RUNNING is the operational state: a link that is up but has no carrier
        // (an unplugged cable, a veth whose peer is down) reaches nobody.
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_RUNNING) == 0)
            continue;

        sockaddr_in address {}, netmask {};
        std::memcpy (&address, entry->ifa_addr, sizeof (address));
        std::memcpy (&netmask, entry->ifa_netmask, sizeof (netmask));

        // The prefix is worked out from the mask, never taken from the kernel's broadcast
        // field: an address added without one has 0.0.0.0 there, which means this host.
        const auto prefixLength = __builtin_popcount (ntohl (netmask.sin_addr.s_addr));
        result.add (make (juce::IPAddress ((juce::uint32) ntohl (address.sin_addr.s_addr)), prefixLength));
    }

    freeifaddrs (list);
    return result;
}
