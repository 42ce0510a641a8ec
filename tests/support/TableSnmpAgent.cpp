/*
 * Answers SNMP requests over UDP from scalars and generated tables, on a thread of its own. Start
 * binds the socket and launches Serve, which passes each datagram to Answer; Answer decodes it
 * with Reader, finds values through Lookup and encodes the reply. The thread reads the scalars and
 * tables without a lock, so they have to be filled in before Start. A pipe wakes the thread when
 * the destructor wants it to end.
 */
#include "tests/support/TableSnmpAgent.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

namespace testsupport {

namespace {

constexpr size_t kMaxAnswer = 65000; // a GETBULK answer stops growing here

// A cursor over BER bytes. Next stops at the start of the contents, so the caller either steps
// into them or sets i past them, while Int moves past its own. ok stays false after the first
// failure, which lets Answer read several integers and check once.
struct Reader {
    const std::string& s;
    size_t i = 0;
    bool ok = true;
    // One TLV: its tag and the span of its contents.
    bool Next(unsigned char& tag, size_t& start, size_t& len) {
        if (i + 2 > s.size())
            return ok = false;
        tag = static_cast<unsigned char>(s[i++]);
        size_t n = static_cast<unsigned char>(s[i++]);
        // Long form: the low seven bits say how many length bytes follow, so 82 01 2C means 300.
        if (n & 0x80) {
            int bytes = static_cast<int>(n & 0x7F);
            n = 0;
            while (bytes-- > 0) {
                if (i >= s.size())
                    return ok = false;
                n = n << 8 | static_cast<unsigned char>(s[i++]);
            }
        }
        if (i + n > s.size())
            return ok = false;
        start = i;
        len = n;
        return true;
    }
    long Int() {
        unsigned char tag;
        size_t start, len;
        if (!Next(tag, start, len) || tag != 0x02)
            return ok = false, 0;
        // Starting from -1 fills the upper bits of a negative number with ones: the single byte FF
        // gives -1, 7F gives 127.
        long v = len && (s[start] & 0x80) ? -1 : 0;
        for (size_t k = 0; k < len; ++k)
            v = v << 8 | static_cast<unsigned char>(s[start + k]);
        i = start + len;
        return v;
    }
};

std::string Length(size_t n) {
    if (n < 0x80)
        return std::string(1, static_cast<char>(n));
    std::string bytes;
    for (; n; n >>= 8)
        bytes.insert(bytes.begin(), static_cast<char>(n & 0xFF));
    return std::string(1, static_cast<char>(0x80 | bytes.size())) + bytes;
}

std::string Tlv(unsigned char tag, const std::string& body) {
    return std::string(1, static_cast<char>(tag)) + Length(body.size()) + body;
}

std::string Unsigned(uint64_t n, bool bSigned) {
    std::string b;
    do {
        b.insert(b.begin(), static_cast<char>(n & 0xFF));
        n >>= 8;
    } while (n);
    // The leading zero keeps a set top bit from reading as a minus sign: 200 becomes 00 C8.
    if ((static_cast<unsigned char>(b[0]) & 0x80) && !bSigned)
        b.insert(b.begin(), '\0');
    return b;
}

std::string EncodeOid(const TableSnmpAgent::Oid& oid) {
    std::string b;
    if (oid.size() < 2)
        return std::string(1, '\0');
    // Seven bits a byte, high groups first, with the top bit set on all but the last byte: 99999
    // gives 86 8D 1F.
    auto sub = [&b](uint64_t v) {
        std::string t(1, static_cast<char>(v & 0x7F));
        for (v >>= 7; v; v >>= 7)
            t.insert(t.begin(), static_cast<char>(0x80 | (v & 0x7F)));
        b += t;
    };
    // The first two arcs share one number, so 1.3 becomes 43. The 64-bit product cannot overflow.
    sub(uint64_t{oid[0]} * 40 + oid[1]);
    for (size_t k = 2; k < oid.size(); ++k)
        sub(oid[k]);
    return b;
}

TableSnmpAgent::Oid DecodeOid(const std::string& s, size_t start, size_t len) {
    TableSnmpAgent::Oid oid;
    uint64_t v = 0;
    for (size_t k = 0; k < len; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[start + k]);
        v = v << 7 | (c & 0x7F);
        if (c & 0x80)
            continue;
        if (oid.empty()) {
            // Only a first arc of 2 allows a second above 39, hence the cap: 180 splits into
            // 2.100, not 4.20.
            oid.push_back(static_cast<uint32_t>(std::min<uint64_t>(v / 40, 2)));
            oid.push_back(static_cast<uint32_t>(v - oid[0] * 40));
        } else {
            oid.push_back(static_cast<uint32_t>(v));
        }
        v = 0;
    }
    return oid;
}

// Strings go out as their bytes, 0x05 (null) and 0x82 (endOfMibView) without contents, numbers
// big-endian: 200 under tag 0x02 gives 02 02 00 C8.
std::string EncodeValue(const TableSnmpAgent::tagValue& v) {
    if (v.nTag == 0x04)
        return Tlv(0x04, v.bytes);
    if (v.nTag == 0x05 || v.nTag == 0x82)
        return Tlv(v.nTag, "");
    return Tlv(v.nTag, Unsigned(v.nNumber, v.nTag == 0x02 && v.nNumber < 0x80));
}

} // namespace

// Empty parts are skipped, so a leading dot makes no difference. A part that does not start with a
// number makes std::stoul throw.
TableSnmpAgent::Oid TableSnmpAgent::ParseOid(const std::string& strDotted) {
    Oid oid;
    std::istringstream in(strDotted);
    std::string part;
    while (std::getline(in, part, '.'))
        if (!part.empty())
            oid.push_back(static_cast<uint32_t>(std::stoul(part)));
    return oid;
}

TableSnmpAgent::TableSnmpAgent() = default;

TableSnmpAgent::~TableSnmpAgent() {
    if (m_thread.joinable()) {
        // The byte ends the poll in Serve, which otherwise waits without a timeout. The
        // descriptors are closed after the join, because the thread uses them until it returns.
        const char c = 0;
        (void)!write(m_wake[1], &c, 1);
        m_thread.join();
    }
    for (int fd : {m_fd, m_wake[0], m_wake[1]})
        if (fd >= 0)
            close(fd);
}

void TableSnmpAgent::AddScalar(const std::string& strOid, tagValue value) {
    m_scalars[ParseOid(strOid)] = std::move(value);
}

// Rows run from 1 to nRows and no cell is stored: value is called on the serving thread when
// Lookup picks a cell. The columns are sorted because Lookup does binary searches on them.
void TableSnmpAgent::AddTable(const std::string& strEntryOid, std::vector<uint32_t> columns,
                              uint32_t nRows,
                              std::function<tagValue(uint32_t nColumn, uint32_t nRow)> value) {
    std::sort(columns.begin(), columns.end());
    m_tables.push_back({ParseOid(strEntryOid), std::move(columns), nRows, std::move(value)});
}

bool TableSnmpAgent::Start(const std::string& strAddress, int nPort) {
    m_fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (m_fd < 0 || pipe(m_wake) != 0)
        return false;
    const int size = 8 << 20;
    setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(nPort));
    if (inet_pton(AF_INET, strAddress.c_str(), &a.sin_addr) != 1)
        return false;
    socklen_t len = sizeof(a);
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return false;
    // With nPort 0 the kernel picks the port, so the number is read back from the socket. It is
    // set before the thread starts.
    m_nPort = ntohs(a.sin_port);
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void TableSnmpAgent::Serve() {
    std::string buf(65536, '\0');
    for (;;) {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        // Looked at before the socket, so the thread ends even with requests still waiting.
        if (fds[1].revents)
            return;
        sockaddr_in from{};
        socklen_t fromLen = sizeof(from);
        const ssize_t n =
            recvfrom(m_fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n <= 0)
            continue;
        // Counted before decoding, so requests that get no answer count too, and a client that
        // holds its reply is already included.
        ++m_nRequests;
        const std::string answer = Answer(buf.substr(0, static_cast<size_t>(n)));
        if (!answer.empty())
            sendto(m_fd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from),
                   fromLen);
    }
}

// Without bNext this needs an exact match. With it, the scalars and the tables offer candidates
// and the smallest OID wins. Scalars come first in both cases, so a scalar hides a table cell with
// the same OID.
bool TableSnmpAgent::Lookup(const Oid& oid, bool bNext, Oid& found, tagValue& value) const {
    bool bAny = false;
    // make runs only for a candidate that beats the best so far, which spares calls to the value
    // functions of losing tables.
    auto offer = [&](Oid candidate, auto make) {
        if (!bAny || candidate < found) {
            found = std::move(candidate);
            value = make();
            bAny = true;
        }
    };
    if (!bNext) {
        if (auto it = m_scalars.find(oid); it != m_scalars.end()) {
            found = oid;
            value = it->second;
            return true;
        }
        for (const tagTable& t : m_tables)
            if (oid.size() == t.entry.size() + 2 &&
                std::equal(t.entry.begin(), t.entry.end(), oid.begin()) &&
                std::binary_search(t.columns.begin(), t.columns.end(), oid[t.entry.size()]) &&
                oid.back() >= 1 && oid.back() <= t.nRows) {
                found = oid;
                value = t.value(oid[t.entry.size()], oid.back());
                return true;
            }
        return false;
    }
    if (auto it = m_scalars.upper_bound(oid); it != m_scalars.end())
        offer(it->first, [&] { return it->second; });
    for (const tagTable& t : m_tables) {
        if (t.nRows == 0 || t.columns.empty())
            continue;
        const size_t n = t.entry.size();
        auto at = [&](uint32_t col, uint32_t row) {
            Oid o = t.entry;
            o.push_back(col);
            o.push_back(row);
            return o;
        };
        const bool bUnder =
            oid.size() > n && std::equal(t.entry.begin(), t.entry.end(), oid.begin());
        uint32_t col = t.columns.front(), row = 1;
        // With columns 1 and 3 and two rows, entry.1.1 leads to entry.1.2, both entry.1.2 and
        // entry.2 lead to entry.3.1, and after entry.3.2 the table has nothing to offer.
        if (bUnder) {
            // The first row after oid within its column, else the next column's first.
            const uint32_t c = oid[n];
            auto next = std::lower_bound(t.columns.begin(), t.columns.end(), c);
            if (next != t.columns.end() && *next == c) {
                // An OID that stops at the column counts as row 0, so row 1 comes next. Arcs
                // beyond the row are ignored: entry.1.1.5 goes on to row 2.
                const uint64_t r = oid.size() == n + 1 ? 0 : oid[n + 1];
                if (r < t.nRows) {
                    col = c;
                    row = static_cast<uint32_t>(r + 1);
                } else if (++next == t.columns.end()) {
                    continue;
                } else {
                    col = *next;
                }
            } else if (next == t.columns.end()) {
                continue;
            } else {
                col = *next;
            }
        } else if (!(oid < t.entry)) {
            continue;
        }
        offer(at(col, row), [&] { return t.value(col, row); });
    }
    return bAny;
}

// An empty result, given when the request cannot be decoded, makes Serve send nothing. The
// community is not checked, only echoed.
std::string TableSnmpAgent::Answer(const std::string& request) const {
    Reader r{request};
    unsigned char tag;
    size_t start, len;
    if (!r.Next(tag, start, len) || tag != 0x30)
        return {};
    r.i = start;
    const long version = r.Int();
    if (!r.Next(tag, start, len) || tag != 0x04)
        return {};
    const std::string community = request.substr(start, len);
    r.i = start + len;
    unsigned char pduTag;
    if (!r.Next(pduTag, start, len))
        return {};
    r.i = start;
    const long reqId = r.Int();
    // In a GET or GETNEXT these two places hold the error status and index, which are read only to
    // get past them.
    const long nonRepeaters = r.Int();
    const long maxRepetitions = r.Int();
    // ok covers the integers above, since a failed Int returns 0, which is also a valid value.
    if (!r.Next(tag, start, len) || tag != 0x30 || !r.ok)
        return {};
    std::vector<Oid> asked;
    const size_t end = start + len;
    r.i = start;
    while (r.i < end) {
        size_t vbStart, vbLen;
        if (!r.Next(tag, vbStart, vbLen))
            return {};
        r.i = vbStart;
        size_t oStart, oLen;
        if (!r.Next(tag, oStart, oLen) || tag != 0x06)
            return {};
        asked.push_back(DecodeOid(request, oStart, oLen));
        // Steps over the value, which a lookup does not need.
        r.i = vbStart + vbLen;
    }
    const bool bBulk = pduTag == 0xA5;
    const bool bNext = pduTag == 0xA1 || bBulk;
    long errorStatus = 0, errorIndex = 0;
    std::string varbinds;
    auto add = [&varbinds](const Oid& oid, const tagValue& v) {
        varbinds += Tlv(0x30, Tlv(0x06, EncodeOid(oid)) + EncodeValue(v));
    };
    if (bBulk) {
        std::vector<Oid> cursor = asked;
        const long reps = std::max<long>(1, maxRepetitions);
        // Each pass moves every cursor one step, so two OIDs come back as a1 b1 a2 b2. The size is
        // checked between passes, so a pass once started is finished for all OIDs.
        for (long k = 0; k < reps && varbinds.size() < kMaxAnswer; ++k)
            for (Oid& o : cursor) {
                Oid found;
                tagValue v;
                if (Lookup(o, true, found, v)) {
                    add(found, v);
                    o = found;
                } else {
                    // The cursor stays where it is at the end of the data, so later passes repeat
                    // this endOfMibView.
                    add(o, {0x82, {}, 0});
                }
            }
        (void)nonRepeaters;
    } else {
        for (size_t k = 0; k < asked.size(); ++k) {
            Oid found;
            tagValue v;
            // SNMPv1 has no exception values, so a miss there sets an error for the whole reply,
            // with the index counted from 1. Otherwise the error status stays 0 and the variable's
            // own tag reports the miss.
            if (Lookup(asked[k], bNext, found, v)) {
                add(found, v);
            } else if (version == 0) {
                errorStatus = 2; // noSuchName
                errorIndex = static_cast<long>(k + 1);
                add(asked[k], {0x05, {}, 0});
            } else {
                add(asked[k], {static_cast<unsigned char>(bNext ? 0x82 : 0x80), {}, 0});
            }
        }
    }
    // In BER a length precedes its contents, so the reply is built from the innermost part
    // outwards.
    const std::string pdu =
        Tlv(0xA2, Tlv(0x02, Unsigned(static_cast<uint64_t>(reqId), true)) +
                      Tlv(0x02, Unsigned(static_cast<uint64_t>(errorStatus), true)) +
                      Tlv(0x02, Unsigned(static_cast<uint64_t>(errorIndex), true)) +
                      Tlv(0x30, varbinds));
    return Tlv(0x30, Tlv(0x02, Unsigned(static_cast<uint64_t>(version), true)) +
                         Tlv(0x04, community) + pdu);
}

} // namespace testsupport
