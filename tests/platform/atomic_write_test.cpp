/*
 * Checks that writing a file atomically gives either the complete new contents or the untouched
 * old file. Failures are brought about by a file size limit, a full disk and a folder without
 * write permission. After a failure the old bytes must still be there and a reason must be given;
 * where the folder is listed, no temporary file may remain.
 */
#include "platform/AtomicWrite.h"
#include "support/FileSizeLimit.h"
#include "support/SmallTmpfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quavelin {
namespace {

using test::FileSizeLimit;
using test::SmallTmpfs;

// The marker keeps a file that cannot be opened from looking like an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writePlain(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Hidden files are listed too, as a temporary file may have a name that starts with a dot.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// Small contents stay in Qt's write buffer until the file is flushed, large ones fail in the
// write itself: both must leave the old file.
const QByteArray kOld = "{ \"old\": 1 }\n";
const QByteArray kSmall(200, 's');
const QByteArray kLarge(300 * 1024, 'l');

TEST(AtomicWrite, ReplacesTheFileAndFollowsALink)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real/settings.json"));
    ASSERT_TRUE(writeFileAtomically(target, kOld)) << "creates the missing folder";
    const QString link = dir.filePath(QStringLiteral("link.json"));
    ASSERT_TRUE(QFile::link(target, link));

    // Filled beforehand to show that a successful write leaves the text alone.
    QString error = QStringLiteral("untouched");
    // Writing through the link must replace the file it points to and leave the link a link.
    ASSERT_TRUE(writeFileAtomically(link, kSmall, &error));
    EXPECT_EQ(error, QStringLiteral("untouched")) << "no reason on success";
    EXPECT_EQ(readAll(target), kSmall);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST(AtomicWrite, AWriteCutShortLeavesTheOldFile)
{
    QTemporaryDir dir;
    for (const QByteArray &bytes : {kSmall, kLarge}) {
        const QString path = dir.filePath(QStringLiteral("settings.json"));
        ASSERT_TRUE(writePlain(path, kOld));
        QString error;
        {
            // 64 bytes lie below both contents, so both writes fail. The limit ends with this
            // block, before the next round writes the old file again.
            FileSizeLimit limit(64);
            ASSERT_TRUE(limit.ok());
            EXPECT_FALSE(writeFileAtomically(path, bytes, &error)) << bytes.size();
        }
        EXPECT_FALSE(error.isEmpty()) << bytes.size();
        EXPECT_EQ(readAll(path), kOld) << bytes.size();
        EXPECT_EQ(filesIn(dir.path()), QStringList({"settings.json"}))
            << "no temporary file left behind";
    }
}

TEST(AtomicWrite, AFullDiskLeavesTheOldFileAndSaysSo)
{
    SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << qPrintable(disk.reason());
    for (const QByteArray &bytes : {kSmall, kLarge}) {
        const QString path = disk.filePath(QStringLiteral("settings.json"));
        ASSERT_TRUE(writePlain(path, kOld));
        // Filled after the old file is in place, so that only the atomic write runs out of space.
        ASSERT_TRUE(disk.fill());
        QString error;
        EXPECT_FALSE(writeFileAtomically(path, bytes, &error)) << bytes.size();
        EXPECT_EQ(error, QStringLiteral("No space left on device")) << bytes.size();
        EXPECT_EQ(readAll(path), kOld) << bytes.size();
        // Gives the space back, which the next round needs for its old file.
        disk.unfill();
        EXPECT_EQ(filesIn(disk.filePath({})), QStringList({"settings.json"}))
            << "no temporary file left behind";
    }
}

TEST(AtomicWrite, AReadOnlyFolderRefusesTheWrite)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into every folder";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    ASSERT_TRUE(writePlain(path, kOld));
    // Without write permission on the folder no new file can be created in it, whatever the old
    // file itself allows.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    QString error;
    EXPECT_FALSE(writeFileAtomically(path, kSmall, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), kOld);
    // Restored so that the temporary folder can be removed at the end.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
} // namespace quavelin
