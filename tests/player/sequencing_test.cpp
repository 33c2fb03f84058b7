// What plays after what, followed on the virtual clock: the end of the disc with and without
// repeat, program order, pauses, double clicks, shuffle and AMS gaps.

#include "player_fixture.h"

#include <functional>
#include <set>

namespace quavelin::test {
namespace {

constexpr auto L = MouseButton::Left;

// Three short tracks at 2000, 12000 and 32000; DiscLength 45000, the disc ends at 47000.
class EndOfDisc : public DiscFixture
{
protected:
    void SetUp() override { startWithDisc({10000, 20000, 15000}); }
};

TEST_F(EndOfDisc, TheDiscPlaysToItsLastMillisecondThenRepeatsOrStops)
{
    for (const bool repeat : {true, false}) {
        SCOPED_TRACE(repeat ? "repeat on" : "repeat off");
        form->Repeat1->Checked = repeat;
        form->stop1MouseUp(L, 0, 0);
        mainThread.pump();
        form->CurrentTrack = 1;
        form->PlayParams.dwFrom = 2000;
        cd.clearCommandLog();

        form->play1MouseUp(L, 0, 0);
        run(44999);
        poll();
        EXPECT_EQ(form->CurrentTrack, 3);
        EXPECT_EQ(form->Position, 46999);
        EXPECT_EQ(form->PlayState, 1);
        run(1);
        if (repeat) {
            EXPECT_EQ(plays(), QStringList({play(2000, 47000), play(2000, 47000)}));
            EXPECT_EQ(form->PlayState, 1);
            run(5000);
            poll();
            EXPECT_EQ(form->Position, 7000);
            EXPECT_EQ(form->CurrentTrack, 1);
        } else {
            EXPECT_EQ(plays(), QStringList({play(2000, 47000)}));
            EXPECT_EQ(form->PlayState, 2);
            poll();
            EXPECT_EQ(form->Position, 2000); // where the last play started
        }
    }
}

TEST_F(EndOfDisc, APauseJustBeforeTheEndOfTheDiscRepeatsIt)
{
    // The repeat test looks at DiscLength, not at the disc's end: a pause within 1000 ms of
    // DiscLength counts as the end.
    struct Case
    {
        int32_t pauseAt;
        bool repeats;
    };
    const Case cases[] = {{43999, false}, {44000, true}, {46000, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pauseAt);
        form->PlayParams.dwFrom = c.pauseAt;
        form->PlayRange();
        mainThread.pump();
        poll();
        cd.clearCommandLog();
        form->play1MouseUp(L, 0, 0);
        mainThread.pump();
        const QStringList expected = c.repeats ? QStringList({play(2000, 47000)}) : QStringList();
        EXPECT_EQ(plays(), expected);
        EXPECT_EQ(form->PlayState, c.repeats ? 1 : 2);
    }
}

TEST_F(EndOfDisc, TheRepeatMenuItemAlsoDecidesWhereAPresetPlayedOnceEnds)
{
    EXPECT_TRUE(form->Repeat1->Checked);
    form->Repeat1->Click();
    EXPECT_FALSE(form->Repeat1->Checked);
    EXPECT_FALSE(form->LoopPlay);
    form->Repeat1->Click();
    EXPECT_TRUE(form->LoopPlay);
}

// Five tracks: start(t) = 2000, 32000, 72000, 122000, 182000; the disc ends at 252000.
class Program : public DiscFixture
{
protected:
    void SetUp() override { startWithDisc({30000, 40000, 50000, 60000, 70000}); }

    // Each entry's play in turn: lets the entry playing now run to its end.
    void runToEntryEnd() { run(form->ProgramEntryEnd - devicePosition()); }
};

TEST_F(Program, AppliedWhileStoppedItWaitsForPlayThenPlaysEachEntryAndStartsOver)
{
    applyProgram({5, 2, 5});
    EXPECT_TRUE(form->ProgramActive);
    EXPECT_FALSE(form->Activate2->Enabled);
    EXPECT_TRUE(form->Deactivate1->Enabled);
    EXPECT_TRUE(plays().isEmpty());

    form->play1MouseUp(L, 0, 0);
    const uint16_t indexes[] = {1, 2, 0, 1};
    for (const uint16_t index : indexes) {
        runToEntryEnd();
        EXPECT_EQ(form->ProgramIndex, index);
        EXPECT_EQ(form->PlayState, 1);
    }
    EXPECT_EQ(plays(), QStringList({entry(5), entry(2), entry(5), entry(5), entry(2)}));
}

TEST_F(Program, AppliedWhilePlayingItStartsAtOnceAndOneEntryPlaysOverAndOver)
{
    form->play1MouseUp(L, 0, 0);
    cd.clearCommandLog();
    applyProgram({3});
    runToEntryEnd();
    runToEntryEnd();
    EXPECT_EQ(plays(), QStringList({entry(3), entry(3), entry(3)}));
}

TEST_F(Program, APauseInsideAnEntryResumesItToTheEntrysEnd)
{
    applyProgram({3, 1});
    form->play1MouseUp(L, 0, 0);
    run(10000);
    poll();
    form->play1MouseUp(L, 0, 0); // pause: the stop and the ended play both notify
    mainThread.pump();
    EXPECT_EQ(form->PlayState, 2);
    EXPECT_EQ(form->ProgramIndex, 0);
    form->play1MouseUp(L, 0, 0);
    runToEntryEnd();
    EXPECT_EQ(plays(), QStringList({entry(3), play(82000, 122000), entry(1)}));
}

TEST_F(Program, StopGoesBackToTheStartOfTheEntry)
{
    applyProgram({4, 1});
    form->play1MouseUp(L, 0, 0);
    run(10000);
    poll();
    form->stop1MouseUp(L, 0, 0);
    mainThread.pump();
    EXPECT_EQ(form->ProgramIndex, 0);
    form->play1MouseUp(L, 0, 0);
    EXPECT_EQ(plays(), QStringList({entry(4), entry(4)}));
}

// The track of the entry just prepared is the current one at once, not only after the next
// poll: a stop in between goes back to the start of that entry, never to a range that ends
// before it starts.
TEST_F(Program, AStopRightAfterAnEntryBeganGoesBackToThatEntrysStart)
{
    for (const bool ams : {false, true}) {
        SCOPED_TRACE(ams ? "with AMS" : "without AMS");
        form->Deactivate1->Click();
        form->AMS2->SetChecked(ams);
        form->stop1MouseUp(L, 0, 0);
        mainThread.pump();
        applyProgram({5, 2, 1});
        form->play1MouseUp(L, 0, 0);
        poll();
        runToEntryEnd(); // no poll after the end
        EXPECT_EQ(form->CurrentTrack, 2);
        if (ams) {
            ASSERT_TRUE(form->AMSTimer->Enabled());
            fire(*form->AMSTimer);
            mainThread.pump();
        }
        cd.clearCommandLog();
        form->stop1MouseUp(L, 0, 0);
        mainThread.pump();
        form->play1MouseUp(L, 0, 0);
        mainThread.pump();
        EXPECT_EQ(form->ProgramIndex, 1);
        EXPECT_EQ(plays(), QStringList({entry(2)}));
        EXPECT_EQ(form->PlayState, 1);
    }
}

TEST_F(Program, ADoubleClickedTrackPlaysWithoutAdvancingThenTheProgramGoesOnFromIt)
{
    applyProgram({1, 2, 3});
    form->play1MouseUp(L, 0, 0);
    run(5000);
    // What the playlist window does for a double click on program line 3 (track 3).
    list->ListPlayPending = true;
    form->PlayParams.dwFrom = form->TrackStart(3);
    form->PlayParams.dwTo = form->ProgramEntryEnd = form->TrackStart(3) + form->TrackLength(3);
    form->ProgramIndex = 2;
    form->PlayRange();
    mainThread.pump(); // the replaced play's notification
    EXPECT_FALSE(list->ListPlayPending);
    EXPECT_EQ(form->ProgramIndex, 2);
    runToEntryEnd();
    EXPECT_EQ(form->ProgramIndex, 0);
    EXPECT_EQ(plays(), QStringList({entry(1), entry(3), entry(1)}));
}

TEST_F(Program, DeactivatingRestartsTheCurrentTrackToTheDiscsEnd)
{
    applyProgram({2, 4});
    form->play1MouseUp(L, 0, 0);
    run(5000);
    poll();
    cd.clearCommandLog();
    form->Deactivate1->Click();
    EXPECT_FALSE(form->ProgramActive);
    EXPECT_EQ(form->ProgramEntryEnd, 0);
    EXPECT_TRUE(form->Activate2->Enabled);
    EXPECT_FALSE(form->Deactivate1->Enabled);
    EXPECT_EQ(plays(), QStringList({play(32000, 252000)}));
    // The end of track 2 is no longer an entry's end.
    run(45000);
    poll();
    EXPECT_EQ(form->CurrentTrack, 3);
}

TEST_F(Program, AnEmptyProgramChangesNothing)
{
    applyProgram({});
    EXPECT_FALSE(form->ProgramActive);
    EXPECT_TRUE(form->Activate2->Enabled);

    // The playlist window closed with an empty list after a program had been applied.
    applyProgram({2});
    form->ProgramOrder.clear();
    form->StartProgram();
    EXPECT_TRUE(form->ProgramActive);
    form->play1MouseUp(L, 0, 0);
    cd.clearCommandLog();
    form->next1MouseUp(L, 0, 0);
    form->previous1MouseUp(L, 0, 0);
    EXPECT_TRUE(plays().isEmpty());
}

TEST_F(Program, ShuffleWithAFixedClockDrawsTheSameEntryEveryTime)
{
    form->Shuffle1->Click();
    EXPECT_TRUE(form->ShuffleOn);
    EXPECT_TRUE(form->Shuffle1->Checked);
    applyProgram({1, 2, 3, 4});
    form->play1MouseUp(L, 0, 0);
    const uint16_t drawn = form->ProgramIndex;
    for (int advance = 0; advance < 3; ++advance) {
        runToEntryEnd();
        EXPECT_EQ(form->ProgramIndex, drawn);
    }
    const int track = form->ProgramOrder[drawn];
    EXPECT_EQ(plays(), QStringList({entry(track), entry(track), entry(track), entry(track)}));
}

TEST_F(Program, ShuffleDrawsEveryEntryAndRepeatsSomeAtOnce)
{
    form->SetShuffle(true);
    applyProgram({1, 2, 3, 4});
    form->play1MouseUp(L, 0, 0);
    std::set<uint16_t> seen;
    int repeatedAtOnce = 0;
    uint16_t last = form->ProgramIndex;
    for (int advance = 0; advance < 40; ++advance) {
        clock.now += 1;
        runToEntryEnd();
        ASSERT_LT(form->ProgramIndex, 4);
        seen.insert(form->ProgramIndex);
        repeatedAtOnce += form->ProgramIndex == last ? 1 : 0;
        last = form->ProgramIndex;
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_GT(repeatedAtOnce, 0);
}

TEST_F(Program, RepeatCdHasNoEffectOnAProgram)
{
    applyProgram({5});
    form->play1MouseUp(L, 0, 0);
    run(67500);
    poll();
    form->play1MouseUp(L, 0, 0); // a pause within 1000 ms of DiscLength
    mainThread.pump();
    EXPECT_EQ(plays(), QStringList({entry(5)}));
    EXPECT_EQ(form->PlayState, 2);
}

class Ams : public Program
{
protected:
    void SetUp() override
    {
        Program::SetUp();
        form->AMS2->Click();
        ASSERT_TRUE(form->AMS2->Checked);
    }

    // The end of the entry playing: the next one is prepared and the gap begins.
    void runIntoGap()
    {
        runToEntryEnd();
        ASSERT_TRUE(form->AMSTimer->Enabled());
        ASSERT_EQ(form->AMSTimer->Interval(), 4000);
        ASSERT_EQ(form->PlayState, 2);
    }
    void endGap()
    {
        run(4000);
        fire(*form->AMSTimer);
        mainThread.pump();
        EXPECT_FALSE(form->AMSTimer->Enabled());
    }
};

TEST_F(Ams, EntriesArePlayedWithASilentGapBetween)
{
    applyProgram({5, 2, 5});
    form->play1MouseUp(L, 0, 0);
    runIntoGap();
    // Meanwhile the display shows the start of the next entry.
    poll();
    EXPECT_EQ(form->Position, form->TrackStart(2));
    EXPECT_EQ(form->CurrentTrack, 2);
    EXPECT_EQ(plays(), QStringList({entry(5)}));
    endGap();
    EXPECT_EQ(plays(), QStringList({entry(5), entry(2)}));
    runIntoGap();
    endGap();
    runIntoGap();
    endGap();
    EXPECT_EQ(plays(), QStringList({entry(5), entry(2), entry(5), entry(5)}));
}

TEST_F(Ams, PlayDuringAGapStartsTheEntryAtOnceAndTheGapsEndStartsItAgain)
{
    applyProgram({5, 2, 5});
    form->play1MouseUp(L, 0, 0);
    runIntoGap();
    poll();
    form->play1MouseUp(L, 0, 0);
    EXPECT_EQ(plays(), QStringList({entry(5), entry(2)}));
    endGap();
    EXPECT_EQ(form->ProgramIndex, 1);
    EXPECT_EQ(plays(), QStringList({entry(5), entry(2), entry(2)}));
    runIntoGap();
    EXPECT_EQ(form->ProgramIndex, 2);
}

TEST_F(Ams, StopDuringAGapStillStartsThePreparedEntryWhenTheGapEnds)
{
    // Track 2 lies before the end of track 5, where the device stands during the gap: the
    // stop's notification must not be taken for the end of entry 2.
    applyProgram({5, 2, 5});
    form->play1MouseUp(L, 0, 0);
    runIntoGap();
    poll();
    form->stop1MouseUp(L, 0, 0);
    mainThread.pump();
    EXPECT_EQ(form->ProgramIndex, 1);
    endGap();
    EXPECT_EQ(plays(), QStringList({entry(5), entry(2)}));
}

// An entry that Play started inside a long gap and that ended inside it counts as played:
// the program goes on to the next entry, and the gap's end plays that one.
TEST_F(Ams, AnEntryPlayedAndEndedInsideAGapAdvancesTheProgram)
{
    form->AmsResolution = 60;
    applyProgram({5, 1, 3});
    form->play1MouseUp(L, 0, 0);
    runToEntryEnd();
    ASSERT_TRUE(form->AMSTimer->Enabled());
    ASSERT_EQ(form->ProgramIndex, 1);
    form->play1MouseUp(L, 0, 0); // entry 1, 30 s, inside the 60 s gap
    runToEntryEnd();
    EXPECT_EQ(form->ProgramIndex, 2);
    EXPECT_TRUE(form->AMSTimer->Enabled());
    run(30000);
    fire(*form->AMSTimer);
    mainThread.pump();
    EXPECT_EQ(plays(), QStringList({entry(5), entry(1), entry(3)}));
}

// A gap is over when its program or its disc is: nothing starts by itself when it would have
// ended.
TEST_F(Ams, AGapEndsWithTheProgramAndWithTheDisc)
{
    struct Case
    {
        const char *name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"deactivated", [&] { form->Deactivate1->Click(); }},
        {"the disc swapped",
         [&] {
             cd.removeDisc(kDrive);
             mainThread.pump();
             poll();
             cd.insertDisc(kDrive, sim::SimDisc::fromLengths({30000, 40000, 50000, 60000, 70000}));
             mainThread.pump();
             poll();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        applyProgram({2, 1});
        form->play1MouseUp(L, 0, 0);
        runIntoGap();
        c.end();
        EXPECT_FALSE(form->AMSTimer->Enabled());
        form->Deactivate1->Click();
        form->stop1MouseUp(L, 0, 0);
        mainThread.pump();
    }
}

TEST_F(Ams, SwitchingAmsOnRestartsARunningProgramAtItsFirstEntry)
{
    form->AMS2->Click();
    applyProgram({2, 3});
    form->play1MouseUp(L, 0, 0);
    runToEntryEnd();
    ASSERT_EQ(form->ProgramIndex, 1);
    form->AMS2->Click();
    EXPECT_EQ(form->ProgramIndex, 0);
    EXPECT_EQ(plays(), QStringList({entry(2), entry(3), entry(2)}));
    // Switched off, nothing restarts.
    form->AMS2->Click();
    EXPECT_EQ(plays().size(), 3);
}

TEST_F(Ams, WithoutAProgramTheDiscPlaysStraightThrough)
{
    form->Repeat1->Checked = false;
    form->play1MouseUp(L, 0, 0);
    run(250000);
    EXPECT_FALSE(form->AMSTimer->Enabled());
    EXPECT_EQ(plays(), QStringList({play(2000, 252000)}));
    EXPECT_EQ(form->PlayState, 2);
}

} // namespace
} // namespace quavelin::test
