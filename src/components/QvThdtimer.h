#pragma once

#include "platform/MainThread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace quavelin {

class TQvThreadedTimer;

// A worker thread's scheduling priority. Only stored and read back: every timer of the program
// runs at tpNormal, and a thread that only waits gains nothing from another priority under the
// Linux scheduler, while raising one needs privileges an ordinary user does not have.
enum TThreadPriority : std::uint8_t {
    tpIdle,
    tpLowest,
    tpLower,
    tpNormal,
    tpHigher,
    tpHighest,
    tpTimeCritical
};

// The worker behind one TQvThreadedTimer. Its body waits on WakeEvent for the current interval;
// a wait that times out hands the owner's FireTimer to the main thread and blocks until it has
// returned there, so ticks never overlap and never queue up. A wait that ends because WakeEvent
// was signalled gives no tick.
//
// The thread is created paused. Pausing does not nest: one Resume() always lets it run again.
// Unless said otherwise, a function is for the main thread only.
class TTimerThread
{
public:
    using Clock = std::chrono::steady_clock;

    // Starts the thread paused. The waker made from `mainThread` lives as long as this object.
    // `name` names the worker thread "qv-timer <name>".
    explicit TTimerThread(MainThread &mainThread, std::string name = {});
    // Ends the body first if the owner has not: terminate, wake, resume, WaitFor().
    ~TTimerThread();
    TTimerThread(const TTimerThread &) = delete;
    TTimerThread &operator=(const TTimerThread &) = delete;

    // The timer whose FireTimer a tick runs; not owned.
    TQvThreadedTimer *OwnerTimer = nullptr;

    // Milliseconds. Any thread. The worker reads it afresh at the start of every wait; a new
    // value does not wake it and does not change the length of a wait in progress.
    [[nodiscard]] std::uint16_t interval() const
    {
        return m_interval.load(std::memory_order_relaxed);
    }
    void setInterval(std::uint16_t ms) { m_interval.store(ms, std::memory_order_relaxed); }

    [[nodiscard]] TThreadPriority Priority() const { return m_priority; }
    void SetPriority(TThreadPriority priority) { m_priority = priority; }

    // Signals WakeEvent, an auto-reset event: the wait in progress, or else the next one, ends at
    // once without a tick, and consumes the signal. Any thread.
    void SignalWakeEvent();
    // Pauses the body wherever it is: a paused worker starts no wait and hands over no tick. A tick
    // it has already handed over still runs. Ignored once termination has been requested, so
    // that a terminating worker can always finish.
    void Suspend();
    void Resume();
    // Asks the body to end after the current pass. No wait ends with a tick from then on.
    void Terminate();
    [[nodiscard]] bool Terminated() const;
    // Blocks until the body has ended, so Terminate() comes first. A tick that the worker has
    // already handed over runs here, once, so that this cannot lock against it.
    void WaitFor();

    // When the wait that led to the current tick timed out: the start of the hand-over, for
    // measuring how long the main thread takes to pick a tick up. Meant for OnTimer handlers.
    [[nodiscard]] Clock::time_point lastWaitEnded() const;

private:
    struct State;

    void Execute();
    [[nodiscard]] bool waitOnWakeEvent(std::unique_lock<std::mutex> &lock);
    void Synchronize(std::unique_lock<std::mutex> &lock);
    static void runHandedOverTick(std::shared_ptr<State> state);

    std::atomic<std::uint16_t> m_interval {0};
    TThreadPriority m_priority = tpNormal;
    // Shared with a tick in progress, which may destroy this object and its timer.
    std::shared_ptr<State> m_state;
    std::unique_ptr<MainThreadWaker> m_waker;
    std::thread m_thread;
};

// A timer that ticks on the main thread while the waiting happens on a worker thread of its own.
// The first tick comes one full Interval after enabling; then each comes Interval ms after the
// previous handler returned, so a slow handler stretches the period and no tick is ever made up.
// All functions, handlers included, run on the main thread.
class TQvThreadedTimer
{
public:
    // Disabled, Interval 1000, ThreadPriority tpNormal.
    // `name` tells its worker thread from the others in top, perf and a debugger.
    explicit TQvThreadedTimer(MainThread &mainThread, std::string name = {});
    // Returns promptly in every state, also from inside this timer's own OnTimer. A tick that the
    // worker had already handed over runs once in here; no new tick starts.
    ~TQvThreadedTimer();
    TQvThreadedTimer(const TQvThreadedTimer &) = delete;
    TQvThreadedTimer &operator=(const TQvThreadedTimer &) = delete;

    [[nodiscard]] bool Enabled() const { return m_enabled; }
    // Enabling an enabled timer changes nothing (it keeps its phase). Enabling with Interval 0
    // gives no ticks until the timer is disabled and enabled again with a nonzero Interval.
    // Disabling does not withdraw a tick already handed over: it still runs once.
    void SetEnabled(bool enabled);

    // Milliseconds, 0..65535; values outside are clamped. A new value takes effect at the next
    // wait: the one in progress keeps its length. Interval 0 ticks back to back while running.
    [[nodiscard]] int Interval() const { return TimerThread->interval(); }
    void SetInterval(int ms);

    [[nodiscard]] TThreadPriority ThreadPriority() const { return TimerThread->Priority(); }
    void SetThreadPriority(TThreadPriority priority) { TimerThread->SetPriority(priority); }

    // A handler may enable or disable any timer, change any Interval, and destroy its sender;
    // after destroying its sender it must not use its own captures, which go with the timer.
    std::function<void(TQvThreadedTimer *sender)> OnTimer;

    // The tick: calls OnTimer with this timer as sender, if OnTimer is set.
    void FireTimer();

    // The one worker, for the whole life of the timer.
    const std::unique_ptr<TTimerThread> TimerThread;

private:
    bool m_enabled = false;
};

} // namespace quavelin
