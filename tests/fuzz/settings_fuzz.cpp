// The settings file as the store reads it at start: any bytes load without harm, and a write
// after any of them goes through and survives a restart (an unreadable file is moved aside).

#include "fuzz/FuzzSupport.h"
#include "platform/qt/QtRegistry.h"

#include <QFile>

using namespace quavelin;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString path = fuzz::writeScratch(QStringLiteral("TOVEK/Quavelin.json"), bytes);
    QFile::remove(path + QStringLiteral(".bad"));
    const QString key = QStringLiteral("SOFTWARE\\TOVEK\\Quavelin\\Settings\\");
    const QString text = QString::fromUtf8(bytes.left(64));

    QtRegistry registry(path);
    (void)registry.keyExists(QStringLiteral("SOFTWARE\\TOVEK\\Quavelin\\"));
    (void)registry.read(key, QStringLiteral("xPos"));
    (void)registry.read(key, text);
    check(registry.writeValues(key, {{QStringLiteral("xPos"), uint32_t(size)},
                                     {QStringLiteral("Skin Directory"), text}}),
          "a write goes through");

    QtRegistry restarted(path);
    check(restarted.read(key, QStringLiteral("XPOS")) == RegistryValue(uint32_t(size)),
          "a written number survives a restart");
    check(restarted.read(key, QStringLiteral("skin directory")) == RegistryValue(text),
          "a written text survives a restart");
    return 0;
}
