#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace quavelin::fuzz {

// Stops the run with the promise that did not hold; libFuzzer keeps the input.
inline void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A folder of the run's own in memory (/dev/shm when there is one), for readers that only read
// files: made once, emptied by each input that uses it.
inline QTemporaryDir &scratch()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/quavelin-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/quavelin-fuzz-XXXXXX"));
    return dir;
}

inline QString writeScratch(const QString &name, const QByteArray &bytes)
{
    const QString path = scratch().filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file opens");
    check(file.write(bytes) == bytes.size(), "the scratch file takes the input");
    return path;
}

} // namespace quavelin::fuzz
