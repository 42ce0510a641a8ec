/*
 * Uses the reentrant lookup with a buffer on the stack, so calls share no result storage.
 */
#include "platform/ServicePort.h"

#include <netdb.h>
#include <netinet/in.h>

#include <cstdint>

namespace platform {

int GetServicePort(const char* pszName, const char* pszProtocol, int nFallback) {
    servent entry{};
    servent* found = nullptr;
    char buf[1024];
    // A lookup can return 0 without an entry, so found is tested too.
    if (getservbyname_r(pszName, pszProtocol, &entry, buf, sizeof buf, &found) == 0 && found)
        return ntohs(static_cast<uint16_t>(found->s_port));
    return nFallback;
}

} // namespace platform
