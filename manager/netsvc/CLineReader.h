#pragma once
// What a non-blocking TCP socket has received, kept until its lines are taken. One cap on what
// may wait unread: a peer that never sends a line end cannot make it grow without bound.
#include <cstddef>
#include <string>

class CLineReader {
public:
    // Far above any reply of a mail server or the update script.
    static constexpr size_t kMaxBuffer = 1u << 20;

    enum class Status {
        Open,     // all that was there is read; more may come
        Closed,   // the peer closed its side; what came before is kept
        Error,    // the socket failed (reset by the peer)
        Overflow, // more than kMaxBuffer waits unread
    };

    // Reads all the socket holds now.
    Status ReadFrom(int fd);

    // The line that starts at start, without its CR LF (or LF); next is where the line after it
    // starts. False while that line has not ended yet.
    bool FindLine(size_t start, std::string& line, size_t& next) const;
    // Drops the first n bytes (lines found with FindLine).
    void Consume(size_t n);

    const std::string& Buffer() const { return m_strBuffer; }
    void Clear() { m_strBuffer.clear(); }

private:
    std::string m_strBuffer;
};
