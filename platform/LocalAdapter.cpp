/*
 * Walks the interface list of getifaddrs, stops at the first usable hardware address and frees the
 * list whether or not one was found.
 */
#include "platform/LocalAdapter.h"

#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>

namespace platform {

bool GetLocalAdapterMac(MacAddress* mac) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* p = list; p && !found; p = p->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before its family is
        // read.
        if (!p->ifa_addr || p->ifa_addr->sa_family != AF_PACKET || (p->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto* ll = reinterpret_cast<const sockaddr_ll*>(p->ifa_addr);
        if (ll->sll_halen != 6)
            continue;
        MacAddress m{};
        std::memcpy(m.data(), ll->sll_addr, m.size());
        bool zero = true;
        for (uint8_t b : m)
            zero = zero && b == 0;
        if (zero)
            continue;
        if (mac)
            *mac = m;
        found = true;
    }
    freeifaddrs(list);
    return found;
}

} // namespace platform
