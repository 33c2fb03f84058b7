/*
 * Checks that a file is read only if it is a regular one, or a link to one, and no larger than the
 * given limit. One temporary folder holds an entry of each kind, and a table gives the status,
 * bytes and limit for each. In every other case no bytes come back and a reason is given.
 */
#include "platform/FileRead.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quavelin {
namespace {

using Status = FileContents::Status;

TEST(FileRead, OnlyARegularFileWithinTheLimitIsRead)
{
    QTemporaryDir dir;
    const auto path = [&](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
    const auto write = [](const QString &file, const QByteArray &bytes) {
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(path("ten"), "0123456789"));
    ASSERT_TRUE(write(path("empty"), ""));
    ASSERT_TRUE(QDir().mkdir(path("folder")));
    // Nobody opens this FIFO for writing, so a reader that opened it in the usual way would hang
    // the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("fifo"), path("link-to-fifo")));
    ASSERT_TRUE(QFile::link(path("ten"), path("link-to-ten")));

    struct Case
    {
        const char *name;
        QString path;
        qint64 limit;
        Status status;
        QByteArray bytes;
    };
    // The limit itself is allowed: the ten bytes are read with a limit of 10 and refused with 9. A
    // path that goes on below a regular file counts as missing, just like an empty name.
    const Case cases[] = {
        {"a file at the limit", path("ten"), 10, Status::Read, "0123456789"},
        {"an empty file", path("empty"), 10, Status::Read, ""},
        {"a link to a file", path("link-to-ten"), 10, Status::Read, "0123456789"},
        {"a file over the limit", path("ten"), 9, Status::TooLarge, {}},
        {"nothing of that name", path("missing"), 10, Status::Missing, {}},
        {"under a file", path("ten") + QStringLiteral("/x"), 10, Status::Missing, {}},
        {"no name", QString(), 10, Status::Missing, {}},
        // A FIFO would block the reader for ever, /dev/zero fill memory until it runs out.
        {"a FIFO", path("fifo"), 10, Status::NotAFile, {}},
        {"a link to a FIFO", path("link-to-fifo"), 10, Status::NotAFile, {}},
        {"a device", QStringLiteral("/dev/zero"), 10, Status::NotAFile, {}},
        {"a folder", path("folder"), 10, Status::NotAFile, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FileContents read = readRegularFile(c.path, c.limit);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.bytes, c.bytes);
        // A reason is present exactly when the status is not Read, so callers can rely on either
        // one.
        EXPECT_EQ(read.error.isEmpty(), c.status == Status::Read) << qPrintable(read.error);
    }
    EXPECT_EQ(readRegularFile(path("fifo"), 10).error, QStringLiteral("not a regular file"));
}

} // namespace
} // namespace quavelin
