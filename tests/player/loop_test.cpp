#include "player_fixture.h"
#include "ui/Convert.h"

#include <functional>
#include <limits>

namespace quavelin::test {
namespace {

constexpr auto L = MouseButton::Left;
constexpr auto R = MouseButton::Right;

// Three tracks of 100000 ms from 2000; the disc ends at 302000.
class Loop : public DiscFixture
{
protected:
    static constexpr int32_t kDiscEnd = 302000;

    void SetUp() override { startWithDisc({100000, 100000, 100000}); }

    void setPreset(int row, int32_t a, int32_t b)
    {
        form->prest.SetCell(0, row, QString::number(a));
        form->prest.SetCell(1, row, QString::number(b));
    }
    [[nodiscard]] QString b(int row = 0) const { return form->prest.Cell(1, row); }
};

TEST_F(Loop, TheLoopRestartsAtAAfterEachLengthAsItIsHalvedAndDoubled)
{
    setPreset(0, 60000, 64000);
    form->play1MouseUp(L, 0, 0);
    cd.clearCommandLog();
    form->loop1MouseUp(L, 0, 0);
    EXPECT_TRUE(form->LoopActive);
    EXPECT_TRUE(form->LoopTimer->Enabled());
    EXPECT_EQ(form->InfoMode, 40);
    EXPECT_EQ(plays(), QStringList({play(60000, kDiscEnd)}));

    // Each edit takes effect at the next restart; between restarts the play runs on from A.
    struct Step
    {
        const char *edit;
        std::function<void()> apply;
        const char *b;
        int period;
    };
    const Step steps[] = {
        {"none", [] {}, "64000", 4000},
        {"halve", [&] { form->div1Click(); }, "62000", 2000},
        {"halve again", [&] { form->div1Click(); }, "61000", 1000},
        {"double", [&] { form->mul1Click(); }, "62000", 2000},
    };
    int waited = 4000;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.edit);
        s.apply();
        EXPECT_EQ(b(), s.b);
        ASSERT_EQ(form->LoopTimer->Interval(), waited);
        run(waited - 1);
        poll();
        EXPECT_EQ(form->Position, 60000 + waited - 1);
        run(1);
        cd.clearCommandLog();
        fire(*form->LoopTimer);
        EXPECT_EQ(plays(), QStringList({play(60000, kDiscEnd)}));
        EXPECT_EQ(form->LoopTimer->Interval(), s.period);
        waited = s.period;
    }
    EXPECT_EQ(desktop.beepCount, 1);
    mainThread.pump();
    EXPECT_EQ(form->PlayState, 1); // the replaced plays' notifications change nothing
}

TEST_F(Loop, ALoopLongerThanTheTimersIntervalRestartsAfterItsFullLength)
{
    struct Case
    {
        int32_t length;
        std::vector<int> waits;
    };
    const Case cases[] = {
        {65535, {65535}},
        {65536, {65535, 1}},
        {100000, {65535, 34465}},
        {200000, {65535, 65535, 65535, 3395}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        setPreset(0, 2000, 2000 + c.length);
        form->loop1MouseUp(L, 0, 0);
        for (int round = 0; round < 2; ++round) {
            std::vector<int> waits;
            cd.clearCommandLog();
            while (plays().isEmpty() && waits.size() < 10) {
                waits.push_back(form->LoopTimer->Interval());
                run(waits.back());
                fire(*form->LoopTimer);
            }
            EXPECT_EQ(waits, c.waits);
            EXPECT_EQ(plays(), QStringList({play(2000, kDiscEnd)}));
        }
        form->stop1MouseUp(L, 0, 0);
        mainThread.pump();
    }
}

TEST_F(Loop, ALengthOfZeroOrLessKeepsThePeriodTheTimerHad)
{
    // No loop ran yet: the timer's first interval, 1000 ms.
    setPreset(0, 5000, 4000);
    form->loop1MouseUp(L, 0, 0);
    EXPECT_EQ(form->LoopTimer->Interval(), 1000);
    fire(*form->LoopTimer);
    EXPECT_EQ(plays(), QStringList({play(5000, kDiscEnd), play(5000, kDiscEnd)}));
    EXPECT_EQ(form->LoopTimer->Interval(), 1000);

    // After a loop of 3000 ms, and after a long one, a stretch of nothing keeps that period.
    for (const int32_t earlier : {3000, 100000}) {
        SCOPED_TRACE(earlier);
        form->stop1MouseUp(L, 0, 0);
        setPreset(1, 10000, 10000 + earlier);
        form->prest.SetRow(1);
        form->loop1MouseUp(L, 0, 0);
        form->stop1MouseUp(L, 0, 0);
        form->prest.SetRow(0);
        form->loop1MouseUp(L, 0, 0);
        cd.clearCommandLog();
        int waited = 0;
        while (plays().isEmpty() && waited < 1000000) {
            waited += form->LoopTimer->Interval();
            fire(*form->LoopTimer);
        }
        EXPECT_EQ(waited, earlier);
    }
}

TEST_F(Loop, TheRightButtonPlaysThePresetOnceToBOrToTheDiscsEnd)
{
    setPreset(0, 60000, 64000);
    for (const bool loopPlay : {true, false}) {
        SCOPED_TRACE(loopPlay);
        form->SetLoopPlay(loopPlay);
        cd.clearCommandLog();
        form->loop1MouseUp(R, 0, 0);
        EXPECT_EQ(plays(), QStringList({play(60000, loopPlay ? kDiscEnd : 64000, false)}));
        EXPECT_EQ(form->PlayState, 1);
        EXPECT_FALSE(form->LoopActive);
        EXPECT_EQ(form->PlayParams.dwTo, kDiscEnd);
    }
    // The play ends at B without a notification; the player still counts as playing until
    // play asks the device, and then one press resumes: from A, on to the disc's end.
    run(4000);
    poll();
    EXPECT_EQ(form->Position, 64000);
    cd.clearCommandLog();
    form->play1MouseUp(L, 0, 0);
    EXPECT_EQ(plays(), QStringList({play(60000, kDiscEnd)}));
    EXPECT_EQ(form->PlayState, 1);
    EXPECT_EQ(cd.driveStatus(kDrive, CdStatusItem::Mode), uint32_t(CdMode::Playing));
}

// A loop is over when its disc goes: the next disc never starts at A by itself.
TEST_F(Loop, ALoopEndsWhenTheDiscGoes)
{
    setPreset(0, 60000, 64000);
    form->loop1MouseUp(L, 0, 0);
    ASSERT_TRUE(form->LoopActive);
    cd.removeDisc(kDrive);
    mainThread.pump();
    poll();
    EXPECT_FALSE(form->LoopActive);
    EXPECT_FALSE(form->LoopTimer->Enabled());

    cd.insertDisc(kDrive, sim::SimDisc::fromLengths({100000, 100000}));
    mainThread.pump();
    poll();
    cd.clearCommandLog();
    fire(*form->LoopTimer); // a tick already on its way
    run(4000);
    EXPECT_TRUE(plays().isEmpty());
    EXPECT_EQ(cd.driveStatus(kDrive, CdStatusItem::Mode), uint32_t(CdMode::Stopped));
}

TEST_F(Loop, PlayEndsTheLoopAndLetsTheStretchPlayOn)
{
    setPreset(0, 60000, 64000);
    form->PlayParams.dwTo = 70000;
    form->loop1MouseUp(L, 0, 0);
    cd.clearCommandLog();
    form->play1MouseUp(L, 0, 0);
    EXPECT_TRUE(cd.commandLog().isEmpty());
    EXPECT_FALSE(form->LoopActive);
    EXPECT_FALSE(form->LoopTimer->Enabled());
    EXPECT_EQ(form->PlayState, 1);
    // A tick that was already on its way does nothing.
    fire(*form->LoopTimer);
    EXPECT_TRUE(cd.commandLog().isEmpty());
}

TEST_F(Loop, TheLoopButtonNeedsADiscAndNoProgramOrRunningLoop)
{
    setPreset(2, 60000, 64000);
    form->prest.SetRow(2);
    applyProgram({1});
    cd.clearCommandLog();
    form->loop1MouseUp(L, 0, 0);
    form->loop1MouseUp(R, 0, 0);
    EXPECT_EQ(form->InfoMode, 42); // the info bar still moves to the preset
    EXPECT_TRUE(cd.commandLog().isEmpty());
    EXPECT_FALSE(form->LoopActive);

    form->Deactivate1Click();
    form->loop1MouseUp(L, 0, 0);
    ASSERT_TRUE(form->LoopActive);
    cd.clearCommandLog();
    form->loop1MouseUp(L, 0, 0);
    EXPECT_TRUE(cd.commandLog().isEmpty());

    cd.removeDisc(kDrive);
    mainThread.pump();
    form->SetLoopActive(false);
    form->loop1MouseUp(L, 0, 0);
    EXPECT_FALSE(form->LoopActive);
}

TEST_F(Loop, HalvingAndDoublingMoveBAndTheDiscsEndBoundsADoubling)
{
    struct Case
    {
        int32_t a;
        int32_t b;
        const char *halved;
        const char *doubled;
    };
    const Case cases[] = {
        {60000, 64000, "62000", "68000"},        {0, 3, "1", "6"}, {5000, 4000, "4500", "3000"},
        {200000, 260000, "230000", "302000"}, // past the disc's end
        {0, 2000000000, "1000000000", "302000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.b);
        setPreset(0, c.a, c.b);
        form->div1Click();
        EXPECT_EQ(b(), c.halved);
        setPreset(0, c.a, c.b);
        form->mul1Click();
        EXPECT_EQ(b(), c.doubled);
    }
}

// Twenty doublings of a short loop stay on the disc, and every poll, loop restart and preset
// file reads the cell back as a number.
TEST_F(Loop, RepeatedDoublingsKeepANumberThatReadsBack)
{
    setPreset(0, 0, 4000);
    form->loop1MouseUp(L, 0, 0);
    for (int i = 0; i < 20; ++i)
        form->mul1Click();
    EXPECT_EQ(b(), QString::number(kDiscEnd));
    EXPECT_EQ(form->prest.IntCell(1, 0), kDiscEnd);
    poll();
    run(4000);
    fire(*form->LoopTimer);
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.value(0).toStdString();
    EXPECT_EQ(form->LoopLength, kDiscEnd);

    // Without a disc there is no end to bound it, but it still holds a position.
    form->SetLoopActive(false);
    cd.removeDisc(kDrive);
    mainThread.pump();
    poll();
    ASSERT_TRUE(form->DiscUnread);
    setPreset(0, 0, 2000000000);
    form->mul1Click();
    EXPECT_EQ(form->prest.IntCell(1, 0), std::numeric_limits<int32_t>::max());
}

} // namespace
} // namespace quavelin::test
