#include "platform/qt/QtTimers.h"
#include "qt/EventLoopSpin.h"

#include <gtest/gtest.h>
#include <thread>

namespace quavelin {
namespace {

using test::spinFor;
using test::spinUntil;

std::unique_ptr<QtTimer> newTimer()
{
    QtTimers timers;
    std::unique_ptr<PlatformTimer> timer = timers.createTimer();
    return std::unique_ptr<QtTimer>(static_cast<QtTimer *>(timer.release()));
}

TEST(QtTimer, StartsDisabledAtOneSecond)
{
    const auto timer = newTimer();
    EXPECT_FALSE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 1000);
    EXPECT_EQ(timer->remainingMs(), -1);
}

TEST(QtTimer, TicksWhileEnabledAndStopsWhenDisabled)
{
    const auto timer = newTimer();
    int ticks = 0;
    timer->OnTimer = [&] { ++ticks; };
    timer->SetInterval(10);
    timer->SetEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return ticks >= 3; }));

    timer->SetEnabled(false);
    const int stoppedAt = ticks;
    spinFor(60);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST(QtTimer, IntervalZeroStopsTheTicksOfAnEnabledTimer)
{
    const auto timer = newTimer();
    int ticks = 0;
    timer->OnTimer = [&] { ++ticks; };
    timer->SetInterval(10);
    timer->SetEnabled(true);
    timer->SetInterval(0);
    spinFor(60);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(timer->Enabled());

    timer->SetInterval(10);
    EXPECT_TRUE(spinUntil([&] { return ticks >= 1; }));
}

TEST(QtTimer, ChangesRestartThePeriodOnlyWhenTheyChangeSomething)
{
    struct Case
    {
        const char *name;
        std::function<void(PlatformTimer &)> change;
        int period; // of the timer after the change
        bool restarts;
    };
    const Case cases[] = {
        {"enabling an enabled timer", [](PlatformTimer &t) { t.SetEnabled(true); }, 1000, false},
        {"the same interval", [](PlatformTimer &t) { t.SetInterval(1000); }, 1000, false},
        {"a new interval", [](PlatformTimer &t) { t.SetInterval(800); }, 800, true},
        {"disabling and enabling",
         [](PlatformTimer &t) {
             t.SetEnabled(false);
             t.SetEnabled(true);
         },
         1000, true},
    };
    constexpr int elapsed = 150;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto timer = newTimer();
        timer->SetEnabled(true);
        // The main thread is busy; time goes on for the timer.
        std::this_thread::sleep_for(std::chrono::milliseconds(elapsed));
        c.change(*timer);
        EXPECT_EQ(timer->Interval(), c.period);
        if (c.restarts)
            EXPECT_GT(timer->remainingMs(), c.period - elapsed / 2);
        else
            EXPECT_LE(timer->remainingMs(), c.period - elapsed + 5);
    }
}

TEST(QtTimer, TickMissedWhileBusyComesOnceAndLate)
{
    const auto timer = newTimer();
    int ticks = 0;
    timer->OnTimer = [&] { ++ticks; };
    timer->SetInterval(10);
    timer->SetEnabled(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // ten periods pass
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
}

TEST(QtTimer, HandlerMayDestroyItsTimer)
{
    std::unique_ptr<QtTimer> timer = newTimer();
    int ticks = 0;
    timer->OnTimer = [&] {
        timer.reset();
        ++ticks; // the handler goes on after its timer is gone
    };
    timer->SetInterval(1);
    timer->SetEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return ticks == 1; }));
    spinFor(20);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timer, nullptr);
}

} // namespace
} // namespace quavelin
