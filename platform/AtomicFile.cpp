#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool WriteFileAtomic(const std::string& path, std::string_view bytes, bool ownerOnly) {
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

bool MakeFolder(const std::string& path) {
    return QDir().mkpath(QString::fromStdString(path));
}

} // namespace platform
