#pragma once
// Name and address lookups for a document without a map canvas. Each lookup runs the system
// resolver in a child process ("getent"), so the one thread never waits; its answer comes
// back through the event loop. The name or address is one argument and never a command.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QProcess;

class CHostLookups {
public:
    // Host name of an address, or the first IPv4 address of a name; empty text when the
    // lookup failed (the callback is then not called).
    using Done = std::function<void(const std::string& strQuery, const std::string& strAnswer)>;

    CHostLookups();
    ~CHostLookups();
    CHostLookups(const CHostLookups&) = delete;
    CHostLookups& operator=(const CHostLookups&) = delete;

    bool LookupName(const std::string& strAddress, Done done); // reverse
    bool LookupAddress(const std::string& strName, Done done); // forward
    size_t GetPendingCount() const { return m_pending.size(); }

    // The answer in getent's output; empty when there is none.
    static std::string ParseReverse(const std::string& strOutput);
    static std::string ParseForward(const std::string& strOutput);

private:
    struct Lookup;
    bool Start(const std::vector<std::string>& args, const std::string& strQuery, bool bReverse,
               Done done);
    void Finished(Lookup* pLookup);

    std::vector<std::unique_ptr<Lookup>> m_pending;
};
