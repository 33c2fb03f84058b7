#include "player_fixture.h"

#include <functional>

namespace quavelin::test {
namespace {

constexpr auto L = MouseButton::Left;
constexpr auto R = MouseButton::Right;

// Tracks at 2000, 182000 and 422000; DiscLength 620000, the disc ends at 622000.
class Transport : public DiscFixture
{
protected:
    static constexpr int32_t kDiscEnd = 622000;

    void SetUp() override { startWithDisc({180000, 240000, 200000}); }

    // Playing from `position` to the disc's end, seen by a poll; the log starts empty.
    void playingAt(int32_t position)
    {
        form->PlayParams.dwFrom = position;
        form->PlayParams.dwTo = kDiscEnd;
        form->PlayRange();
        mainThread.pump();
        poll();
        cd.clearCommandLog();
    }
};

TEST_F(Transport, PauseKeepsTheResumePointAndPlayResumesThere)
{
    form->play1MouseUp(L, 0, 0);
    EXPECT_EQ(form->PlayState, 1);
    EXPECT_EQ(plays(), QStringList({play(2000, kDiscEnd)}));

    run(30000);
    poll();
    cd.clearCommandLog();
    form->play1MouseUp(L, 0, 0);
    EXPECT_EQ(cd.commandLog(), QStringList({"stop notify"}));
    mainThread.pump();
    EXPECT_EQ(form->PlayState, 2);
    EXPECT_EQ(form->PlayParams.dwFrom, 32000);

    run(5000);
    poll();
    EXPECT_EQ(form->Position, 32000); // paused, the resume point shows
    form->play1MouseUp(L, 0, 0);
    EXPECT_EQ(plays(), QStringList({play(32000, kDiscEnd)}));
}

TEST_F(Transport, NextAndPreviousWithoutAProgramPlayOnToTheDiscsEnd)
{
    struct Case
    {
        const char *name;
        int32_t playingAt;
        bool next;
        int32_t from;
    };
    const Case cases[] = {
        {"next from track 1", 100000, true, 182000},
        {"next from track 2", 200000, true, 422000},
        {"next on the last track starts where the last play began", 500000, true, 500000},
        {"previous from track 3", 500000, false, 182000},
        {"previous from inside track 2 goes to track 1", 300000, false, 2000},
        {"previous on track 1 restarts it", 100000, false, 2000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        playingAt(c.playingAt);
        if (c.next)
            form->next1MouseUp(L, 0, 0);
        else
            form->previous1MouseUp(L, 0, 0);
        EXPECT_EQ(plays(), QStringList({play(c.from, kDiscEnd)}));
        EXPECT_EQ(form->PlayState, 1);
    }
}

// "To the end of the disc" is DiscEnd, DiscLength + start(1): with DiscLength the last
// start(1) ms of the disc would never play after these commands.
TEST_F(Transport, CommandsThatPlayToTheEndOfTheDiscReachItsLastMillisecond)
{
    struct Case
    {
        const char *name;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"stop, then play",
         [&] {
             form->stop1MouseUp(L, 0, 0);
             mainThread.pump();
             form->play1MouseUp(L, 0, 0);
         }},
        {"next on the last track", [&] { form->next1MouseUp(L, 0, 0); }},
        {"previous", [&] { form->previous1MouseUp(L, 0, 0); }},
        {"a track key after a loop",
         [&] {
             form->prest.SetCell(0, 0, QStringLiteral("430000"));
             form->prest.SetCell(1, 0, QStringLiteral("431000"));
             form->loop1MouseUp(L, 0, 0);
             form->PlayTrack(3);
         }},
    };
    form->Repeat1->Checked = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        playingAt(600000);
        c.command();
        mainThread.pump();
        EXPECT_EQ(form->PlayParams.dwTo, kDiscEnd);
        run(kDiscEnd - devicePosition() - 1);
        EXPECT_EQ(devicePosition(), kDiscEnd - 1);
        EXPECT_EQ(form->PlayState, 1);
        run(1);
        EXPECT_EQ(form->PlayState, 2);
    }
}

TEST_F(Transport, WithoutADiscOnlyEjectActsAndItClosesAnEmptyTray)
{
    struct Case
    {
        const char *name;
        std::function<void()> command;
        QStringList commands;
    };
    const Case cases[] = {
        {"play", [&] { form->play1MouseUp(L, 0, 0); }, {}},
        {"stop", [&] { form->stop1MouseUp(L, 0, 0); }, {}},
        {"next", [&] { form->next1MouseUp(L, 0, 0); }, {}},
        {"previous", [&] { form->previous1MouseUp(L, 0, 0); }, {}},
        {"track key", [&] { form->PlayTrack(1); }, {}},
        {"track bar", [&] { form->dtrackMouseDown(L, 80, 0); }, {}},
        {"middle button on stop", [&] { form->stop1MouseUp(MouseButton::Middle, 0, 0); }, {}},
        {"eject", [&] { form->stop1MouseUp(R, 0, 0); }, {"door closed"}},
    };
    cd.removeDisc(kDrive);
    mainThread.pump();
    poll();
    ASSERT_EQ(form->PlayState, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cd.clearCommandLog();
        c.command();
        EXPECT_EQ(cd.commandLog(), c.commands);
    }
}

TEST_F(Transport, EjectOpensTheTrayOfADiscAndEndsALoop)
{
    form->prest.SetCell(1, 0, QStringLiteral("5000"));
    form->loop1MouseUp(L, 0, 0);
    ASSERT_TRUE(form->LoopActive);
    cd.clearCommandLog();
    form->stop1MouseUp(R, 0, 0);
    EXPECT_EQ(cd.commandLog(), QStringList({"door open"}));
    EXPECT_FALSE(form->LoopActive);
    EXPECT_FALSE(form->LoopTimer->Enabled());
    mainThread.pump();
    EXPECT_EQ(form->PlayState, 0);
}

TEST_F(Transport, FastForwardJumpsByAStepThatGrowsEachTick)
{
    playingAt(100000);
    form->forward1MouseDown(L, 0, 0);
    EXPECT_TRUE(form->SeekTimer->Enabled());
    EXPECT_EQ(form->PressedRect, QRect(187, 57, 40, 16));
    // 1, 201, 401 ... ms, one jump per 200 ms tick.
    int32_t expected = 100000;
    QStringList jumps;
    for (const int step : {1, 201, 401, 601}) {
        fire(*form->SeekTimer);
        expected += step;
        jumps.append(play(expected, kDiscEnd, false));
        run(200);
        expected += 200;
    }
    EXPECT_EQ(plays(), jumps);
    EXPECT_EQ(form->HoldStep, 801);
    EXPECT_EQ(form->PlayState, 1); // the replaced play's notification changes nothing

    form->forward1MouseUp(L, 0, 0);
    EXPECT_EQ(form->HoldStep, 1);
    EXPECT_EQ(form->SeekDirection, 0);
    EXPECT_FALSE(form->SeekTimer->Enabled());
}

TEST_F(Transport, FastForwardStopsJumpingWithinAStepOfTheDiscLength)
{
    playingAt(619800);
    form->forward1MouseDown(L, 0, 0);
    fire(*form->SeekTimer);
    run(100);
    fire(*form->SeekTimer); // 619901 + 201 is past 620000
    EXPECT_EQ(plays(), QStringList({play(619801, kDiscEnd, false)}));
}

TEST_F(Transport, RewindNeverGoesBeforeTheStartOfTheTrack)
{
    playingAt(2500);
    form->rew1MouseDown(L, 0, 0);
    EXPECT_EQ(form->PressedRect, QRect(87, 57, 40, 16));
    for (int tick = 0; tick < 5; ++tick) {
        fire(*form->SeekTimer);
        run(200);
    }
    EXPECT_EQ(plays(),
              QStringList({play(2499, kDiscEnd, false), play(2498, kDiscEnd, false),
                           play(2297, kDiscEnd, false), play(2000, kDiscEnd, false),
                           play(2000, kDiscEnd, false)}));
}

TEST_F(Transport, SeekingNeedsAPlayAndNoProgramOrLoop)
{
    struct Case
    {
        const char *name;
        std::function<void()> setUp;
        bool armed;
    };
    const Case cases[] = {
        {"stopped", [&] { form->stop1MouseUp(L, 0, 0); }, true},
        {"in a program", [&] { applyProgram({2}); }, false},
        {"in a loop",
         [&] {
             form->prest.SetCell(1, 0, QStringLiteral("90000"));
             form->loop1MouseUp(L, 0, 0);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        playingAt(100000);
        c.setUp();
        mainThread.pump();
        cd.clearCommandLog();
        form->forward1MouseDown(L, 0, 0);
        EXPECT_EQ(form->SeekTimer->Enabled(), c.armed);
        fire(*form->SeekTimer);
        if (c.armed) {
            EXPECT_TRUE(plays().isEmpty()); // stopped: the tick does nothing
        }
        form->forward1MouseUp(L, 0, 0);
        form->SeekTimer->SetEnabled(false);
        if (form->ProgramActive)
            form->Deactivate1Click();
        form->SetLoopActive(false);
    }
}

TEST_F(Transport, APressOffTheThumbJumpsOverOneHundredAndTwentyPixels)
{
    playingAt(2000);
    ASSERT_EQ(form->TrackBarPos, 2);
    form->dtrackMouseDown(L, 60, 0);
    EXPECT_EQ(plays(), QStringList({play(2000 + 90000, kDiscEnd)}));
    EXPECT_FALSE(form->MouseHeld);
    EXPECT_FALSE(form->TrackBarDragging);
}

TEST_F(Transport, ADraggedThumbFollowsTheMouseWithinTheBar)
{
    struct Move
    {
        int x;
        int pos;
    };
    // Grabbed at x 10 with the thumb at 2: the grab offset is 8.
    const Move moves[] = {{60, 52}, {113, 52}, {200, 105}, {8, 0}, {-20, 0}, {30, 22}};
    playingAt(2000);
    form->dtrackMouseDown(L, 10, 0);
    ASSERT_TRUE(form->MouseHeld);
    EXPECT_TRUE(form->TrackBarDragging);
    EXPECT_EQ(form->TrackBarGrabOffset, 8);
    for (const Move &m : moves) {
        SCOPED_TRACE(m.x);
        form->dtrackMouseMove(m.x, 0);
        EXPECT_EQ(form->TrackBarPos, m.pos);
    }
    EXPECT_TRUE(plays().isEmpty());
}

TEST_F(Transport, ADroppedThumbSeeksOverOneHundredAndFourPixels)
{
    struct Case
    {
        int dropAt;
        int32_t from;
    };
    // Track 1: 180000 ms from 2000. At 1 and 0 the track restarts at its start.
    const Case cases[] = {
        {52, 2000 + 90000}, {105, 2000 + 181730}, {2, 2000 + 3461}, {1, 2000}, {0, 2000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dropAt);
        playingAt(2000);
        form->dtrackMouseDown(L, 3, 0); // the thumb is at 2: grabbed 1 pixel in
        form->dtrackMouseMove(c.dropAt == 105 ? 300 : c.dropAt + 1, 0);
        ASSERT_EQ(form->TrackBarPos, c.dropAt);
        form->dtrackMouseUp(L, 0, 0);
        EXPECT_EQ(plays(), QStringList({play(c.from, kDiscEnd)}));
        EXPECT_FALSE(form->MouseHeld);
        EXPECT_FALSE(form->TrackBarDragging);
    }
}

TEST_F(Transport, AThumbDroppedWhileStoppedMovesTheResumePointOnly)
{
    form->TrackFormat = 1;
    form->dtrackMouseDown(L, 0, 0);
    form->dtrackMouseMove(52, 0);
    form->dtrackMouseUp(L, 0, 0);
    EXPECT_TRUE(cd.commandLog().isEmpty());
    EXPECT_EQ(form->Position, 92000);
    poll();
    EXPECT_EQ(form->ShownTime, 90000);
    form->play1MouseUp(L, 0, 0);
    EXPECT_EQ(plays(), QStringList({play(92000, kDiscEnd)}));
}

TEST_F(Transport, ATrackKeyPlaysItsTrackOrNothingPastTheLast)
{
    playingAt(2000);
    form->PlayParams.dwTo = 300000;
    form->PlayTrack(4);
    form->PlayTrack(0);
    EXPECT_TRUE(cd.commandLog().isEmpty());
    form->PlayTrack(2);
    // Without a loop dwTo stays as it was.
    EXPECT_EQ(plays(), QStringList({play(182000, 300000)}));
}

TEST_F(Transport, InAProgramNextPreviousAndTrackKeysMoveThroughItsEntries)
{
    struct Case
    {
        const char *name;
        uint16_t entry; // the entry playing
        std::function<void()> command;
        uint16_t index;
    };
    const Case cases[] = {
        {"next", 0, [&] { form->next1MouseUp(L, 0, 0); }, 1},
        {"next on the last entry wraps to the first", 2, [&] { form->next1MouseUp(L, 0, 0); }, 0},
        {"previous", 1, [&] { form->previous1MouseUp(L, 0, 0); }, 0},
        {"previous on the first entry goes to the last", 0,
         [&] { form->previous1MouseUp(L, 0, 0); }, 2},
        {"track key 2", 0, [&] { form->PlayTrack(2); }, 1},
        {"track key past the program", 0, [&] { form->PlayTrack(4); }, 0},
    };
    const TTrackList order = {3, 1, 2};
    applyProgram(order);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->ProgramIndex = c.entry;
        form->ComputeEntryEnd();
        playingAt(form->TrackStart(order[c.entry]) + 1000);
        c.command();
        EXPECT_EQ(form->ProgramIndex, c.index);
        const QStringList expected =
            c.index == c.entry ? QStringList() : QStringList({entry(order[c.index])});
        EXPECT_EQ(plays(), expected);
    }
}

TEST_F(Transport, NextFollowsTheTrackTheDevicePlaysNotTheEntry)
{
    // Entry 0 (track 3) is current, but the device plays track 1, two tracks earlier: next
    // moves to entry 0 + (1 - 3) + 1, below the first, so to the first.
    applyProgram({3, 1, 2, 2});
    playingAt(50000);
    form->next1MouseUp(L, 0, 0);
    EXPECT_EQ(form->ProgramIndex, 0);
    // Entry 1 is track 1, the device plays track 2: next skips to entry 3.
    form->ProgramIndex = 1;
    playingAt(200000);
    form->next1MouseUp(L, 0, 0);
    EXPECT_EQ(form->ProgramIndex, 3);
}

// Tracks at 2000 (200000 ms) and 202000 (278000 ms), lengths whose pixel mappings land on
// whole values that a computation in floating point misses by one.
class TrackBarMapping : public DiscFixture
{
protected:
    void SetUp() override { startWithDisc({200000, 278000}); }
};

TEST_F(TrackBarMapping, TheThumbAClickAndADropMapExactlyAtWholeValues)
{
    constexpr int32_t kSecond = 202000;
    struct Case
    {
        const char *name;
        enum { Thumb, Jump, Drop } kind;
        int32_t at; // the position played (thumb), or the pixel clicked or dropped at
        int32_t expected; // the thumb's place, or the position the play starts at
    };
    const Case cases[] = {
        {"thumb a quarter in", Case::Thumb, 2000 + 50000, 27},
        {"thumb halfway", Case::Thumb, 2000 + 100000, 53},
        {"thumb an eighth in", Case::Thumb, 2000 + 25000, 14},
        {"click at 54", Case::Jump, 54, kSecond + 125100},
        {"click at 51", Case::Jump, 51, kSecond + 118150},
        {"drop at 39", Case::Drop, 39, kSecond + 104250},
        {"drop at 78", Case::Drop, 78, kSecond + 208500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->PlayParams.dwFrom = c.kind == Case::Thumb ? c.at : kSecond;
        form->PlayParams.dwTo = form->DiscEnd();
        form->PlayRange();
        mainThread.pump();
        poll();
        cd.clearCommandLog();
        switch (c.kind) {
        case Case::Thumb:
            EXPECT_EQ(form->TrackBarPos, c.expected);
            continue;
        case Case::Jump:
            ASSERT_EQ(form->TrackBarPos, 2);
            form->dtrackMouseDown(MouseButton::Left, c.at, 0);
            break;
        case Case::Drop:
            form->dtrackMouseDown(MouseButton::Left, 2, 0); // grabbed at its left edge
            form->dtrackMouseMove(c.at, 0);
            ASSERT_EQ(form->TrackBarPos, c.at);
            form->dtrackMouseUp(MouseButton::Left, 0, 0);
            break;
        }
        EXPECT_EQ(plays(), QStringList({play(c.expected, form->DiscEnd())}));
    }
}

} // namespace
} // namespace quavelin::test
