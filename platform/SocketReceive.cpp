#include "platform/SocketReceive.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>
#include <initializer_list>

namespace platform {

void SetReceiveBuffer(int fd, int nBytes) {
    // SO_RCVBUFFORCE passes net.core.rmem_max for a privileged process; else the plain
    // option gives what the limit allows.
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &nBytes, sizeof nBytes) != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &nBytes, sizeof nBytes);
}

uint64_t GetSocketDrops(int fd) {
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0)
        return 0;
    for (const char* path : {"/proc/net/udp", "/proc/net/udp6"}) {
        FILE* f = std::fopen(path, "r");
        if (!f)
            continue;
        char line[512];
        uint64_t drops = 0;
        bool found = false;
        // "sl local rem st tx:rx tr:when retrnsmt uid timeout inode ref pointer drops"
        while (!found && std::fgets(line, sizeof line, f)) {
            unsigned long long inode = 0, n = 0;
            if (std::sscanf(line, "%*s %*s %*s %*s %*s %*s %*s %*s %*s %llu %*s %*s %llu", &inode,
                            &n) == 2 &&
                inode == static_cast<unsigned long long>(st.st_ino)) {
                drops = n;
                found = true;
            }
        }
        std::fclose(f);
        if (found)
            return drops;
    }
    return 0;
}

} // namespace platform
