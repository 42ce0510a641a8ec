#pragma once
// Network namespaces made for one test run and removed with the object (also after a failed
// test). Names carry the process id, so runs side by side never meet, and leftovers of a run
// that crashed are removed by the next one.
#include <string>
#include <vector>

namespace probetest {

class NetnsLab {
public:
    NetnsLab();
    ~NetnsLab();
    NetnsLab(const NetnsLab&) = delete;
    NetnsLab& operator=(const NetnsLab&) = delete;

    // Empty when this process can make namespaces, else why not (for GTEST_SKIP).
    static std::string WhyNot();

    // A namespace with its loopback up; short is the caller's own name for it.
    bool Add(const std::string& shortName);
    // The same without IPv6, so its links carry nothing but the test's own traffic.
    bool AddWithoutIpv6(const std::string& shortName);
    // A veth pair between two namespaces with an address (CIDR) on each end ("" for none).
    bool Link(const std::string& nsA, const std::string& ifA, const std::string& addrA,
              const std::string& nsB, const std::string& ifB, const std::string& addrB);
    // Runs a fixed command inside the namespace; true on exit code 0.
    bool Exec(const std::string& shortName, const std::string& command,
              std::string* output = nullptr);

    // Moves the calling thread (and the sockets and children it creates from now on) into the
    // namespace; Leave() returns it to where it was.
    bool Enter(const std::string& shortName);
    void Leave();

    std::string Name(const std::string& shortName) const;
    const std::string& Error() const { return m_strError; }

private:
    std::string m_strPrefix;
    std::vector<std::string> m_names;
    std::string m_strError;
    int m_homeFd = -1;
};

} // namespace probetest
