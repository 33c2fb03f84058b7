#include "platform/FileRead.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quavelin {

namespace {

FileContents refused(FileContents::Status status, QString error)
{
    return FileContents {status, {}, std::move(error)};
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

FileContents readRegularFile(const QString &path, qint64 maxBytes)
{
    using Status = FileContents::Status;
    if (path.isEmpty())
        return refused(Status::Missing, QStringLiteral("no file name"));
    // Non-blocking, so that opening a FIFO returns at once; the check of the kind of file is
    // made on what was opened, not on a name that may change in between.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        return refused(error == ENOENT || error == ENOTDIR ? Status::Missing : Status::Failed,
                       systemError(error));
    }
    struct FdCloser
    {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer {fd};

    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return refused(Status::Failed, systemError(errno));
    if (!S_ISREG(info.st_mode))
        return refused(Status::NotAFile, QStringLiteral("not a regular file"));
    if (info.st_size > maxBytes)
        return refused(Status::TooLarge, QStringLiteral("larger than %1 bytes").arg(maxBytes));

    // A file that grows while it is read is cut at the limit and refused.
    QByteArray bytes;
    bytes.resize(qsizetype(info.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                return refused(Status::TooLarge,
                               QStringLiteral("larger than %1 bytes").arg(maxBytes));
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, qsizetype(maxBytes) + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return refused(Status::Failed, systemError(errno));
        }
        if (n == 0)
            break;
        filled += n;
    }
    bytes.truncate(filled);
    return FileContents {Status::Read, std::move(bytes), {}};
}

} // namespace quavelin
