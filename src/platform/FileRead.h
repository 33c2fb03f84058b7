#pragma once

#include <QByteArray>
#include <QString>

namespace quavelin {

// Reads a whole file that the program takes from outside (settings, cdplayer.ini, skins,
// language and preset files). Only a regular file of at most `maxBytes` is read: a FIFO, a
// device such as /dev/zero or a folder is never opened for reading (a FIFO would block the
// caller for ever, /dev/zero would read until memory runs out), nor is a file too large for
// what it is meant to be.
struct FileContents
{
    enum class Status {
        Read, // `bytes` holds the file
        Missing, // nothing of that name
        NotAFile, // a folder, FIFO, socket or device
        TooLarge, // larger than the limit
        Failed, // could not be opened or read (permissions, an I/O error)
    };
    Status status = Status::Missing;
    QByteArray bytes;
    // Why the file was not read, fit for a message ("not a regular file"); empty when read.
    QString error;

    [[nodiscard]] bool ok() const { return status == Status::Read; }
};

[[nodiscard]] FileContents readRegularFile(const QString &path, qint64 maxBytes);
// The first `bytes` bytes of a regular file of any size (fewer when it is shorter), for a look
// at its header.
[[nodiscard]] FileContents readRegularFileStart(const QString &path, qint64 bytes);

// The limits of the files the program reads.
inline constexpr qint64 kSettingsFileLimit = 4 << 20;
inline constexpr qint64 kDiscInfoFileLimit = 64 << 20;
inline constexpr qint64 kSkinPictureLimit = 64 << 20;
inline constexpr qint64 kSmallTextFileLimit = 1 << 20; // skin.ini, preset and language files

} // namespace quavelin
