#include "components/QvThdtimer.h"
#include "platform/sim/FakeMainThread.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

// These tests run in real time on a shared, noisy machine. A tick never comes before it is due,
// so lower bounds are tight; it may come late by any amount, so upper bounds are generous and are
// only used where they tell two behaviours apart.

namespace quavelin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The test's clock readings and the worker's may differ by this much.
constexpr double Granularity = 2.0;
// How late a tick may come on a busy machine.
constexpr double Lateness = 250.0;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

class ThreadedTimerTest : public ::testing::Test
{
public:
    // Declared in this order so that the timer goes first: its destructor may still run a tick.
    sim::FakeMainThread mainThread; // the test's own thread is the main thread
    std::vector<Clock::time_point> ticks; // when each handler of `timer` started
    int handedOverDuringHandler = 0; // see handlerTaking
    std::unique_ptr<TQvThreadedTimer> timer = std::make_unique<TQvThreadedTimer>(mainThread);

    void SetUp() override { timer->OnTimer = recorder(ticks); }

    static std::function<void(TQvThreadedTimer *)> recorder(std::vector<Clock::time_point> &into)
    {
        return [&into](TQvThreadedTimer *) { into.push_back(Clock::now()); };
    }

    // A handler that records its start and then runs for `duration`. When a tick has been handed
    // over by the time it returns, it counts that and stops the timer, so that a worker that does
    // not wait for the handler shows as a failure instead of flooding the main thread.
    std::function<void(TQvThreadedTimer *)> handlerTaking(milliseconds duration)
    {
        return [this, duration](TQvThreadedTimer *sender) {
            ticks.push_back(Clock::now());
            std::this_thread::sleep_for(duration);
            if (mainThread.hasPending()) {
                ++handedOverDuringHandler;
                sender->SetEnabled(false);
            }
        };
    }

    // Sets the interval and enables; returns when the enabling happened.
    Clock::time_point enable(int interval)
    {
        timer->SetInterval(interval);
        const auto now = Clock::now();
        timer->SetEnabled(true);
        return now;
    }

    // Serves the main thread until `count` ticks have come in all.
    bool runUntilTicks(std::size_t count, milliseconds timeout = 3s)
    {
        return mainThread.runUntil([&] { return ticks.size() >= count; }, timeout);
    }

    // Without serving the main thread: waits until the worker has handed a tick over.
    bool waitForHandOver(milliseconds timeout = 2s)
    {
        const auto end = Clock::now() + timeout;
        while (!mainThread.hasPending()) {
            if (Clock::now() >= end)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
};

// --- Properties ---

TEST_F(ThreadedTimerTest, StartsDisabledWithIntervalOf1000AndNormalPriority)
{
    EXPECT_FALSE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 1000);
    EXPECT_EQ(timer->ThreadPriority(), tpNormal);
    EXPECT_EQ(timer->TimerThread->OwnerTimer, timer.get());

    timer->SetInterval(20);
    mainThread.runFor(150ms);
    EXPECT_TRUE(ticks.empty()) << "a timer that was never enabled ticked";
}

TEST_F(ThreadedTimerTest, IntervalHoldsSixteenBitsOfMilliseconds)
{
    struct Case
    {
        const char *name;
        int written;
        int read;
    };
    const Case cases[] = {
        {"zero", 0, 0},
        {"one", 1, 1},
        {"largest", 65535, 65535},
        {"one too large is clamped", 65536, 65535},
        {"far too large is clamped", 1000000, 65535},
        {"negative is clamped", -1, 0},
    };
    for (const Case &c : cases) {
        timer->SetInterval(c.written);
        EXPECT_EQ(timer->Interval(), c.read) << c.name;
    }
}

TEST_F(ThreadedTimerTest, FireTimerPassesTheTimerAsSenderAndToleratesNoHandler)
{
    TQvThreadedTimer *sender = nullptr;
    timer->OnTimer = [&sender](TQvThreadedTimer *t) { sender = t; };
    timer->FireTimer();
    EXPECT_EQ(sender, timer.get());

    timer->OnTimer = nullptr;
    timer->FireTimer();
}

// --- Enabling, disabling and the phase ---

TEST_F(ThreadedTimerTest, FirstTickComesOneFullIntervalAfterEnabling)
{
    const auto enabled = enable(150);
    ASSERT_TRUE(runUntilTicks(3));

    EXPECT_GE(msBetween(enabled, ticks[0]), 150 - Granularity);
    EXPECT_LE(msBetween(enabled, ticks[0]), 150 + Lateness);
    for (std::size_t i = 1; i < ticks.size(); ++i)
        EXPECT_GE(msBetween(ticks[i - 1], ticks[i]), 150 - Granularity) << "tick " << i;
}

TEST_F(ThreadedTimerTest, EnablingAnEnabledTimerKeepsItsPhase)
{
    const auto enabled = enable(600);
    mainThread.runFor(300ms);
    const auto enabledAgain = Clock::now();
    timer->SetEnabled(true);
    ASSERT_TRUE(runUntilTicks(1));

    EXPECT_GE(msBetween(enabled, ticks[0]), 600 - Granularity);
    EXPECT_LT(msBetween(enabledAgain, ticks[0]), 600 - Granularity)
        << "the second enabling restarted the period";
}

TEST_F(ThreadedTimerTest, DisablingInTheMiddleOfAWaitStopsTheTicks)
{
    enable(200);
    mainThread.runFor(100ms);
    timer->SetEnabled(false);
    timer->SetEnabled(false);
    mainThread.runFor(400ms);

    EXPECT_FALSE(timer->Enabled());
    EXPECT_TRUE(ticks.empty());
}

TEST_F(ThreadedTimerTest, EnablingAgainWaitsAFullIntervalNotTheRestOfTheOldOne)
{
    enable(300);
    mainThread.runFor(200ms);
    timer->SetEnabled(false);
    const auto enabledAgain = Clock::now();
    timer->SetEnabled(true);
    ASSERT_TRUE(runUntilTicks(1));

    EXPECT_GE(msBetween(enabledAgain, ticks[0]), 300 - Granularity);
}

TEST_F(ThreadedTimerTest, DisablingDoesNotWithdrawATickAlreadyHandedOver)
{
    enable(100);
    ASSERT_TRUE(waitForHandOver());
    timer->SetEnabled(false);
    mainThread.runFor(400ms);

    EXPECT_EQ(ticks.size(), 1u) << "the handed-over tick runs once, and no other follows";
}

TEST_F(ThreadedTimerTest, EnablingWithZeroIntervalGivesNoTicksUntilDisabledAndEnabledAgain)
{
    enable(0);
    EXPECT_TRUE(timer->Enabled());
    mainThread.runFor(150ms);
    EXPECT_TRUE(ticks.empty()) << "enabled with Interval 0";

    timer->SetInterval(100);
    mainThread.runFor(250ms);
    EXPECT_TRUE(ticks.empty()) << "a new Interval alone does not start the timer";

    timer->SetEnabled(false);
    const auto enabledAgain = Clock::now();
    timer->SetEnabled(true);
    ASSERT_TRUE(runUntilTicks(1));
    EXPECT_GE(msBetween(enabledAgain, ticks[0]), 100 - Granularity);
}

// --- Interval changes and slow handlers ---

TEST_F(ThreadedTimerTest, ZeroIntervalWhileRunningTicksBackToBackEachAfterTheHandlerReturned)
{
    timer->OnTimer = handlerTaking(5ms);
    enable(100);
    ASSERT_TRUE(runUntilTicks(1));
    timer->SetInterval(0);
    const std::size_t before = ticks.size();
    mainThread.runFor(300ms);

    EXPECT_EQ(handedOverDuringHandler, 0) << "a tick was handed over before the handler returned";
    EXPECT_GE(ticks.size() - before, 10u) << "ticks did not come back to back";
}

TEST_F(ThreadedTimerTest, LoweringTheIntervalTakesEffectAfterTheWaitInProgress)
{
    enable(600);
    ASSERT_TRUE(runUntilTicks(1));
    mainThread.runFor(50ms); // the worker has started its next wait
    timer->SetInterval(150);
    ASSERT_TRUE(runUntilTicks(3));

    EXPECT_GE(msBetween(ticks[0], ticks[1]), 600 - Granularity) << "the wait in progress shrank";
    EXPECT_GE(msBetween(ticks[1], ticks[2]), 150 - Granularity);
    EXPECT_LT(msBetween(ticks[1], ticks[2]), 150 + Lateness) << "the new Interval was not used";
}

TEST_F(ThreadedTimerTest, SlowHandlerStretchesThePeriodInsteadOfPilingUpTicks)
{
    timer->OnTimer = handlerTaking(200ms);
    enable(100);
    const bool ticked = runUntilTicks(3, 5s);
    EXPECT_EQ(handedOverDuringHandler, 0) << "a tick was handed over before the handler returned";
    ASSERT_TRUE(ticked);

    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_GE(msBetween(ticks[i - 1], ticks[i]), 300 - Granularity) << "tick " << i;
        EXPECT_LT(msBetween(ticks[i - 1], ticks[i]), 300 + Lateness) << "tick " << i;
    }
}

// --- Handlers that change timers ---

TEST_F(ThreadedTimerTest, HandlerCanDisableItsOwnTimerAndEnablingResumesIt)
{
    timer->OnTimer = [this](TQvThreadedTimer *sender) {
        ticks.push_back(Clock::now());
        sender->SetEnabled(false);
    };
    enable(100);
    mainThread.runFor(500ms);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_FALSE(timer->Enabled());

    const auto enabledAgain = Clock::now();
    timer->SetEnabled(true);
    ASSERT_TRUE(runUntilTicks(2));
    EXPECT_GE(msBetween(enabledAgain, ticks[1]), 100 - Granularity);
}

// In the two tests below, each timer is declared after everything its handler uses, as its
// destructor may still run a tick.

TEST_F(ThreadedTimerTest, HandlerCanStartAnotherTimerWithANewInterval)
{
    std::vector<Clock::time_point> otherTicks;
    TQvThreadedTimer other(mainThread);
    other.OnTimer = recorder(otherTicks);
    TQvThreadedTimer starter(mainThread);
    starter.OnTimer = [&](TQvThreadedTimer *sender) {
        ticks.push_back(Clock::now());
        sender->SetEnabled(false);
        other.SetInterval(150);
        other.SetEnabled(true);
    };
    starter.SetInterval(100);
    starter.SetEnabled(true);
    ASSERT_TRUE(mainThread.runUntil([&] { return otherTicks.size() >= 2; }, 3s));

    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_GE(msBetween(ticks[0], otherTicks[0]), 150 - Granularity);
    EXPECT_GE(msBetween(otherTicks[0], otherTicks[1]), 150 - Granularity);
}

TEST_F(ThreadedTimerTest, HandlerInAModalLoopHoldsBackOnlyItsOwnTimer)
{
    std::vector<Clock::time_point> otherTicks;
    TQvThreadedTimer other(mainThread);
    other.OnTimer = recorder(otherTicks);
    std::size_t otherTicksInModalLoop = 0;
    Clock::time_point modalLoopEnded;
    TQvThreadedTimer modal(mainThread);
    modal.OnTimer = [&](TQvThreadedTimer *) {
        ticks.push_back(Clock::now());
        if (ticks.size() > 1)
            return;
        const std::size_t before = otherTicks.size();
        mainThread.runFor(500ms); // a message box, say
        otherTicksInModalLoop = otherTicks.size() - before;
        modalLoopEnded = Clock::now();
    };
    modal.SetInterval(100);
    modal.SetEnabled(true);
    other.SetInterval(100);
    other.SetEnabled(true);
    ASSERT_TRUE(runUntilTicks(2));

    EXPECT_GE(otherTicksInModalLoop, 2u) << "another timer's ticks waited for the modal loop";
    EXPECT_GE(msBetween(modalLoopEnded, ticks[1]), 100 - Granularity)
        << "the timer ticked again before its handler returned";
}

// --- Destruction ---

struct DestroyCase
{
    const char *name;
    void (*arrange)(ThreadedTimerTest &);
    std::size_t ticksDuringDestruction; // a tick already handed over runs once more
    // Ticking back to back, a tick may or may not be handed over at the moment of destruction.
    std::size_t maybeOneMore = 0;
};

// Names a row in failure messages; GoogleTest looks the function up by this name.
void PrintTo(const DestroyCase &c, std::ostream *os) // NOLINT(readability-identifier-naming)
{
    *os << c.name;
}

class ThreadedTimerDestroyTest : public ThreadedTimerTest,
                                 public ::testing::WithParamInterface<DestroyCase>
{
};

const DestroyCase destroyCases[] = {
    {"NeverEnabled", [](ThreadedTimerTest &) {}, 0},
    {"InTheMiddleOfALongWait",
     [](ThreadedTimerTest &t) {
         t.enable(60000);
         t.mainThread.runFor(50ms);
     },
     0},
    {"PausedAfterTicking",
     [](ThreadedTimerTest &t) {
         t.enable(100);
         ASSERT_TRUE(t.runUntilTicks(1));
         t.timer->SetEnabled(false);
     },
     0},
    {"EnabledWithZeroInterval", [](ThreadedTimerTest &t) { t.enable(0); }, 0},
    {"TickingBackToBack",
     [](ThreadedTimerTest &t) {
         t.enable(50);
         ASSERT_TRUE(t.runUntilTicks(1));
         t.timer->SetInterval(0);
         ASSERT_TRUE(t.runUntilTicks(5));
     },
     0, 1},
    {"WithATickHandedOverButNotYetRun",
     [](ThreadedTimerTest &t) {
         t.enable(50);
         ASSERT_TRUE(t.waitForHandOver());
     },
     1},
    {"PausedWithATickHandedOverButNotYetRun",
     [](ThreadedTimerTest &t) {
         t.enable(50);
         ASSERT_TRUE(t.waitForHandOver());
         t.timer->SetEnabled(false);
     },
     1},
};

TEST_P(ThreadedTimerDestroyTest, ReturnsPromptlyAndStartsNoNewTick)
{
    GetParam().arrange(*this);
    const std::size_t before = ticks.size();
    const auto start = Clock::now();
    timer.reset();

    // A worker that waited out its interval or locked against the main thread would show here.
    EXPECT_LT(msBetween(start, Clock::now()), 1000.0);
    const std::size_t during = ticks.size() - before;
    EXPECT_GE(during, GetParam().ticksDuringDestruction);
    EXPECT_LE(during, GetParam().ticksDuringDestruction + GetParam().maybeOneMore);
    EXPECT_FALSE(mainThread.hasPending()) << "the waker is still raised for a destroyed timer";
    mainThread.runFor(150ms);
    EXPECT_EQ(ticks.size() - before, during);
}

INSTANTIATE_TEST_SUITE_P(EveryWorkerState, ThreadedTimerDestroyTest,
                         ::testing::ValuesIn(destroyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A handler may destroy the timer that called it. After that it touches nothing it captured, as
// those captures went with the timer.
TEST_F(ThreadedTimerTest, HandlerCanDestroyItsOwnTimer)
{
    struct Case
    {
        const char *name;
        void (*handler)(ThreadedTimerTest &self, TQvThreadedTimer *sender);
    };
    const Case cases[] = {
        {"while running", [](ThreadedTimerTest &self, TQvThreadedTimer *) { self.timer.reset(); }},
        {"after disabling itself",
         [](ThreadedTimerTest &self, TQvThreadedTimer *sender) {
             sender->SetEnabled(false);
             self.timer.reset();
         }},
        {"from a modal loop inside the handler",
         [](ThreadedTimerTest &self, TQvThreadedTimer *) {
             self.mainThread.post([&self] { self.timer.reset(); });
             self.mainThread.runFor(100ms);
         }},
    };
    for (const Case &c : cases) {
        timer = std::make_unique<TQvThreadedTimer>(mainThread);
        int handlerRuns = 0;
        timer->OnTimer = [this, &handlerRuns, handler = c.handler](TQvThreadedTimer *sender) {
            ThreadedTimerTest &self = *this;
            ++handlerRuns;
            handler(self, sender);
        };
        enable(50);

        EXPECT_TRUE(mainThread.runUntil([this] { return !timer; }, 2s)) << c.name;
        mainThread.runFor(150ms);
        EXPECT_EQ(handlerRuns, 1) << c.name;
        timer.reset(); // had the handler failed to, before `handlerRuns` goes
    }
}

} // namespace
} // namespace quavelin
