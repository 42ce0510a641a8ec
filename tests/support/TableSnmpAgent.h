#pragma once
// A hostile SNMPv1/v2c agent (on 127.0.0.1 unless told otherwise) served by a thread of its own: it
// answers GET, GETNEXT and GETBULK from generated tables (any number of rows, values of any size)
// and a few scalars, so walks can be driven to sizes no real agent reaches.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class TableSnmpAgent {
public:
    using Oid = std::vector<uint32_t>;
    struct tagValue {
        unsigned char nTag = 0x04; // BER type: 0x04 OCTET STRING, 0x02 INTEGER, 0x41 Counter32
        std::string bytes;         // octets, or the value for the integer types
        uint64_t nNumber = 0;
    };
    static tagValue Text(std::string s) { return {0x04, std::move(s), 0}; }
    static tagValue Integer(uint64_t n, unsigned char nTag = 0x02) { return {nTag, {}, n}; }
    // "1.3.6.1.2.1.1.5.0"
    static Oid ParseOid(const std::string& strDotted);

    TableSnmpAgent();
    ~TableSnmpAgent();
    // How long a test waits for a walk to one of the program's bounds (hundreds of thousands of
    // answers) to end: minutes on a sanitizer build beside a full machine. A walk that never
    // ends still fails, before the test program's own time-out.
    static constexpr int kBoundWalkMs = 400000;

    TableSnmpAgent(const TableSnmpAgent&) = delete;
    TableSnmpAgent& operator=(const TableSnmpAgent&) = delete;

    // Set up before Start. Rows are indexed 1..nRows under entry.column.
    void AddScalar(const std::string& strOid, tagValue value);
    void AddTable(const std::string& strEntryOid, std::vector<uint32_t> columns, uint32_t nRows,
                  std::function<tagValue(uint32_t nColumn, uint32_t nRow)> value);
    // Binds to strAddress:nPort (0: a free port) in the calling thread's network namespace.
    bool Start(const std::string& strAddress = "127.0.0.1", int nPort = 0);
    int Port() const { return m_nPort; }
    long Requests() const { return m_nRequests.load(); }

private:
    struct tagTable {
        Oid entry;
        std::vector<uint32_t> columns; // ascending
        uint32_t nRows = 0;
        std::function<tagValue(uint32_t, uint32_t)> value;
    };
    bool Lookup(const Oid& oid, bool bNext, Oid& found, tagValue& value) const;
    std::string Answer(const std::string& request) const;
    void Serve();

    std::map<Oid, tagValue> m_scalars;
    std::vector<tagTable> m_tables;
    int m_fd = -1;
    int m_wake[2] = {-1, -1};
    int m_nPort = 0;
    std::atomic<long> m_nRequests{0};
    std::thread m_thread;
};

} // namespace testsupport
