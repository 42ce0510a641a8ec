// Wake-on-LAN magic packets, received on 127.0.0.1.
#include "manager/netsvc/CWolSock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Sends real magic packets to a UDP socket on the loopback address and checks their bytes, then
// hands MAC texts straight to the packet builder. WolReceiver binds a free port when it is made,
// so the datagram waits in the socket's queue until Receive reads it.
class WolReceiver {
public:
    WolReceiver() {
        m_fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_nPort = ntohs(a.sin_port);
    }
    ~WolReceiver() { close(m_fd); }
    int Port() const { return m_nPort; }
    std::string Receive() {
        // Waits at most 2 s, so a packet that never comes gives an empty string and not a hang.
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, 2000) != 1)
            return {};
        char buf[512];
        ssize_t n = recv(m_fd, buf, sizeof buf, 0);
        return n > 0 ? std::string(buf, size_t(n)) : std::string();
    }

private:
    int m_fd = -1;
    int m_nPort = 0;
};

TEST(WolSockTest, SendsSixFfBytesAndTheMacSixteenTimes) {
    WolReceiver receiver;
    CWolSock wol;
    ASSERT_TRUE(wol.SendMagicPacket("00:11:22:33:44:55", "127.0.0.1", receiver.Port()));
    std::string packet = receiver.Receive();
    // 6 leading bytes and 16 copies of 6 bytes: 6 + 96 = 102.
    ASSERT_EQ(packet.size(), 102u);
    EXPECT_EQ(packet.substr(0, 6), std::string(6, '\xff'));
    // The length is given because the first byte is zero and would end a C string at once.
    const std::string mac("\x00\x11\x22\x33\x44\x55", 6);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(packet.substr(6 + 6 * size_t(i), 6), mac) << i;
}

TEST(WolSockTest, MacTextsAreReadAsSixHexNumbers) {
    struct Case {
        const char* text;
        bool ok;
        const char* bytes; // the six MAC bytes of the packet
    };
    const Case cases[] = {
        {"00:11:22:33:44:55", true, "\x00\x11\x22\x33\x44\x55"},
        {"a:b:c:d:e:f", true, "\x0a\x0b\x0c\x0d\x0e\x0f"},
        {"1FF:0:0:0:0:2AB", true, "\xff\x00\x00\x00\x00\xab"}, // only the low byte counts
        {"00-11-22-33-44-55", false, ""},
        {"00:11:22:33:44", false, ""},
        {"00:11:22:33:44:zz", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        unsigned char packet[102] = {};
        ASSERT_EQ(CWolSock::BuildMagicPacket(c.text, packet), c.ok) << c.text;
        if (c.ok) {
            // Offset 96 is the last copy of the MAC: 6 + 15 * 6.
            EXPECT_EQ(std::string(reinterpret_cast<char*>(packet) + 96, 6), std::string(c.bytes, 6))
                << c.text;
        }
    }
    CWolSock wol;
    // The first call fails on the MAC text, the second on the address, each with the other
    // argument valid.
    EXPECT_FALSE(wol.SendMagicPacket("00-11-22-33-44-55", "127.0.0.1"));
    EXPECT_FALSE(wol.SendMagicPacket("00:11:22:33:44:55", "not an address"));
}

} // namespace
