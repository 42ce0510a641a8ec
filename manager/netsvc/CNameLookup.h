#pragma once
// One host name resolved without waiting: the system resolver runs in a child process
// ("getent ahosts <name>", the name one argument and never a command) and its answer comes
// back through the event loop. A lookup that outlives its time-out is killed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QProcess;
class QTimer;

class CNameLookup {
public:
    enum class Status { Found, NotFound, TimedOut };
    // addresses: numeric, in the resolver's order, without repeats; empty unless Found.
    using Done = std::function<void(Status status, const std::vector<std::string>& addresses)>;

    // Long enough for the system resolver's own retries over several name servers.
    static constexpr int kDefaultTimeoutMs = 30000;

    CNameLookup();
    ~CNameLookup(); // a running lookup is killed; done is not called
    CNameLookup(const CNameLookup&) = delete;
    CNameLookup& operator=(const CNameLookup&) = delete;

    // FALSE, with done never called, for an empty name, one starting with "-" (getent would
    // read it as a switch) or one holding a blank or control character. A running lookup is
    // dropped first. Otherwise done is called once, from the event loop.
    bool Start(const std::string& name, int timeoutMs, Done done);
    void Cancel(); // kills the child; done is not called
    bool IsBusy() const { return m_process != nullptr; }

    // A numeric IPv4 or IPv6 address, which needs no lookup.
    static bool IsNumeric(const std::string& host);
    // The addresses in getent's output.
    static std::vector<std::string> ParseAddresses(const std::string& output);

    // The program and the arguments run before the name; empty restores "getent ahosts".
    // For tests, which stand in a resolver that never answers.
    static void SetResolver(std::vector<std::string> argv);

private:
    void Finished(unsigned serial, bool timedOut);

    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTimer> m_timer;
    Done m_done;
    unsigned m_nSerial = 0; // tells the current child's signals from those of one dropped
};
