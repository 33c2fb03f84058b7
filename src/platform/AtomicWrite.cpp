#include "platform/AtomicWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quavelin {

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Empty when every byte went out, else the system's reason.
QString writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return QString::fromLocal8Bit(std::strerror(n < 0 ? errno : EIO));
        done += n;
    }
    return {};
}

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error,
                         MissingFolders folders)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (folders == MissingFolders::Fail && !QFileInfo(folder).isDir())
        return fail(error, QStringLiteral("The folder %1 does not exist").arg(folder));
    if (!QDir().mkpath(folder))
        return fail(error, QStringLiteral("Cannot create the folder %1").arg(folder));
    QSaveFile file(path);
    // Never fall back to writing the old file in place: a half-written file is worse than an
    // unchanged one.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    // The bytes go straight to the file, not through Qt's buffer: a write that fails (a full
    // disk) fails here with its reason, before commit() would rename a cut-off file over the
    // old one.
    if (const QString reason = writeAll(file.handle(), bytes); !reason.isEmpty()) {
        file.cancelWriting();
        return fail(error, reason);
    }
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

} // namespace quavelin
