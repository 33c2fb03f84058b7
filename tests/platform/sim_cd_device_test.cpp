#include "platform/sim/SimCdDevice.h"

#include <gtest/gtest.h>

namespace quavelin::sim {
namespace {

const QString kSr0 = QStringLiteral("/dev/sr0");
const QString kSr1 = QStringLiteral("/dev/sr1");

// Tracks at 2000, 182000 and 422000; lead-out at 622000.
const SimDisc kDisc = SimDisc::fromLengths({180000, 240000, 200000});
constexpr int32_t kLeadOut = 622000;

// One drive with the disc in, opened; every event the device queues is written into `events`
// when the main thread runs it.
class SimCd : public ::testing::Test
{
protected:
    SimCd()
    {
        cd.addDrive(kSr0);
        cd.insertDisc(kSr0, kDisc);
        cd.OnNotify = [this] { events.append(QStringLiteral("notify")); };
        cd.OnDeviceChange = [this] { events.append(QStringLiteral("change")); };
        id = cd.open(kSr0);
        mainThread.pump();
        events.clear();
    }

    uint32_t status(CdStatusItem item) { return cd.status(id, item); }
    CdMode mode() { return CdMode(status(CdStatusItem::Mode)); }
    int32_t position() { return int32_t(status(CdStatusItem::Position)); }

    FakeMainThread mainThread;
    VirtualClock clock;
    SimCdDevice cd {mainThread, clock};
    int id = 0;
    QStringList events;
};

TEST_F(SimCd, APlayMovesWithTheClockAndStopsByItselfAtTo)
{
    struct Case
    {
        const char *name;
        int32_t from;
        int32_t to;
        Notify notify;
        int64_t advance; // in `steps` equal steps
        int steps;
        CdMode mode;
        int32_t position;
        uint32_t track;
        int notifications;
    };
    const Case cases[] = {
        {"runs", 2000, kLeadOut, Notify::Yes, 1500, 1, CdMode::Playing, 3500, 1, 0},
        {"into the next track", 2000, kLeadOut, Notify::Yes, 180000, 1, CdMode::Playing, 182000, 2,
         0},
        {"just short of its end", 2000, 184000, Notify::Yes, 181999, 1, CdMode::Playing, 183999, 2,
         0},
        {"exactly at its end", 2000, 184000, Notify::Yes, 182000, 1, CdMode::Stopped, 184000, 2, 1},
        {"far past its end", 2000, 184000, Notify::Yes, 500000, 1, CdMode::Stopped, 184000, 2, 1},
        {"past its end in steps", 2000, 184000, Notify::Yes, 500000, 10, CdMode::Stopped, 184000, 2,
         1},
        {"without notify", 2000, 184000, Notify::No, 500000, 1, CdMode::Stopped, 184000, 2, 0},
        {"from before the disc", 0, 5000, Notify::No, 1000, 1, CdMode::Playing, 3000, 1, 0},
        {"to past the lead-out", 600000, 900000, Notify::Yes, 30000, 1, CdMode::Stopped, kLeadOut,
         3, 1},
        {"from past the lead-out", 700000, 800000, Notify::Yes, 0, 1, CdMode::Stopped, kLeadOut, 3,
         1},
        {"an empty range", 50000, 50000, Notify::Yes, 0, 1, CdMode::Stopped, 50000, 1, 1},
        {"a backward range", 60000, 50000, Notify::No, 1000, 1, CdMode::Stopped, 60000, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cd.play(id, c.from, c.to, c.notify);
        for (int step = 0; step < c.steps; ++step)
            cd.advance(c.advance / c.steps);
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(position(), c.position);
        EXPECT_EQ(status(CdStatusItem::CurrentTrack), c.track);
        EXPECT_TRUE(events.isEmpty()); // nothing runs inside the calls
        mainThread.pump();
        EXPECT_EQ(events.size(), c.notifications);
        // The next row starts from a stopped disc with nothing left to notify.
        cd.stop(id, Notify::No);
        mainThread.pump();
        events.clear();
    }
}

TEST_F(SimCd, ThePositionStaysWhereThePlayEnded)
{
    cd.play(id, 100000, 400000, Notify::No);
    cd.advance(5000);
    cd.stop(id, Notify::No);
    cd.advance(60000);
    EXPECT_EQ(mode(), CdMode::Stopped);
    EXPECT_EQ(position(), 105000);
    // A play that is replaced leaves the position to the new one at once.
    cd.play(id, 300000, 400000, Notify::No);
    EXPECT_EQ(mode(), CdMode::Playing);
    EXPECT_EQ(position(), 300000);
}

// Everything that ends a play sent with notify, and what each step queues, in order.
TEST_F(SimCd, EveryEndOfAPlayAndEveryTrayMoveIsQueuedInOrder)
{
    using Action = void (*)(SimCdDevice &, int);
    struct Case
    {
        const char *name;
        Action act; // on a disc playing 2000..184000 with notify
        QStringList events;
        CdMode mode;
        int32_t position;
        int later = 0; // notifications of what is left running, once it ends
    };
    const Case cases[] = {
        {"replaced by a play with notify",
         [](SimCdDevice &cd, int id) { cd.play(id, 50000, 60000, Notify::Yes); },
         {"notify"},
         CdMode::Playing,
         50000,
         1},
        {"replaced by a play without notify",
         [](SimCdDevice &cd, int id) { cd.play(id, 50000, 60000, Notify::No); },
         {"notify"},
         CdMode::Playing,
         50000},
        {"replaced by an empty play with notify",
         [](SimCdDevice &cd, int id) { cd.play(id, 9000, 9000, Notify::Yes); },
         {"notify", "notify"},
         CdMode::Stopped,
         9000},
        {"stop",
         [](SimCdDevice &cd, int id) { cd.stop(id, Notify::No); },
         {"notify"},
         CdMode::Stopped,
         3000},
        {"stop with notify",
         [](SimCdDevice &cd, int id) { cd.stop(id, Notify::Yes); },
         {"notify", "notify"},
         CdMode::Stopped,
         3000},
        {"stop with notify, twice",
         [](SimCdDevice &cd, int id) {
             cd.stop(id, Notify::Yes);
             cd.stop(id, Notify::Yes);
         },
         {"notify", "notify", "notify"},
         CdMode::Stopped,
         3000},
        {"the tray opened by hand",
         [](SimCdDevice &cd, int) { cd.openTray(kSr0); },
         {"notify", "change"},
         CdMode::Open,
         0},
        {"the disc taken out",
         [](SimCdDevice &cd, int) { cd.removeDisc(kSr0); },
         {"notify", "change"},
         CdMode::Open,
         0},
        {"another disc put in",
         [](SimCdDevice &cd, int) { cd.insertDisc(kSr0, SimDisc::fromLengths({60000})); },
         {"notify", "change"},
         CdMode::Stopped,
         2000},
        {"the disc not ready",
         [](SimCdDevice &cd, int) { cd.setNotReady(kSr0, true); },
         {"notify", "change"},
         CdMode::NotReady,
         0},
        {"the door opened by command",
         [](SimCdDevice &cd, int id) { cd.setDoor(id, Door::Open); },
         {"notify", "notify", "change"},
         CdMode::Open,
         0},
        {"the door closed by command while closed",
         [](SimCdDevice &cd, int id) { cd.setDoor(id, Door::Closed); },
         {"notify", "notify"},
         CdMode::Stopped,
         3000},
        {"its id closed: it plays on and tells nobody",
         [](SimCdDevice &cd, int id) {
             cd.close(id, CloseWait::No);
             cd.advance(500000);
         },
         {},
         CdMode::Stopped,
         184000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cd.setNotReady(kSr0, false);
        cd.insertDisc(kSr0, kDisc);
        if (!cd.isOpen(id))
            id = cd.open(kSr0);
        cd.play(id, 2000, 184000, Notify::Yes);
        cd.advance(1000);
        mainThread.pump();
        events.clear();

        c.act(cd, id);
        EXPECT_TRUE(events.isEmpty());
        EXPECT_EQ(CdMode(cd.driveStatus(kSr0, CdStatusItem::Mode)), c.mode);
        EXPECT_EQ(int32_t(cd.driveStatus(kSr0, CdStatusItem::Position)), c.position);
        mainThread.pump();
        EXPECT_EQ(events, c.events);
        cd.advance(1000000);
        mainThread.pump();
        EXPECT_EQ(events.size(), c.events.size() + c.later);
    }
}

TEST_F(SimCd, TrayAndDiscDecideWhatTheDriveReports)
{
    using Action = void (*)(SimCdDevice &, int);
    struct Case
    {
        const char *name;
        Action act; // on a closed drive with the disc in, stopped
        int changes;
        CdMode mode;
        uint32_t mediaPresent;
        uint32_t tracks;
        uint32_t length;
        QString identity;
    };
    const QString identity = kDisc.identity;
    const Case cases[] = {
        {"the disc in", [](SimCdDevice &, int) {}, 0, CdMode::Stopped, 1, 3, 620000, identity},
        {"the tray open", [](SimCdDevice &cd, int) { cd.openTray(kSr0); }, 1, CdMode::Open, 0, 0, 0,
         ""},
        {"opened and closed: the disc comes back",
         [](SimCdDevice &cd, int) {
             cd.openTray(kSr0);
             cd.closeTray(kSr0);
         },
         2, CdMode::Stopped, 1, 3, 620000, identity},
        {"opened and closed by command",
         [](SimCdDevice &cd, int id) {
             cd.setDoor(id, Door::Open);
             cd.setDoor(id, Door::Closed);
         },
         2, CdMode::Stopped, 1, 3, 620000, identity},
        {"taken out", [](SimCdDevice &cd, int) { cd.removeDisc(kSr0); }, 1, CdMode::Open, 0, 0, 0,
         ""},
        {"taken out, tray closed empty",
         [](SimCdDevice &cd, int) {
             cd.removeDisc(kSr0);
             cd.closeTray(kSr0);
         },
         2, CdMode::Open, 0, 0, 0, ""},
        {"taken out twice: the second changes nothing",
         [](SimCdDevice &cd, int) {
             cd.removeDisc(kSr0);
             cd.removeDisc(kSr0);
         },
         1, CdMode::Open, 0, 0, 0, ""},
        {"spinning up", [](SimCdDevice &cd, int) { cd.setNotReady(kSr0, true); }, 1,
         CdMode::NotReady, 1, 0, 0, ""},
        {"spun up",
         [](SimCdDevice &cd, int) {
             cd.setNotReady(kSr0, true);
             cd.setNotReady(kSr0, false);
         },
         2, CdMode::Stopped, 1, 3, 620000, identity},
        {"another disc",
         [](SimCdDevice &cd, int) { cd.insertDisc(kSr0, SimDisc::fromLengths({60000}, "77")); }, 1,
         CdMode::Stopped, 1, 1, 60000, "77"},
        {"a disc with a long identity",
         [](SimCdDevice &cd, int) {
             cd.insertDisc(kSr0, SimDisc::fromLengths({60000}, "1234567890123456789"));
         },
         1, CdMode::Stopped, 1, 1, 60000, "123456789012345"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cd.setNotReady(kSr0, false);
        cd.insertDisc(kSr0, kDisc);
        mainThread.pump();
        events.clear();

        c.act(cd, id);
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(status(CdStatusItem::MediaPresent), c.mediaPresent);
        EXPECT_EQ(status(CdStatusItem::NumberOfTracks), c.tracks);
        EXPECT_EQ(status(CdStatusItem::Length), c.length);
        EXPECT_EQ(cd.mediaIdentity(id), c.identity);
        // A readable disc is at its start; anything else has no position.
        EXPECT_EQ(position(), c.tracks ? 2000 : 0);
        EXPECT_EQ(status(CdStatusItem::CurrentTrack), c.tracks ? 1u : 0u);
        EXPECT_TRUE(events.isEmpty());
        mainThread.pump();
        EXPECT_EQ(events.count("change"), c.changes);
    }
}

TEST_F(SimCd, APlayNeedsAReadyDisc)
{
    cd.openTray(kSr0);
    cd.play(id, 2000, 10000, Notify::Yes);
    cd.closeTray(kSr0);
    cd.setNotReady(kSr0, true);
    cd.play(id, 2000, 10000, Notify::Yes);
    cd.setNotReady(kSr0, false);
    EXPECT_EQ(mode(), CdMode::Stopped);
    mainThread.pump();
    EXPECT_EQ(events, QStringList({"change", "change", "change", "change"}));
}

TEST_F(SimCd, TracksAreReportedFromTheTableOfContentsDataTracksAlike)
{
    SimDisc disc {{{3000, 100000}, {103000, 50000, true}, {160000, 40000}}, "42"};
    cd.insertDisc(kSr0, disc);
    struct Case
    {
        int track;
        uint32_t start;
        uint32_t length;
    };
    const Case cases[] = {
        {0, 0, 0}, {1, 3000, 100000}, {2, 103000, 50000}, {3, 160000, 40000}, {4, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.track);
        EXPECT_EQ(cd.trackStatus(id, CdStatusItem::Position, c.track), c.start);
        EXPECT_EQ(cd.trackStatus(id, CdStatusItem::Length, c.track), c.length);
    }
    EXPECT_EQ(status(CdStatusItem::NumberOfTracks), 3u);
    EXPECT_EQ(status(CdStatusItem::Length), 197000u); // lead-out 200000 - start(1)

    // The current track is the one holding the position; a gap belongs to the track before it.
    struct Where
    {
        int32_t position;
        uint32_t track;
    };
    const Where where[] = {{3000, 1},   {102999, 1}, {103000, 2},
                           {155000, 2}, {160000, 3}, {200000, 3}};
    for (const Where &w : where) {
        SCOPED_TRACE(w.position);
        cd.play(id, w.position, w.position, Notify::No);
        EXPECT_EQ(position(), w.position);
        EXPECT_EQ(status(CdStatusItem::CurrentTrack), w.track);
    }
    // A data track plays like any other.
    cd.play(id, 103000, 153000, Notify::No);
    cd.advance(10000);
    EXPECT_EQ(mode(), CdMode::Playing);
    EXPECT_EQ(position(), 113000);
}

TEST_F(SimCd, FromLengthsLaysTracksBackToBackFromTheLeadIn)
{
    const SimDisc disc = SimDisc::fromLengths({180000, 240000});
    ASSERT_EQ(disc.tracks.size(), 2u);
    EXPECT_EQ(disc.tracks[0].start, 2000);
    EXPECT_EQ(disc.tracks[1].start, 182000);
    EXPECT_EQ(disc.leadOut(), 422000);
    EXPECT_EQ(disc.length(), 420000);
    EXPECT_FALSE(disc.identity.isEmpty());
    EXPECT_NE(disc.identity, SimDisc::fromLengths({180000, 240001}).identity);
    EXPECT_LE(disc.identity.size(), 15);
}

TEST(SimCdDrives, OpensFindTheirDriveAndIdsAreNeverReused)
{
    FakeMainThread mainThread;
    VirtualClock clock;
    SimCdDevice cd {mainThread, clock};
    EXPECT_EQ(cd.open(QString()), 0); // no drive at all

    cd.addDrive(kSr0);
    cd.addDrive(kSr1);
    cd.insertDisc(kSr1, kDisc);
    EXPECT_EQ(cd.drives(), QStringList({kSr0, kSr1}));

    const int first = cd.open(QString());
    const int second = cd.open(kSr1);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(cd.open(QStringLiteral("/dev/sr7")), 0);
    EXPECT_EQ(CdMode(cd.status(first, CdStatusItem::Mode)), CdMode::Open); // sr0 is empty
    EXPECT_EQ(CdMode(cd.status(second, CdStatusItem::Mode)), CdMode::Stopped);

    cd.failOpen(kSr0);
    EXPECT_EQ(cd.open(kSr0), 0);
    EXPECT_EQ(cd.open(QString()), 0); // the first drive is the one an empty name opens
    cd.failOpen(kSr0, false);
    cd.close(first, CloseWait::No);
    const int third = cd.open(kSr0);
    EXPECT_GT(third, second);
}

TEST(SimCdDrives, EachDriveHasItsOwnTrayDiscAndPlay)
{
    FakeMainThread mainThread;
    VirtualClock clock;
    SimCdDevice cd {mainThread, clock};
    int notifications = 0;
    cd.OnNotify = [&] { ++notifications; };
    cd.addDrive(kSr0);
    cd.addDrive(kSr1);
    cd.insertDisc(kSr0, kDisc);
    cd.insertDisc(kSr1, SimDisc::fromLengths({60000}));
    const int a = cd.open(kSr0);
    const int b = cd.open(kSr1);
    const int alsoA = cd.open(kSr0); // shares sr0's state

    cd.play(a, 2000, 12000, Notify::Yes);
    cd.play(b, 2000, 32000, Notify::Yes);
    cd.advance(20000);
    EXPECT_EQ(CdMode(cd.status(alsoA, CdStatusItem::Mode)), CdMode::Stopped);
    EXPECT_EQ(cd.status(alsoA, CdStatusItem::Position), 12000u);
    EXPECT_EQ(CdMode(cd.status(b, CdStatusItem::Mode)), CdMode::Playing);
    EXPECT_EQ(cd.status(b, CdStatusItem::Position), 22000u);
    cd.openTray(kSr0);
    EXPECT_EQ(CdMode(cd.status(b, CdStatusItem::Mode)), CdMode::Playing);
    mainThread.pump();
    EXPECT_EQ(notifications, 1);
}

TEST_F(SimCd, AClosedIdIsForgottenButItsDiscPlaysOn)
{
    cd.play(id, 2000, 100000, Notify::Yes);
    cd.close(id, CloseWait::Yes);
    EXPECT_FALSE(cd.isOpen(id));

    cd.play(id, 50000, 60000, Notify::Yes);
    cd.stop(id, Notify::Yes);
    cd.setDoor(id, Door::Open);
    cd.setTimeFormatMilliseconds(id);
    const CdStatusItem items[] = {CdStatusItem::Mode,           CdStatusItem::Position,
                                  CdStatusItem::CurrentTrack,   CdStatusItem::MediaPresent,
                                  CdStatusItem::NumberOfTracks, CdStatusItem::Length};
    for (const CdStatusItem item : items)
        EXPECT_EQ(cd.status(id, item), 0u);
    EXPECT_EQ(cd.trackStatus(id, CdStatusItem::Position, 1), 0u);
    EXPECT_EQ(cd.mediaIdentity(id), QString());
    EXPECT_FALSE(cd.timeFormatIsMilliseconds(id));

    cd.advance(1000);
    EXPECT_EQ(CdMode(cd.driveStatus(kSr0, CdStatusItem::Mode)), CdMode::Playing);
    EXPECT_EQ(cd.driveStatus(kSr0, CdStatusItem::Position), 3000u);
    mainThread.pump();
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(SimCd, TheLogsHoldEveryCallInOrder)
{
    cd.clearCommandLog();
    const int other = cd.open(kSr0);
    cd.setTimeFormatMilliseconds(other);
    EXPECT_TRUE(cd.timeFormatIsMilliseconds(other));
    EXPECT_FALSE(cd.timeFormatIsMilliseconds(id));
    (void)cd.status(other, CdStatusItem::Position);
    (void)cd.trackStatus(other, CdStatusItem::Length, 3);
    (void)cd.mediaIdentity(other);
    cd.play(other, 2000, 184000, Notify::Yes);
    cd.play(other, 0, 900000, Notify::No);
    cd.stop(other, Notify::No);
    cd.stop(other, Notify::Yes);
    cd.setDoor(other, Door::Open);
    cd.setDoor(other, Door::Closed);
    cd.close(other, CloseWait::Yes);
    cd.close(other, CloseWait::No); // already closed: still logged
    (void)cd.open(QString());
    (void)cd.drives();
    EXPECT_EQ(cd.commandLog(),
              QStringList({"open /dev/sr0", "time format ms", "play 2000 184000 notify",
                           "play 0 900000", "stop", "stop notify", "door open", "door closed",
                           "close wait", "close", "open "}));
    EXPECT_EQ(cd.queryLog(),
              QStringList({"status position", "track length 3", "identity", "drives"}));
    cd.clearCommandLog();
    EXPECT_TRUE(cd.commandLog().isEmpty());
    EXPECT_TRUE(cd.queryLog().isEmpty());
}

TEST(SimCdLifetime, EventsQueuedByADeviceThatIsGoneDoNothing)
{
    FakeMainThread mainThread;
    VirtualClock clock;
    bool ran = false;
    {
        SimCdDevice cd {mainThread, clock};
        cd.OnDeviceChange = [&] { ran = true; };
        cd.addDrive(kSr0);
        cd.insertDisc(kSr0, kDisc);
    }
    clock.advance(1000); // the device no longer listens
    mainThread.pump();
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace quavelin::sim
