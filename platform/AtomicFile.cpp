#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Our temporary file beside a target: ".<name>.orvtmp-" and six random characters. The name is
// ours alone, so that clearing away stale ones never touches a copy the user made
// ("office.vrm.261227").
constexpr char kTempMark[] = ".orvtmp-";

std::string TempTemplate(const std::string& target) {
    const size_t slash = target.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, nameAt) + "." + target.substr(nameAt) + kTempMark + "XXXXXX";
}

// A write that was killed leaves its temporary file. Ours are those of this user with our
// name; one untouched for a while belongs to no write in progress.
void RemoveStaleTemporaries(const std::string& target) {
    constexpr qint64 kStaleSeconds = 10;
    const QFileInfo info(QString::fromStdString(target));
    const QDir dir = info.absoluteDir();
    const QString pattern =
        QLatin1Char('.') + info.fileName() + QLatin1String(kTempMark) + QStringLiteral("??????");
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kStaleSeconds);
    for (const QFileInfo& f : dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden)) {
        if (f.ownerId() == ::getuid() && f.lastModified().toUTC() < before)
            QFile::remove(f.absoluteFilePath());
    }
}

// The process's file-mode mask, read without changing it.
mode_t CurrentUmask() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes, bool ownerOnly) {
    // A link is written through: the file it names is replaced, the link stays.
    std::string target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* pReal = ::realpath(path.c_str(), nullptr)) {
            target = pReal;
            std::free(pReal);
        }
    }
    RemoveStaleTemporaries(target);
    // A file that exists keeps the mode its owner gave it; only a new one starts private.
    const bool bExists = ::stat(target.c_str(), &st) == 0;
    const mode_t mode = bExists     ? (st.st_mode & 07777)
                        : ownerOnly ? 0600
                                    : (0666 & ~CurrentUmask());
    std::string temp = TempTemplate(target);
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bWritten = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !bWritten || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool AppendToFile(const std::string& path, std::string_view bytes, bool ownerOnly) {
    int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, ownerOnly ? 0600 : 0644);
    if (fd < 0)
        return false;
    const bool bWritten = WriteAll(fd, bytes);
    return ::close(fd) == 0 && bWritten;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray all = file.readAll();
    // A read that fails part-way is a failure, not a shorter file.
    if (file.error() != QFileDevice::NoError)
        return false;
    bytes.assign(all.constData(), static_cast<size_t>(all.size()));
    return true;
}

bool ReadFileTail(const std::string& path, size_t nLines, std::string& bytes,
                  uint64_t* pHeadLines) {
    bytes.clear();
    if (pHeadLines)
        *pHeadLines = 0;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        close(fd);
        return false;
    }
    const off_t size = st.st_size;
    char buf[65536];
    auto readAt = [&](off_t at, size_t n) {
        size_t done = 0;
        while (done < n) {
            const ssize_t r = pread(fd, buf + done, n - done, at + off_t(done));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return false;
            done += size_t(r);
        }
        return true;
    };
    // The tail starts after the nLines-th line end counted back from the end; the file's
    // own last line end does not count.
    off_t start = 0;
    off_t pos = size;
    if (size > 0 && readAt(size - 1, 1) && buf[0] == '\n')
        pos = size - 1;
    size_t found = 0;
    bool ok = true;
    while (pos > 0 && found < nLines && ok) {
        const size_t chunk = size_t(std::min<off_t>(pos, off_t(sizeof buf)));
        pos -= off_t(chunk);
        ok = readAt(pos, chunk);
        for (size_t i = chunk; ok && i-- > 0;) {
            if (buf[i] == '\n' && ++found == nLines) {
                start = pos + off_t(i) + 1;
                break;
            }
        }
    }
    if (ok && nLines == 0)
        start = size;
    uint64_t head = 0;
    for (off_t at = 0; ok && at < start;) {
        const size_t chunk = size_t(std::min<off_t>(start - at, off_t(sizeof buf)));
        ok = readAt(at, chunk);
        head += uint64_t(std::count(buf, buf + chunk, '\n'));
        at += off_t(chunk);
    }
    if (ok) {
        bytes.resize(size_t(size - start));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t r =
                pread(fd, bytes.data() + done, bytes.size() - done, start + off_t(done));
            if (r < 0 && errno == EINTR)
                continue;
            ok = r > 0;
            if (ok)
                done += size_t(r);
        }
    }
    close(fd);
    if (!ok) {
        bytes.clear();
        return false;
    }
    if (pHeadLines)
        *pHeadLines = head;
    return true;
}

bool MakeFolder(const std::string& path) {
    return QDir().mkpath(QString::fromStdString(path));
}

} // namespace platform
