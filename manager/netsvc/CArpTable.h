#pragma once
// Which MAC address each IPv4 address of the local segment uses, as seen in the system's
// neighbour table, and which vendor owns a MAC prefix. Changes found by a refresh are queued
// as "N\t<ip>\t<mac>" (first seen) and "C\t<ip>\t<mac>" (MAC changed) for the engine.
#include <list>
#include <map>
#include <string>
#include <string_view>

class CArpTable {
public:
    static constexpr const char* kSystemTable = "/proc/net/arp";

    // Reads the system's neighbour table; false when it cannot be read (nothing changes).
    bool Refresh() { return RefreshFrom(kSystemTable); }
    // The same from a file in the /proc/net/arp layout.
    bool RefreshFrom(const std::string& path);
    // The same from the text of such a file: complete, non-permanent Ethernet rows only.
    void RefreshFromText(std::string_view table);

    // The IP-to-MAC map as a string-map archive; false when it cannot be written.
    bool Save(const std::string& path) const;
    // Empties both maps, then reads the archive; a missing or broken file leaves them empty.
    bool Load(const std::string& path);
    // Empties the vendor map, then reads lines "<prefix> (hex) <vendor>".
    bool LoadVendorList(const std::string& path);

    std::string GetMacAddress(const std::string& ip) const;
    std::string GetIpAddress(const std::string& mac) const;
    // What the engine learns from an agent's address map; no change line is queued.
    void Learn(const std::string& ip, const std::string& mac);
    // Forgets the address's MAC (the IP-to-MAC side only), so a new probe is judged afresh.
    void ForgetAddress(const std::string& ip) { m_ipToMac.erase(ip); }
    // An IP address (holds "."), or a MAC (holds ":"); empty when unknown.
    std::string GetVendor(const std::string& text) const;

    std::list<std::string> m_changeList; // change lines, oldest first; emptied by the engine

    const std::map<std::string, std::string>& IpToMac() const { return m_ipToMac; }
    const std::map<std::string, std::string>& MacToIp() const { return m_macToIp; }
    size_t VendorCount() const { return m_vendors.size(); }

private:
    std::map<std::string, std::string> m_ipToMac;
    std::map<std::string, std::string> m_macToIp;
    std::map<std::string, std::string> m_vendors;
};
