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

// Reads a regular file: whole and within `limit` (Part::Whole), or its first `limit` bytes.
enum class Part { Whole, Start };

FileContents readRegular(const QString &path, qint64 limit, Part part)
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
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(limit);
    if (part == Part::Whole && info.st_size > limit)
        return refused(Status::TooLarge, tooLarge);

    // One byte past the limit shows a whole file that grew while it was read: it is refused.
    const qsizetype capacity = qsizetype(part == Part::Whole ? limit + 1 : limit);
    QByteArray bytes;
    bytes.resize(std::min<qsizetype>(qsizetype(info.st_size) + 1, capacity));
    qsizetype filled = 0;
    while (filled < capacity) {
        if (filled == bytes.size())
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, capacity));
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return refused(Status::Failed, systemError(errno));
        if (n == 0)
            break;
        filled += n;
    }
    if (part == Part::Whole && filled > limit)
        return refused(Status::TooLarge, tooLarge);
    bytes.truncate(filled);
    return FileContents {Status::Read, std::move(bytes), {}};
}

} // namespace

FileContents readRegularFile(const QString &path, qint64 maxBytes)
{
    return readRegular(path, maxBytes, Part::Whole);
}

FileContents readRegularFileStart(const QString &path, qint64 bytes)
{
    return readRegular(path, bytes, Part::Start);
}

} // namespace quavelin
