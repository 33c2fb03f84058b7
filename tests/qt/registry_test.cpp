#include "platform/qt/QtRegistry.h"
#include "qt/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/SmallTmpfs.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quavelin {
namespace {

const QString productKey = QStringLiteral("SOFTWARE\\TOVEK\\Quavelin\\");
const QString settingsKey = QStringLiteral("SOFTWARE\\TOVEK\\Quavelin\\Settings\\");

using test::readBytes;
using test::writeBytes;

class QtRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.filePath(QStringLiteral("TOVEK/Quavelin.json")); }

    QTemporaryDir m_dir;
};

TEST_F(QtRegistryTest, TypedValuesSurviveARestart)
{
    struct Case
    {
        const char *name;
        RegistryValue value;
    };
    const Case cases[] = {
        {"Infobar", RegistryValue(uint32_t(1))},
        {"Display Resolution", RegistryValue(uint32_t(0))},
        {"Peak speed 1", RegistryValue(uint32_t(0xFFFFFFFF))}, // -1 as a 32-bit pattern
        {"Text one", RegistryValue(QStringLiteral("1"))},
        {"Skin Directory", RegistryValue(QStringLiteral("/home/me/Skins/Grün \"blue\""))},
        {"Language file", RegistryValue(QString())},
    };
    {
        QtRegistry registry(path());
        for (const Case &c : cases)
            ASSERT_TRUE(registry.write(settingsKey, QString::fromUtf8(c.name), c.value)) << c.name;
    }
    QtRegistry reopened(path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RegistryValue> value =
            reopened.read(settingsKey, QString::fromUtf8(c.name));
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->index(), c.value.index()); // a text "1" stays text, a number a number
        EXPECT_EQ(*value, c.value);
    }
}

TEST_F(QtRegistryTest, FileStoresTheTypeOfEachValue)
{
    QtRegistry registry(path());
    ASSERT_TRUE(registry.write(settingsKey, QStringLiteral("Infobar"), uint32_t(1)));
    ASSERT_TRUE(registry.write(settingsKey, QStringLiteral("Drive"), QStringLiteral("1")));

    const QJsonObject root = QJsonDocument::fromJson(readBytes(path())).object();
    const QJsonObject settings =
        root.value(QStringLiteral("SOFTWARE\\TOVEK\\Quavelin\\Settings")).toObject();
    EXPECT_EQ(settings.value(QStringLiteral("Infobar")),
              QJsonObject({{"type", "dword"}, {"value", 1}}));
    EXPECT_EQ(settings.value(QStringLiteral("Drive")),
              QJsonObject({{"type", "sz"}, {"value", "1"}}));
    EXPECT_TRUE(root.value(QStringLiteral("SOFTWARE\\TOVEK\\Quavelin")).isObject());
}

TEST_F(QtRegistryTest, NamesMatchWithoutRegardToCase)
{
    {
        QtRegistry registry(path());
        ASSERT_TRUE(registry.write(settingsKey, QStringLiteral("Language File"),
                                   QStringLiteral("/a/English.lng")));
        ASSERT_TRUE(registry.write(QStringLiteral("software\\tovek\\QUAVELIN\\settings"),
                                   QStringLiteral("Language file"),
                                   QStringLiteral("/a/Deutsch.lng")));
        EXPECT_EQ(registry.read(settingsKey, QStringLiteral("LANGUAGE FILE")),
                  RegistryValue(QStringLiteral("/a/Deutsch.lng")));
        // A new key under keys that exist takes their spelling.
        ASSERT_TRUE(registry.write(QStringLiteral("software\\tovek\\quavelin\\Presets"),
                                   QStringLiteral("Count"), uint32_t(0)));
    }
    QtRegistry reopened(path());
    EXPECT_EQ(reopened.read(QStringLiteral("Software\\Tovek\\Quavelin\\Settings"),
                            QStringLiteral("Language File")),
              RegistryValue(QStringLiteral("/a/Deutsch.lng")));

    // One value, under the spellings it was first stored with.
    const QJsonObject root = QJsonDocument::fromJson(readBytes(path())).object();
    EXPECT_EQ(
        root.keys(),
        QStringList({"SOFTWARE", "SOFTWARE\\TOVEK", "SOFTWARE\\TOVEK\\Quavelin",
                     "SOFTWARE\\TOVEK\\Quavelin\\Presets", "SOFTWARE\\TOVEK\\Quavelin\\Settings"}));
    EXPECT_EQ(root.value(QStringLiteral("SOFTWARE\\TOVEK\\Quavelin\\Settings")).toObject().keys(),
              QStringList({"Language File"}));
}

TEST_F(QtRegistryTest, WritingASettingCreatesTheProductKey)
{
    QtRegistry registry(path());
    EXPECT_FALSE(registry.keyExists(productKey));
    ASSERT_TRUE(registry.write(settingsKey, QStringLiteral("Infos"), uint32_t(1)));

    QtRegistry reopened(path());
    for (Registry *r : {static_cast<Registry *>(&registry), static_cast<Registry *>(&reopened)}) {
        EXPECT_TRUE(r->keyExists(productKey));
        EXPECT_TRUE(r->keyExists(QStringLiteral("software\\tovek\\quavelin")));
        EXPECT_TRUE(r->keyExists(settingsKey));
        EXPECT_FALSE(r->keyExists(QStringLiteral("SOFTWARE\\TOVEK\\Quave")));
        EXPECT_FALSE(r->keyExists(QStringLiteral("SOFTWARE\\TOVEK\\Quavelin\\Presets")));
        EXPECT_EQ(r->read(productKey, QStringLiteral("Infos")), std::nullopt);
    }
}

TEST_F(QtRegistryTest, WriteThatCannotBeSavedReturnsFalse)
{
    // A regular file where a folder should be: no one, root included, can create the store.
    writeBytes(m_dir.filePath(QStringLiteral("blocker")), "not a folder");
    QtRegistry registry(m_dir.filePath(QStringLiteral("blocker/TOVEK/Quavelin.json")));

    bool written = true;
    EXPECT_NO_THROW(written = registry.write(settingsKey, QStringLiteral("Infobar"), uint32_t(1)));
    EXPECT_FALSE(written);
    // The store holds what the file holds: nothing.
    EXPECT_EQ(registry.read(settingsKey, QStringLiteral("Infobar")), std::nullopt);
    EXPECT_FALSE(registry.keyExists(productKey));
}

TEST_F(QtRegistryTest, AFullDiskKeepsTheSettingsFile)
{
    // Both the small write that stays in Qt's buffer until the file is flushed and the one
    // that the size limit cuts in its write.
    {
        QtRegistry registry(path());
        ASSERT_TRUE(registry.write(settingsKey, QStringLiteral("xPos"), uint32_t(10)));
    }
    const QByteArray before = readBytes(path());
    ASSERT_FALSE(before.isEmpty());
    QtRegistry registry(path());
    {
        test::FileSizeLimit limit(16);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(registry.write(settingsKey, QStringLiteral("xPos"), uint32_t(20)));
        EXPECT_FALSE(
            registry.write(settingsKey, QStringLiteral("Skin Directory"), QString(100000, u'x')));
    }
    EXPECT_EQ(readBytes(path()), before);
    EXPECT_EQ(QtRegistry(path()).read(settingsKey, QStringLiteral("xPos")),
              RegistryValue(uint32_t(10)));

    test::SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << qPrintable(disk.reason());
    const QString onDisk = disk.filePath(QStringLiteral("Quavelin.json"));
    writeBytes(onDisk, before);
    QtRegistry full(onDisk);
    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(full.write(settingsKey, QStringLiteral("xPos"), uint32_t(20)));
    EXPECT_EQ(readBytes(onDisk), before);
}

TEST_F(QtRegistryTest, ValuesWrittenTogetherAreStoredTogetherOrNotAtAll)
{
    {
        QtRegistry registry(path());
        ASSERT_TRUE(registry.writeValues(
            settingsKey,
            {{QStringLiteral("xPos"), uint32_t(1)}, {QStringLiteral("yPos"), uint32_t(2)}}));
        EXPECT_TRUE(registry.lastError().isEmpty());
    }
    const QByteArray before = readBytes(path());
    QtRegistry registry(path());
    {
        test::FileSizeLimit limit(16);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(registry.writeValues(
            settingsKey,
            {{QStringLiteral("xPos"), uint32_t(5)}, {QStringLiteral("Drive"), QString("x")}}));
    }
    EXPECT_EQ(registry.lastError(), QStringLiteral("File too large"));
    EXPECT_EQ(registry.location(), path());
    EXPECT_EQ(readBytes(path()), before);
    EXPECT_EQ(registry.read(settingsKey, QStringLiteral("xPos")), RegistryValue(uint32_t(1)));
    EXPECT_FALSE(registry.read(settingsKey, QStringLiteral("Drive")));
}

TEST_F(QtRegistryTest, CorruptFileReadsAsEmptyAndIsKeptAside)
{
    struct Case
    {
        const char *name;
        QByteArray content;
    };
    const Case cases[] = {
        {"truncated", R"({"SOFTWARE\\TOVEK\\Quavelin\\Settings": {"Infobar": {"type": )"},
        {"array", "[1, 2, 3]"},
        {"not JSON", QByteArray("\xff\xfe[Settings]\r\nInfobar=1\r\n")},
        {"string", "\"SOFTWARE\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path() + QStringLiteral(".bad"));
        writeBytes(path(), c.content);

        QtRegistry registry(path());
        EXPECT_FALSE(registry.keyExists(productKey));
        EXPECT_EQ(registry.read(settingsKey, QStringLiteral("Infobar")), std::nullopt);
        EXPECT_EQ(readBytes(path()), c.content); // reading changes nothing

        ASSERT_TRUE(registry.write(settingsKey, QStringLiteral("Infobar"), uint32_t(0)));
        EXPECT_EQ(readBytes(path() + QStringLiteral(".bad")), c.content);
        EXPECT_EQ(QtRegistry(path()).read(settingsKey, QStringLiteral("Infobar")),
                  RegistryValue(uint32_t(0)));
    }
}

TEST_F(QtRegistryTest, ASettingsFileThatIsNoRegularFileOrTooLargeIsNotRead)
{
    // A FIFO would block the start for ever; a file larger than settings can be is not read,
    // and is kept aside as an unreadable one when the first write replaces it.
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("TOVEK"))));
    ASSERT_EQ(mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    {
        QtRegistry registry(path());
        EXPECT_FALSE(registry.keyExists(productKey));
    }
    QFile::remove(path());
    const QByteArray large =
        "{ \"SOFTWARE\\\\TOVEK\\\\Quavelin\": {}, \"pad\": \"" + QByteArray(5 << 20, ' ') + "\" }";
    writeBytes(path(), large);
    QtRegistry registry(path());
    EXPECT_FALSE(registry.keyExists(productKey));
    ASSERT_TRUE(registry.write(settingsKey, QStringLiteral("xPos"), uint32_t(1)));
    EXPECT_EQ(readBytes(path() + QStringLiteral(".bad")), large);
}

TEST_F(QtRegistryTest, ReaderSkipsValuesItCannotUse)
{
    writeBytes(path(), R"({
        "Settings": {
            "good": {"type": "dword", "value": 5},
            "negative": {"type": "dword", "value": -1},
            "too big": {"type": "dword", "value": 4294967296},
            "fraction": {"type": "dword", "value": 1.5},
            "number as text": {"type": "sz", "value": 3},
            "unknown type": {"type": "qword", "value": 1},
            "no type": {"value": 1},
            "bare number": 7,
            "bare text": "x",
            "null": null
        },
        "not a key": 5
    })");
    struct Case
    {
        const char *name;
        std::optional<RegistryValue> expected;
    };
    const Case cases[] = {
        {"good", RegistryValue(uint32_t(5))},
        {"negative", std::nullopt},
        {"too big", std::nullopt},
        {"fraction", std::nullopt},
        {"number as text", std::nullopt},
        {"unknown type", std::nullopt},
        {"no type", std::nullopt},
        {"bare number", RegistryValue(uint32_t(7))},
        {"bare text", RegistryValue(QStringLiteral("x"))},
        {"null", std::nullopt},
    };
    QtRegistry registry(path());
    for (const Case &c : cases)
        EXPECT_EQ(registry.read(QStringLiteral("Settings"), QString::fromUtf8(c.name)), c.expected)
            << c.name;
    EXPECT_FALSE(registry.keyExists(QStringLiteral("not a key")));

    // A readable file is replaced without a copy; what could not be used is gone.
    ASSERT_TRUE(registry.write(QStringLiteral("Settings"), QStringLiteral("good"), uint32_t(6)));
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral(".bad")));
    EXPECT_EQ(
        QJsonDocument::fromJson(readBytes(path())).object().value("Settings").toObject().keys(),
        QStringList({"bare number", "bare text", "good"}));
}

} // namespace
} // namespace quavelin
