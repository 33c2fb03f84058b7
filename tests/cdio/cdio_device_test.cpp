#include "cdio/DiscImages.h"
#include "cdio/FakePcmOutput.h"
#include "platform/cdio/CdioDevice.h"
#include "platform/sim/FakeMainThread.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quavelin {
namespace {

using namespace std::chrono_literals;
using test::discSamples;
using test::FakePcmOutput;

// Tracks at sectors 0, 137 and 401 of a 523-sector bin: absolute frames 150, 287 and 551,
// the lead-out at 673. In ms: 2000, 3826, 7346; lead-out 8973.
constexpr int kSectors = 523;
constexpr int32_t kLeadOutMs = 8973;
const char *const kThreeCue = "FILE \"three.bin\" BINARY\n"
                              "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                              "  TRACK 02 AUDIO\n    INDEX 01 00:01:62\n"
                              "  TRACK 03 AUDIO\n    INDEX 01 00:05:26\n";
const char *const kThreeToc = "CD_DA\n"
                              "TRACK AUDIO\nFILE \"three.bin\" 0 00:01:62\n"
                              "TRACK AUDIO\nFILE \"three.bin\" 00:01:62 00:03:39\n"
                              "TRACK AUDIO\nFILE \"three.bin\" 00:05:26 00:01:47\n";
const char *const kMixedCue = "FILE \"mixed.bin\" BINARY\n"
                              "  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
                              "  TRACK 02 AUDIO\n    INDEX 01 00:01:62\n"
                              "  TRACK 03 AUDIO\n    INDEX 01 00:05:26\n";

// A data folder with the test discs, a device over it, and every event it delivers written
// into `events` ("notify", "change", "ended") when the main thread runs it.
class CdioDeviceTest : public ::testing::Test
{
protected:
    CdioDeviceTest()
    {
        const QByteArray bin = test::binBytes(kSectors);
        discs.write(QStringLiteral("three.bin"), bin);
        discs.writeText(QStringLiteral("three.cue"), kThreeCue);
        discs.writeText(QStringLiteral("three.toc"), kThreeToc);
        discs.write(QStringLiteral("mixed.bin"), bin);
        discs.writeText(QStringLiteral("mixed.cue"), kMixedCue);
        // The cue's last track lies past the end of the bin, which ends inside a sector.
        discs.write(QStringLiteral("short.bin"), test::binBytes(300, 1000));
        discs.writeText(QStringLiteral("short.cue"), kThreeCue);
        discs.writeText(QStringLiteral("missing.cue"), kThreeCue);
        discs.writeText(QStringLiteral("garbage.cue"), "\x01\xff TRACK nothing\n\"\n");
    }

    void makeDevice(CdioDevice::Options options = {})
    {
        if (!options.machineDrives)
            options.machineDrives = QStringList();
        cd = std::make_unique<CdioDevice>(mainThread, output, QStringList {discs.path()},
                                          std::move(options));
        cd->OnNotify = [this] { events.append(QStringLiteral("notify")); };
        cd->OnDeviceChange = [this] { events.append(QStringLiteral("change")); };
        cd->OnPlayEnded = [this] { events.append(QStringLiteral("ended")); };
    }

    int openDisc(const char *name)
    {
        if (!cd)
            makeDevice();
        return cd->open(QString::fromLatin1(name));
    }

    uint32_t status(int id, CdStatusItem item) { return cd->status(id, item); }
    CdMode mode(int id) { return CdMode(status(id, CdStatusItem::Mode)); }
    int32_t position(int id) { return int32_t(status(id, CdStatusItem::Position)); }
    bool waitFor(const QString &event, std::chrono::milliseconds timeout = 10s)
    {
        return mainThread.runUntil([&] { return events.contains(event); }, timeout);
    }
    // Serves what the device has queued, and a little more, then hands back the events.
    QStringList settledEvents()
    {
        mainThread.runFor(50ms);
        return std::exchange(events, {});
    }

    test::DiscFolder discs;
    sim::FakeMainThread mainThread;
    FakePcmOutput output {0.0}; // hears only what the test lets it
    std::unique_ptr<CdioDevice> cd;
    QStringList events;
};

TEST_F(CdioDeviceTest, ListsTheImagesOfTheDiscsFoldersByNameFirstFolderFirst)
{
    test::DiscFolder second;
    second.writeText(QStringLiteral("three.cue"), "a cue of another folder");
    second.writeText(QStringLiteral("Alpha.NRG"), "");
    second.writeText(QStringLiteral("notes.txt"), "");
    second.writeText(QStringLiteral("zeta.toc"), "");
    const QStringList images = findDiscImages({discs.path(), second.path(), "/nonexistent"});
    QStringList names;
    for (const QString &path : images)
        names.append(QFileInfo(path).fileName());
    EXPECT_EQ(names,
              QStringList({"Alpha.NRG", "garbage.cue", "missing.cue", "mixed.cue", "short.cue",
                           "three.cue", "three.toc", "zeta.toc"}));
    EXPECT_EQ(images[names.indexOf("three.cue")], discs.discPath("three.cue"));

    makeDevice(CdioDevice::Options {QStringList {"/dev/quavelin-test-drive"}, {}, {}});
    EXPECT_EQ(cd->drives(),
              QStringList({"/dev/quavelin-test-drive", "garbage.cue", "missing.cue", "mixed.cue",
                           "short.cue", "three.cue", "three.toc"}));
    EXPECT_EQ(cd->open(QString()), 1); // the first drive
    EXPECT_EQ(cd->open(QStringLiteral("three.cue")), 2);
    EXPECT_EQ(cd->open(QStringLiteral("nothing.cue")), 0);
    EXPECT_EQ(status(99, CdStatusItem::Mode), 0u);
}

// A start of the program names a drive by its path, or any image file: one outside the Discs
// folders becomes a drive of its own, named once however its path is written.
TEST_F(CdioDeviceTest, AnImageNamedAnywhereBecomesADriveOfItsOwn)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString dir = elsewhere.path();
    const auto put = [&](const char *name, const QByteArray &bytes) {
        QFile file(dir + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // A cue's bin is the file of its own name beside it.
    put("solo.bin", test::binBytes(kSectors));
    put("solo.cue", QByteArray(kThreeCue).replace("three.bin", "solo.bin"));
    put("notes.txt", kThreeCue);
    // An image of the name of one in the Discs folder.
    put("three.bin", test::binBytes(kSectors));
    put("three.cue", kThreeCue);
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/solo.cue"), dir + QStringLiteral("/link.cue")));
    makeDevice(CdioDevice::Options {QStringList {"/dev/quavelin-test-drive"}, {}, {}});
    const QStringList before = cd->drives();

    EXPECT_EQ(cd->driveFor(QStringLiteral("/dev/quavelin-test-drive")), "/dev/quavelin-test-drive");
    EXPECT_EQ(cd->driveFor(discs.discPath(QStringLiteral("mixed.cue"))), "mixed.cue");
    EXPECT_EQ(cd->driveFor(dir + QStringLiteral("/notes.txt")), QString());
    EXPECT_EQ(cd->driveFor(dir + QStringLiteral("/missing.cue")), QString());
    EXPECT_EQ(cd->drives(), before);

    EXPECT_EQ(cd->driveFor(dir + QStringLiteral("/solo.cue")), "solo.cue");
    // A link is read through the file it names, whose bin has the right name.
    EXPECT_EQ(cd->driveFor(dir + QStringLiteral("/./link.cue")), "solo.cue");
    const QString clash = QFileInfo(dir + QStringLiteral("/three.cue")).canonicalFilePath();
    EXPECT_EQ(cd->driveFor(dir + QStringLiteral("/three.cue")), clash);
    EXPECT_EQ(cd->drives(), before + QStringList({"solo.cue", clash}));

    for (const QString &drive : {QStringLiteral("solo.cue"), clash}) {
        SCOPED_TRACE(drive.toStdString());
        const int id = cd->open(drive);
        ASSERT_GT(id, 0);
        EXPECT_EQ(mode(id), CdMode::Stopped);
        EXPECT_EQ(status(id, CdStatusItem::NumberOfTracks), 3u);
        EXPECT_EQ(status(id, CdStatusItem::Length), uint32_t(kLeadOutMs - 2000));
    }
}

TEST_F(CdioDeviceTest, ReadsTheTableOfContentsOfEachKindOfImage)
{
    struct Case
    {
        const char *disc;
        std::vector<int32_t> starts;
        std::vector<int32_t> lengths;
        int32_t length;
        const char *identity;
    };
    const Case cases[] = {
        {"three.cue", {2000, 3826, 7346}, {1826, 3520, 1627}, 6973, "3160"},
        {"three.toc", {2000, 3826, 7346}, {1826, 3520, 1627}, 6973, "3160"},
        {"mixed.cue", {2000, 3826, 7346}, {1826, 3520, 1627}, 6973, "3160"},
        // 300 whole sectors: the lead-out at frame 450 (6000 ms); track 3 is not in the bin.
        // Two tracks: 512 + 830, plus F 0 and 300 frames.
        {"short.cue", {2000, 3826}, {1826, 2174}, 4000, "1642"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.disc);
        const int id = openDisc(c.disc);
        cd->setTimeFormatMilliseconds(id);
        EXPECT_EQ(mode(id), CdMode::Stopped);
        EXPECT_EQ(status(id, CdStatusItem::MediaPresent), 1u);
        EXPECT_EQ(status(id, CdStatusItem::NumberOfTracks), uint32_t(c.starts.size()));
        EXPECT_EQ(status(id, CdStatusItem::Length), uint32_t(c.length));
        EXPECT_EQ(position(id), 2000);
        EXPECT_EQ(status(id, CdStatusItem::CurrentTrack), 1u);
        for (size_t k = 0; k < c.starts.size(); ++k) {
            EXPECT_EQ(cd->trackStatus(id, CdStatusItem::Position, int(k) + 1),
                      uint32_t(c.starts[k]));
            EXPECT_EQ(cd->trackStatus(id, CdStatusItem::Length, int(k) + 1),
                      uint32_t(c.lengths[k]));
        }
        EXPECT_EQ(cd->trackStatus(id, CdStatusItem::Position, int(c.starts.size()) + 1), 0u);
        EXPECT_EQ(cd->mediaIdentity(id), QString::fromLatin1(c.identity));
    }
    EXPECT_TRUE(settledEvents().isEmpty());
}

TEST_F(CdioDeviceTest, AnImageThatCannotBeReadIsADiscThatIsNotReady)
{
    for (const char *disc : {"missing.cue", "garbage.cue"}) {
        SCOPED_TRACE(disc);
        const int id = openDisc(disc);
        ASSERT_NE(id, 0);
        EXPECT_EQ(mode(id), CdMode::NotReady);
        EXPECT_EQ(status(id, CdStatusItem::MediaPresent), 1u);
        for (const CdStatusItem item : {CdStatusItem::Position, CdStatusItem::CurrentTrack,
                                        CdStatusItem::NumberOfTracks, CdStatusItem::Length})
            EXPECT_EQ(status(id, item), 0u);
        EXPECT_EQ(cd->trackStatus(id, CdStatusItem::Length, 1), 0u);
        EXPECT_EQ(cd->mediaIdentity(id), QString());
        // A play fails and tells nobody; a stop still notifies.
        cd->play(id, 2000, 5000, Notify::Yes);
        EXPECT_EQ(mode(id), CdMode::NotReady);
        EXPECT_TRUE(settledEvents().isEmpty());
        cd->stop(id, Notify::Yes);
        EXPECT_EQ(settledEvents(), QStringList({"notify"}));
    }
}

TEST_F(CdioDeviceTest, APlaySendsTheImagesSamplesAndEndsOnceHeard)
{
    struct Case
    {
        const char *disc;
        int32_t from, to;
        int32_t firstFrame, endFrame;
        std::vector<std::pair<int32_t, int32_t>> silent;
    };
    const Case cases[] = {
        {"three.cue", 3826, 7346, 287, 551, {}}, // track 2 exactly
        {"three.toc", 3826, 7346, 287, 551, {}},
        {"three.cue", 2500, 3000, 188, 225, {}}, // inside a track: from the next frame
        {"three.cue", 8000, 99999, 600, 673, {}}, // to past the lead-out: to the lead-out
        {"mixed.cue", 0, kLeadOutMs, 150, 673, {{150, 287}}}, // the data track is silence
    };
    output.setSpeed(40);
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2..%3").arg(c.disc).arg(c.from).arg(c.to).toStdString());
        const int id = openDisc(c.disc);
        cd->play(id, c.from, c.to, Notify::Yes);
        EXPECT_EQ(mode(id), CdMode::Playing);
        ASSERT_TRUE(waitFor(QStringLiteral("notify")));
        EXPECT_EQ(mode(id), CdMode::Stopped);
        EXPECT_EQ(position(id), std::min(c.to, kLeadOutMs));
        EXPECT_EQ(output.lastTake(), discSamples(c.firstFrame, c.endFrame, c.silent));
        EXPECT_EQ(settledEvents(), QStringList({"notify", "ended"}));
    }
}

TEST_F(CdioDeviceTest, ThePositionIsWhatIsHeardNow)
{
    // Hears `frames` frames of the play in all, as fast as the device hands them over.
    uint64_t heard = 0;
    auto hearUpTo = [&](uint64_t frames) {
        while (heard < frames) {
            ASSERT_TRUE(test::spinWait([&] { return output.framesPending() > 0; }));
            const uint64_t step = std::min(output.framesPending(), frames - heard);
            output.hear(step);
            heard += step;
        }
    };
    // Track 2 starts at frame 287, which is sample 168756 (3826.67 ms); the play reaches ms P
    // once it has heard ceil(P * 44.1) - 168756 frames.
    const int id = openDisc("three.cue");
    cd->play(id, 3826, 8973, Notify::No);
    EXPECT_EQ(position(id), 3826); // at once, before anything is heard
    EXPECT_EQ(status(id, CdStatusItem::CurrentTrack), 2u);
    hearUpTo(22020);
    EXPECT_EQ(position(id), 4325);
    hearUpTo(22021); // the frame that starts ms 4326
    EXPECT_EQ(position(id), 4326);
    hearUpTo(155202);
    EXPECT_EQ(position(id), 7345);
    EXPECT_EQ(status(id, CdStatusItem::CurrentTrack), 2u);
    hearUpTo(155203);
    EXPECT_EQ(position(id), 7346);
    EXPECT_EQ(status(id, CdStatusItem::CurrentTrack), 3u);
    EXPECT_EQ(mode(id), CdMode::Playing);
    // A stop leaves the position where the play was heard.
    cd->stop(id, Notify::No);
    EXPECT_EQ(mode(id), CdMode::Stopped);
    EXPECT_EQ(position(id), 7346);
    EXPECT_EQ(settledEvents(), QStringList({"ended"}));
}

// Everything that ends a play sent with notify, and what each step queues, in order. The output
// hears nothing meanwhile, so that no play ends by itself.
TEST_F(CdioDeviceTest, EveryEndOfAPlayAndEveryTrayMoveIsQueuedInOrder)
{
    using Action = void (*)(CdioDevice &, int);
    struct Case
    {
        const char *name;
        Action act; // on a disc playing 2000..7000 with notify
        QStringList events;
        CdMode mode;
        int32_t position;
    };
    const Case cases[] = {
        {"replaced by a play with notify",
         [](CdioDevice &cd, int id) { cd.play(id, 4000, 5000, Notify::Yes); },
         {"notify", "ended"},
         CdMode::Playing,
         4000},
        {"replaced by a play without notify",
         [](CdioDevice &cd, int id) { cd.play(id, 4000, 5000, Notify::No); },
         {"notify", "ended"},
         CdMode::Playing,
         4000},
        {"replaced by an empty play with notify",
         [](CdioDevice &cd, int id) { cd.play(id, 5000, 5000, Notify::Yes); },
         {"notify", "ended", "notify"},
         CdMode::Stopped,
         5000},
        {"stop",
         [](CdioDevice &cd, int id) { cd.stop(id, Notify::No); },
         {"notify", "ended"},
         CdMode::Stopped,
         2000},
        {"stop with notify",
         [](CdioDevice &cd, int id) { cd.stop(id, Notify::Yes); },
         {"notify", "ended", "notify"},
         CdMode::Stopped,
         2000},
        {"the door opened",
         [](CdioDevice &cd, int id) { cd.setDoor(id, Door::Open); },
         {"notify", "ended", "notify", "change"},
         CdMode::Open,
         0},
        {"the door closed while closed",
         [](CdioDevice &cd, int id) { cd.setDoor(id, Door::Closed); },
         {"notify", "ended", "notify"},
         CdMode::Stopped,
         2000},
        {"its id closed: it plays on and tells nobody",
         [](CdioDevice &cd, int id) { cd.close(id, CloseWait::No); },
         {},
         CdMode::Playing,
         2000},
    };
    makeDevice();
    const int observer = cd->open(QStringLiteral("three.cue"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = cd->open(QStringLiteral("three.cue"));
        cd->setDoor(id, Door::Closed);
        cd->stop(id, Notify::No);
        settledEvents();
        cd->play(id, 2000, 7000, Notify::Yes);
        c.act(*cd, id);
        EXPECT_TRUE(events.isEmpty()); // nothing runs inside the calls
        EXPECT_EQ(settledEvents(), c.events);
        EXPECT_EQ(mode(observer), c.mode);
        EXPECT_EQ(position(observer), c.position);
        cd->close(id, CloseWait::No);
    }
    // The play of the closed id ends by itself, and only the program's keep-alive hears of it.
    EXPECT_TRUE(cd->isPlaying());
    output.setSpeed(40);
    ASSERT_TRUE(waitFor(QStringLiteral("ended")));
    EXPECT_EQ(settledEvents(), QStringList({"ended"}));
    EXPECT_FALSE(cd->isPlaying());
    EXPECT_EQ(position(observer), 7000);
}

TEST_F(CdioDeviceTest, AnEmptyRangeHasEndedAtOnce)
{
    struct Case
    {
        const char *name;
        int32_t from, to;
        int32_t position;
    };
    const Case cases[] = {
        {"from past the lead-out", 20000, 30000, kLeadOutMs},
        {"from equal to to", 5000, 5000, 5000},
        {"backwards", 6000, 5000, 6000},
        {"inside one frame", 2001, 2010, 2010},
    };
    const int id = openDisc("three.cue");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cd->play(id, c.from, c.to, Notify::Yes);
        EXPECT_EQ(mode(id), CdMode::Stopped);
        EXPECT_EQ(position(id), c.position);
        EXPECT_EQ(settledEvents(), QStringList({"notify"}));
    }
}

TEST_F(CdioDeviceTest, TheEmulatedTrayTakesTheDiscOutAndPutsItBackRead)
{
    const int id = openDisc("three.cue");
    cd->setDoor(id, Door::Open);
    EXPECT_EQ(settledEvents(), QStringList({"notify", "change"}));
    EXPECT_EQ(mode(id), CdMode::Open);
    for (const CdStatusItem item : {CdStatusItem::MediaPresent, CdStatusItem::Position,
                                    CdStatusItem::NumberOfTracks, CdStatusItem::Length})
        EXPECT_EQ(status(id, item), 0u);
    EXPECT_EQ(cd->mediaIdentity(id), QString());
    cd->play(id, 2000, 3000, Notify::Yes);
    EXPECT_TRUE(settledEvents().isEmpty()); // no disc: the play fails
    // Opening an open tray moves nothing, but the command is done.
    cd->setDoor(id, Door::Open);
    EXPECT_EQ(settledEvents(), QStringList({"notify"}));

    // Another disc goes in while the tray is open: closing it reads the image again.
    discs.writeText(QStringLiteral("three.cue"),
                    "FILE \"three.bin\" BINARY\n"
                    "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    cd->setDoor(id, Door::Closed);
    EXPECT_EQ(settledEvents(), QStringList({"notify", "change"}));
    EXPECT_EQ(mode(id), CdMode::Stopped);
    EXPECT_EQ(status(id, CdStatusItem::MediaPresent), 1u);
    EXPECT_EQ(status(id, CdStatusItem::NumberOfTracks), 1u);
    EXPECT_EQ(position(id), 2000);
}

TEST_F(CdioDeviceTest, APlayOnAnotherDriveEndsTheOneThatRuns)
{
    const int three = openDisc("three.cue");
    const int mixed = openDisc("mixed.cue");
    cd->play(three, 2000, 7000, Notify::Yes);
    cd->play(mixed, 4000, 7000, Notify::No);
    EXPECT_EQ(mode(three), CdMode::Stopped);
    EXPECT_EQ(mode(mixed), CdMode::Playing);
    EXPECT_EQ(settledEvents(), QStringList({"notify", "ended"}));
}

TEST_F(CdioDeviceTest, ReadErrorsEndThePlayAsIfAtItsEnd)
{
    struct Case
    {
        const char *name;
        bool alwaysFail;
        bool truncate; // the bin loses its second half while the disc is in
    };
    const Case cases[] = {
        {"a read layer that always fails", true, false},
        {"a bin cut short after it was read", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ReadScript script;
        script.alwaysFail = c.alwaysFail;
        CdioDevice::Options options;
        options.readLimits.skipSectors = 10; // quick to give up
        options.wrapSource = [&script](std::unique_ptr<cdio::SectorSource> source) {
            return std::unique_ptr<cdio::SectorSource>(
                new test::FailingSource(std::move(source), script));
        };
        makeDevice(std::move(options));
        output.setSpeed(40);
        const int id = cd->open(QStringLiteral("three.cue"));
        ASSERT_EQ(mode(id), CdMode::Stopped);
        if (c.truncate)
            discs.write(QStringLiteral("three.bin"), test::binBytes(200));
        cd->play(id, 3826, 8973, Notify::Yes);
        ASSERT_TRUE(waitFor(QStringLiteral("notify")));
        EXPECT_EQ(settledEvents(), QStringList({"notify", "ended"}));
        EXPECT_EQ(mode(id), CdMode::Stopped);
        EXPECT_EQ(position(id), 8973);
        EXPECT_GT(script.reads, 0);
        discs.write(QStringLiteral("three.bin"), test::binBytes(kSectors));
    }
}

TEST_F(CdioDeviceTest, AMachineDriveReportsWhatTheWatcherSaw)
{
    // A drive that is not there: the watcher finds no disc in it.
    makeDevice(CdioDevice::Options {QStringList {"/dev/quavelin-test-drive"}, {}, {}});
    const int id = cd->open(QStringLiteral("/dev/quavelin-test-drive"));
    ASSERT_TRUE(waitFor(QStringLiteral("change")));
    EXPECT_EQ(mode(id), CdMode::Open);
    EXPECT_EQ(status(id, CdStatusItem::MediaPresent), 0u);
    cd->play(id, 2000, 3000, Notify::Yes);
    cd->setDoor(id, Door::Open); // moved on the watcher's thread; nothing to move here
    EXPECT_EQ(settledEvents(), QStringList({"change", "notify"}));
}

TEST_F(CdioDeviceTest, EventsOfADeviceThatHasGoneDoNothing)
{
    const int id = openDisc("three.cue");
    cd->play(id, 2000, 7000, Notify::Yes);
    cd->stop(id, Notify::Yes);
    cd.reset();
    EXPECT_TRUE(settledEvents().isEmpty());
}

} // namespace
} // namespace quavelin
