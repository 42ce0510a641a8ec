#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A write that was killed leaves its temporary file ("orvale.ini.AbC123") beside the file.
// Ours are those of this user with that name; one untouched for a while belongs to no write
// in progress.
void RemoveStaleTemporaries(const QString& path) {
    constexpr qint64 kStaleSeconds = 10;
    const QFileInfo target(path);
    QDir dir = target.absoluteDir();
    const QString prefix = target.fileName() + QLatin1Char('.');
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kStaleSeconds);
    const QFileInfoList found =
        dir.entryInfoList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& f : found) {
        // Six random letters and digits; a name of words ("backup") is someone's copy.
        const QString tail = f.fileName().mid(prefix.size());
        const bool bAlnum = std::all_of(tail.begin(), tail.end(), [](QChar c) {
            const char a = c.toLatin1();
            return (a >= '0' && a <= '9') || (a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z');
        });
        const bool bRandom =
            tail != tail.toLower() ||
            std::any_of(tail.begin(), tail.end(), [](QChar c) { return c.isDigit(); });
        const bool bTemporary = bAlnum && bRandom;
        if (bTemporary && f.ownerId() == ::getuid() && f.lastModified().toUTC() < before)
            QFile::remove(f.absoluteFilePath());
    }
}

} // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes, bool ownerOnly) {
    RemoveStaleTemporaries(QString::fromStdString(path));
    QSaveFile file(QString::fromStdString(path));
    // A file that exists keeps the mode its owner gave it; only a new one starts private.
    const bool bExists = QFile::exists(file.fileName());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (ownerOnly && !bExists)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool AppendToFile(const std::string& path, std::string_view bytes, bool ownerOnly) {
    int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, ownerOnly ? 0600 : 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return ::close(fd) == 0;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray all = file.readAll();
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
