// Runs echo requests in a process of its own, so the tests can run the engine as another
// user. Arguments: requests "tag=address,ttl,retries,timeout-ms". Prints one line per event:
//   KIND raw|datagram     ERROR <text>     REQUEST <tag> <id>
//   RESULT <tag> <result> <round trip> <reply source or -> <tries>
#include "manager/netsvc/CAsyncPing.h"
#include "manager/netsvc/IcmpSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    CAsyncPing ping;
    int errors = 0;
    ping.SetSocketErrorHandler([&](const std::string& text) {
        ++errors;
        std::printf("ERROR %s\n", text.c_str());
    });
    int pending = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const size_t eq = arg.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string tag = arg.substr(0, eq);
        char address[64] = {};
        int ttl = 64, retries = 0, timeout = 1000;
        if (std::sscanf(arg.c_str() + eq + 1, "%63[^,],%d,%d,%d", address, &ttl, &retries,
                        &timeout) != 4)
            continue;
        const int id = ping.Request(address, tag, timeout, retries, 32, ttl);
        std::printf("REQUEST %s %d\n", tag.c_str(), id);
        if (id >= 0)
            ++pending;
    }
    std::string error;
    if (auto s = IcmpSocket::Acquire(error))
        std::printf("KIND %s\n", s->GetKind() == IcmpSocket::Kind::Raw ? "raw" : "datagram");
    std::fflush(stdout);

    QElapsedTimer clock;
    clock.start();
    while (pending > 0 && clock.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        while (auto e = ping.GetResult()) {
            --pending;
            std::printf(
                "RESULT %s %d %d %s %u\n", e->m_strTag.c_str(), e->m_nResult, e->m_nRoundTrip,
                e->m_strReplySource.empty() ? "-" : e->m_strReplySource.c_str(), e->m_dwTries);
        }
        usleep(2000);
    }
    std::printf("DONE %d\n", errors);
    return pending == 0 ? 0 : 1;
}
