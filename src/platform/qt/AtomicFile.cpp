#include "platform/qt/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace quavelin {

bool writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    // Never fall back to writing the old file in place: a half-written settings file is worse
    // than an unchanged one.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace quavelin
