/*
 * Runs the player from start-up to exit on a simulated drive and checks the track table, the
 * deferred start-up steps, the exit and the conversion of cell texts. A test builds a new form
 * with start() or startAndOpen(), calls its handlers directly, then compares the command log,
 * drive status, registry and dialogs. Those fakes belong to the fixture and outlive the form, so
 * tests that loop over exit cases must reset what they compare before the next exit.
 */
#include "player_fixture.h"

#include "components/QvThdtimer.h"
#include "ui/Convert.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace quavelin::test {
namespace {

class Lifecycle : public PlayerFixture
{
protected:
    Lifecycle()
    {
        cd.addDrive(QStringLiteral("/dev/sr0"));
        // The tracks lie end to end from 2000, so they start at 2000, 182000 and 422000 and the
        // disc ends at 622000. The literals in the tests below depend on these lengths.
        cd.insertDisc(QStringLiteral("/dev/sr0"),
                      sim::SimDisc::fromLengths({180000, 240000, 200000}));
        mainThread.pump();
    }
};

TEST_F(Lifecycle, TheTrackTableHoldsEveryTrackAndTheDiscLength)
{
    startAndOpen();
    form->FillTrackTable();
    // Cells are addressed as column, row: column 0 holds a track's start and column 1 its length.
    // The extra fourth row holds the sum of the lengths, 180000 + 240000 + 200000 = 620000,
    // whereas DiscEnd() includes the 2000 before track 1.
    ASSERT_EQ(form->sg1.RowCount(), 4);
    EXPECT_EQ(form->sg1.Cell(0, 0), "2000");
    EXPECT_EQ(form->sg1.Cell(1, 0), "180000");
    EXPECT_EQ(form->sg1.Cell(0, 2), "422000");
    EXPECT_EQ(form->sg1.Cell(1, 2), "200000");
    EXPECT_EQ(form->sg1.Cell(0, 3), "620000");
    EXPECT_EQ(form->sg1.Cell(1, 3), QString());
    EXPECT_EQ(form->DiscEnd(), 622000);
}

TEST_F(Lifecycle, TheFirstPollOpensTheDeviceInMilliseconds)
{
    start();
    form->FormActivate();
    EXPECT_TRUE(form->DisplayTimer->Enabled());
    EXPECT_EQ(form->DeviceState, 1);
    // Activation arms the timer but leaves DeviceState at 1. The tick is called by hand because
    // start() has muted the real ones.
    form->DisplayTimerTimer();
    EXPECT_EQ(form->DeviceState, 2);
    EXPECT_GT(form->CdDeviceId, 0);
    EXPECT_EQ(form->PlayState, 2);
    EXPECT_TRUE(cd.timeFormatIsMilliseconds(form->CdDeviceId));
}

TEST_F(Lifecycle, OnlyTheFirstActivationRunsTheDeferredSteps)
{
    start();
    form->FormActivate();
    EXPECT_FALSE(form->FirstActivation);
    EXPECT_TRUE(form->ScrollTimer->Enabled());
    // Both timers are switched off so that the second activation shows which of them it arms
    // again: the display timer, not the scroll timer.
    form->ScrollTimer->SetEnabled(false);
    form->DisplayTimer->SetEnabled(false);
    form->FormActivate();
    EXPECT_FALSE(form->ScrollTimer->Enabled());
    EXPECT_TRUE(form->DisplayTimer->Enabled());
}

TEST_F(Lifecycle, ExitAnswersDecideWhatTheDiscDoes)
{
    struct Case
    {
        const char *name;
        bool playing;
        bool program;
        MessageResult answer;
        bool closes;
        QStringList commandsAfterQuestion; // device commands of the exit
    };
    const Case cases[] = {
        {"stopped: no question", false, false, MessageResult::Ok, true, {"close"}},
        {"cancel keeps playing", true, false, MessageResult::Cancel, false, {}},
        {"no stops the disc", true, false, MessageResult::No, true, {"stop", "close"}},
        {"yes plays on as it was", true, false, MessageResult::Yes, true, {"close"}},
        {"yes ends a program at the disc end", true, true, MessageResult::Yes, true,
         {"play 182000 622000 notify", "close"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        // An empty registry per case keeps settings saved by an earlier case from satisfying the
        // check further down.
        registry = sim::FakeRegistry();
        startAndOpen();
        if (c.playing)
            playWholeDisc();
        if (c.program) {
            // With a program active, "Yes" sends one more play, from the start of track 2 at
            // 182000 to the disc's end at 622000, so the disc plays on after the form has gone.
            form->ProgramActive = true;
            form->CurrentTrack = 2;
        }
        dialogs.messages.clear();
        dialogs.answers = {c.answer};
        cd.clearCommandLog();

        EXPECT_EQ(form->FormClose(), c.closes);
        EXPECT_EQ(dialogs.messages.size(), c.playing ? 1u : 0u);
        if (c.playing) {
            EXPECT_EQ(dialogs.messages[0].text, "Continue to play CD ?");
            EXPECT_EQ(dialogs.messages[0].caption, "Quavelin");
            EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNoCancel);
            EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Question);
        }
        EXPECT_EQ(cd.commandLog(), c.commandsAfterQuestion);
        // Settings are written on every attempt to close, a cancelled one included.
        EXPECT_TRUE(registry.read(kSettingsKey, QStringLiteral("Track Format")));
        // Yes and Cancel leave the disc playing; closing the device does not stop it.
        const bool playsOn = c.answer == MessageResult::Yes || c.answer == MessageResult::Cancel;
        EXPECT_EQ(cd.driveStatus(QStringLiteral("/dev/sr0"), CdStatusItem::Mode),
                  uint32_t(playsOn ? CdMode::Playing : CdMode::Stopped));
    }
}

TEST_F(Lifecycle, ASignalClosesWithoutTheQuestionAndStopsTheDisc)
{
    struct Case
    {
        const char *name;
        bool playing;
        bool duringTheQuestion; // the signal comes while "Continue to play CD ?" is open
        QStringList commands; // device commands of the exit
    };
    const Case cases[] = {
        {"stopped", false, false, {"close"}},
        {"playing", true, false, {"stop", "close"}},
        {"while the question is open", true, true, {"stop", "close"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        registry = sim::FakeRegistry();
        startAndOpen();
        if (c.playing)
            playWholeDisc();
        dialogs.messages.clear();
        cd.clearCommandLog();
        form->Left = 77;

        if (c.duringTheQuestion) {
            dialogs.answers = {MessageResult::Yes};
            // The hook runs while FormClose() waits for its answer, so the exit is already
            // complete when "Yes" comes back. "Yes" alone would leave the disc playing; the
            // expected stop shows that the signal's exit wins, and the single "close" that the
            // device is not closed twice.
            dialogs.duringModal = [this] { form->CloseWithoutQuestion(); };
            EXPECT_TRUE(form->FormClose());
            dialogs.duringModal = nullptr;
        } else {
            form->CloseWithoutQuestion();
            EXPECT_TRUE(dialogs.messages.empty());
        }
        form->CloseWithoutQuestion(); // a second signal changes nothing
        EXPECT_TRUE(form->Closed);
        EXPECT_EQ(cd.commandLog(), c.commands);
        EXPECT_EQ(registry.read(kSettingsKey, QStringLiteral("xPos")), RegistryValue(77u));
        EXPECT_EQ(cd.driveStatus(QStringLiteral("/dev/sr0"), CdStatusItem::Mode),
                  uint32_t(CdMode::Stopped));
    }
}

// A threaded timer's tick that was handed over just before the timer goes runs while it goes.
// Its handler reaches its own timer and the others through the form's pointers, so closing
// and destroying the form must survive it. Each case runs in a child process: a handler that
// meets a pointer already let go ends it with a signal.
TEST_F(Lifecycle, ATickDueWhileTheFormGoesRunsSafely)
{
    // In this style the child starts the test program afresh and runs this test up to its own
    // EXPECT_EXIT, instead of carrying on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char *name;
        // Brings the player to where the tick falls due and returns the timer that ticks.
        std::function<TQvThreadedTimer &()> arm;
    };
    // The timers are looked up inside the lambdas because start() replaces the form, and its
    // timers with it, before arm() is called.
    const Case cases[] = {
        {"the first poll opens the device",
         [&]() -> TQvThreadedTimer & { return *form->DisplayTimer; }},
        {"an AMS gap ends", [&]() -> TQvThreadedTimer & { return *form->AMSTimer; }},
        {"a loop restarts",
         [&]() -> TQvThreadedTimer & {
             form->SetLoopActive(true);
             return *form->LoopTimer;
         }},
        {"a held fast forward steps",
         [&]() -> TQvThreadedTimer & {
             // Seeking needs an open device and a running play, so the first poll is fired by hand
             // before the button goes down.
             fire(*form->DisplayTimer);
             mainThread.pump();
             playWholeDisc();
             form->forward1MouseDown(MouseButton::Left, 0, 0);
             return *form->SeekTimer;
         }},
    };
    const std::pair<const char *, bool> ends[] = {{"closed", true}, {"destroyed", false}};
    for (const Case &c : cases)
        for (const auto &[how, closes] : ends) {
            SCOPED_TRACE(std::string(c.name) + ", then the form is " + how);
            // The queue is pumped empty first, so that anything pending afterwards is the new
            // tick. The wait must not pump, or the tick would run before the form goes. Exit code
            // 2 means that no tick came within about 5000 sleeps of 1 ms, 3 that the form refused
            // to close, and 0 that the tick was survived.
            EXPECT_EXIT(
                {
                    start();
                    form->FormActivate();
                    TQvThreadedTimer &timer = c.arm();
                    mainThread.pump();
                    // The real handler, due at once: the worker hands the tick over and waits.
                    timer.OnTimer = mutedHandlers.at(&timer);
                    timer.SetEnabled(false);
                    timer.SetInterval(1);
                    timer.SetEnabled(true);
                    for (int waited = 0; !mainThread.hasPending() && waited < 5000; ++waited)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    if (!mainThread.hasPending())
                        std::_Exit(2);
                    dialogs.answers = {MessageResult::Yes};
                    if (closes && !form->FormClose())
                        std::_Exit(3);
                    form.reset();
                    std::_Exit(0);
                },
                ::testing::ExitedWithCode(0), "");
        }
}

TEST_F(Lifecycle, ClosingWhileALoopRunsEndsItsTimer)
{
    startAndOpen();
    playWholeDisc();
    form->SetLoopActive(true);
    // Without a running loop the last check would pass for nothing. That check also accepts a
    // timer that closing has already let go.
    ASSERT_TRUE(form->LoopTimer->Enabled());
    dialogs.answers = {MessageResult::Yes};
    ASSERT_TRUE(form->FormClose());
    // The disc plays on to its end after "Yes": no loop restart may pull it back to A.
    EXPECT_TRUE(!form->LoopTimer || !form->LoopTimer->Enabled());
}

TEST_F(Lifecycle, AnErrorInAHandlerIsShownAndTheHandlerEnds)
{
    startAndOpen();
    form->sg1.SetRowCount(2);
    // TrackStart(1) reads its number from this cell. The failed conversion leaves the lambda by an
    // exception, which Guarded() turns into one error dialog instead of passing it on.
    form->sg1.SetCell(0, 0, QStringLiteral("12a"));
    bool reachedTheEnd = false;
    form->Guarded([&] {
        (void)form->TrackStart(1);
        reachedTheEnd = true;
    });
    EXPECT_FALSE(reachedTheEnd);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0], "'12a' is not a valid integer value");
}

TEST_F(Lifecycle, NumbersInCellsConvertAsTheGridHoldsThem)
{
    struct Case
    {
        QString text;
        std::optional<int> value;
    };
    // An empty value means that the conversion must throw. A leading blank is accepted, a fraction
    // is not, and 2147483648 is one more than a 32-bit int can hold.
    const Case cases[] = {
        {"0", 0}, {"620000", 620000}, {"-5", -5}, {" 12", 12}, {"", {}}, {"1.5", {}},
        {"x", {}}, {"2147483648", {}},
    };
    for (const Case &c : cases) {
        if (c.value) {
            EXPECT_EQ(StrToInt(c.text), *c.value) << c.text.toStdString();
        } else {
            EXPECT_THROW((void)StrToInt(c.text), ConvertError) << c.text.toStdString();
        }
    }
}

} // namespace
} // namespace quavelin::test
