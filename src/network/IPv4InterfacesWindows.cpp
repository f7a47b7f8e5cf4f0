// Kept apart so the Windows headers never meet the framework's names in one translation unit.
#include "network/IPv4Interfaces.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <vector>

juce::Array<IPv4Interface> IPv4Interfaces::listFromSystem()
{
    juce::Array<IPv4Interface> result;

    // Unicast addresses only: the framework's listing also takes each adapter's anycast
    // and multicast groups (224.0.0.1, 239.255.255.250), which are nobody's address.
    const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER
                      | GAA_FLAG_SKIP_FRIENDLY_NAME;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG status = ERROR_BUFFER_OVERFLOW;

    // The list can grow between the call that sizes it and the one that fills it.
    for (int attempt = 0; attempt < 4 && status == ERROR_BUFFER_OVERFLOW; ++attempt)
    {
        buffer.resize (size);
        status = GetAdaptersAddresses (AF_INET, flags, nullptr,
                                       reinterpret_cast<IP_ADAPTER_ADDRESSES*> (buffer.data()), &size);
    }

    if (status != NO_ERROR)
        return result;

    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*> (buffer.data()); adapter != nullptr; adapter = adapter->Next)
    {
        // A disconnected adapter keeps its static or last addresses; nobody is reached there.
        if (adapter->OperStatus != IfOperStatusUp)
            continue;

        for (auto* unicast = adapter->FirstUnicastAddress; unicast != nullptr; unicast = unicast->Next)
        {
            const auto* socketAddress = unicast->Address.lpSockaddr;

            if (socketAddress == nullptr || socketAddress->sa_family != AF_INET)
                continue;

            const auto* ipv4 = reinterpret_cast<const sockaddr_in*> (socketAddress);
            result.add (make (juce::IPAddress ((juce::uint32) ntohl (ipv4->sin_addr.s_addr)),
                              (int) unicast->OnLinkPrefixLength));
        }
    }

    return result;
}
