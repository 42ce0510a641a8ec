#pragma once
// Wake-on-LAN: one magic packet (six 0xFF bytes, then the MAC sixteen times) over UDP.
#include <string>

class CWolSock {
public:
    static constexpr int kPort = 40001;

    CWolSock() = default;
    ~CWolSock();
    CWolSock(const CWolSock&) = delete;
    CWolSock& operator=(const CWolSock&) = delete;

    // mac as "%x:%x:%x:%x:%x:%x" (the low byte of each number counts); ip an IPv4 address
    // text, usually "255.255.255.255". TRUE when all 102 bytes were sent.
    bool SendMagicPacket(const std::string& mac, const std::string& ip, int port = kPort);

    // The packet for a MAC text; false when the text does not give six numbers.
    static bool BuildMagicPacket(const std::string& mac, unsigned char packet[102]);

private:
    int m_fd = -1;
};
