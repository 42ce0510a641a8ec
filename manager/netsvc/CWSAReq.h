#pragma once
// The record discovery keeps for each reverse name lookup it has started, so that the reply,
// which carries only the lookup's handle, finds its address again.
#include <array>
#include <cstdint>

class CWSAReq {
public:
    CWSAReq() { m_hostEntry.fill(0); }
    ~CWSAReq() = default;

    std::uintptr_t m_hTask = 0;         // handle of the lookup; 0 none
    std::uint32_t m_dwAddr = 0;         // the IPv4 address looked up, host byte order
    std::array<char, 1024> m_hostEntry; // receives the lookup's answer
};
