/*
 * Turns a MAC text into a Wake-on-LAN packet and sends it as one UDP datagram. BuildMagicPacket
 * parses the text with ReadHex, and SendMagicPacket touches no socket until text, address and port
 * have passed. Each send replaces the socket of the one before; the last stays open until the
 * destructor.
 */
#include "manager/netsvc/CWolSock.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One "%x" field: blanks, an optional "0x", at least one hex digit; wraps like an unsigned.
bool ReadHex(const char*& p, unsigned& value) {
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    // The prefix is skipped only when a hex digit follows; in "0x:" the 0 is the number and the
    // "x" then fails the colon check.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(p[2])))
        p += 2;
    if (!std::isxdigit(static_cast<unsigned char>(*p)))
        return false;
    value = 0;
    while (std::isxdigit(static_cast<unsigned char>(*p))) {
        char c = char(std::tolower(static_cast<unsigned char>(*p++)));
        value = value * 16 + unsigned(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return true;
}

} // namespace

CWolSock::~CWolSock() {
    if (m_fd >= 0)
        close(m_fd);
}

bool CWolSock::BuildMagicPacket(const std::string& mac, unsigned char packet[102]) {
    if (mac.empty())
        return false;
    unsigned char bytes[6];
    const char* p = mac.c_str();
    for (int i = 0; i < 6; ++i) {
        if (i > 0 && *p++ != ':')
            return false;
        unsigned v = 0;
        if (!ReadHex(p, v))
            return false;
        // "1FF" gives 0x1FF, of which 0xFF is kept.
        bytes[i] = static_cast<unsigned char>(v & 0xFF);
    }
    std::memset(packet, 0xFF, 6);
    // The last copy starts at 6 + 90 = 96 and fills the packet to byte 101.
    for (int i = 0; i < 16; ++i)
        std::memcpy(packet + 6 + 6 * i, bytes, 6);
    return true;
}

bool CWolSock::SendMagicPacket(const std::string& mac, const std::string& ip, int port) {
    unsigned char packet[102];
    if (!BuildMagicPacket(mac, packet))
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    // Tests the full int: 65545 would have been cut to port 9 above.
    if (port <= 0 || port > 65535 || inet_pton(AF_INET, ip.c_str(), &to.sin_addr) != 1)
        return false;
    if (m_fd >= 0)
        close(m_fd);
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    int on = 1;
    setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on); // a refusal is no reason to stop
    // On UDP this sends nothing; it fixes the destination for send.
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
        return false;
    return send(m_fd, packet, sizeof packet, MSG_NOSIGNAL) == ssize_t(sizeof packet);
}
