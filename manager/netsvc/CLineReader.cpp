/*
 * Collects socket bytes in one buffer, from which callers find lines by offset and then drop what
 * they have used.
 */
#include "manager/netsvc/CLineReader.h"

#include <sys/socket.h>

#include <cerrno>

CLineReader::Status CLineReader::ReadFrom(int fd) {
    char buf[4096];
    for (;;) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n > 0) {
            m_strBuffer.append(buf, size_t(n));
            // Checked after the append, so the bytes that passed the cap stay in the buffer.
            if (m_strBuffer.size() > kMaxBuffer)
                return Status::Overflow;
            continue;
        }
        if (n == 0)
            return Status::Closed;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Status::Open : Status::Error;
    }
}

// With "ab\r\ncd", start 0 gives "ab" and next 4; start 4 gives false and changes neither output.
bool CLineReader::FindLine(size_t start, std::string& line, size_t& next) const {
    const size_t eol = m_strBuffer.find('\n', start);
    if (eol == std::string::npos)
        return false;
    size_t end = eol;
    if (end > start && m_strBuffer[end - 1] == '\r')
        --end;
    line.assign(m_strBuffer, start, end - start);
    next = eol + 1;
    return true;
}

// Offsets found earlier no longer fit after this.
void CLineReader::Consume(size_t n) {
    m_strBuffer.erase(0, n);
}
