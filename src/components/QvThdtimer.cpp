#include "components/QvThdtimer.h"

#include "platform/ThreadName.h"

#include <algorithm>
#include <condition_variable>

namespace quavelin {

// Everything the worker and the main thread hand each other, under one mutex. Shared, because a
// tick in progress keeps it alive while its handler destroys the timer and the thread object.
struct TTimerThread::State
{
    // Where the current tick is: handed over to the main thread, running there, or neither.
    enum class Tick { None, HandedOver, Running };

    std::mutex mutex;
    std::condition_variable workerWake; // resumed, WakeEvent signalled, terminated, tick finished
    std::condition_variable mainWake; // tick handed over, body ended
    bool suspended = true; // the thread is created paused
    bool wakeEvent = false; // WakeEvent: auto-reset, created unsignalled
    bool terminated = false;
    bool finished = false;
    Tick tick = Tick::None;
    Clock::time_point waitEnded;
    // Main thread only. Null once the thread object is gone, so that a tick running on after that
    // does not reach back into it.
    TTimerThread *thread = nullptr;
};

TTimerThread::TTimerThread(MainThread &mainThread, std::string name)
    : m_state(std::make_shared<State>())
    // The waker goes before this object, so the function only ever runs while `this` is alive.
    // It captures nothing that a copy would have to allocate for.
    , m_waker(mainThread.createWaker([this] { runHandedOverTick(m_state); }))
{
    m_state->thread = this;
    m_thread = std::thread([this, name = std::move(name)] {
        nameThisThread(name.empty() ? "qv-timer" : "qv-timer " + name);
        Execute();
    });
}

TTimerThread::~TTimerThread()
{
    if (m_thread.joinable()) {
        Terminate();
        SignalWakeEvent();
        Resume();
        WaitFor();
    }
    m_state->thread = nullptr;
    m_waker.reset();
}

void TTimerThread::SignalWakeEvent()
{
    std::lock_guard lock(m_state->mutex);
    m_state->wakeEvent = true;
    m_state->workerWake.notify_all();
}

void TTimerThread::Suspend()
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->terminated)
        return;
    m_state->suspended = true;
    m_state->workerWake.notify_all();
}

void TTimerThread::Resume()
{
    std::lock_guard lock(m_state->mutex);
    m_state->suspended = false;
    m_state->workerWake.notify_all();
}

void TTimerThread::Terminate()
{
    std::lock_guard lock(m_state->mutex);
    m_state->terminated = true;
    m_state->workerWake.notify_all();
}

bool TTimerThread::Terminated() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->terminated;
}

void TTimerThread::WaitFor()
{
    State &s = *m_state;
    std::unique_lock lock(s.mutex);
    while (!s.finished) {
        if (s.tick == State::Tick::HandedOver) {
            lock.unlock();
            runHandedOverTick(m_state);
            lock.lock();
            continue;
        }
        if (s.tick == State::Tick::Running) {
            // Only the main thread runs ticks, and it is in here: the tick is further down this
            // very stack (the timer is being destroyed by its own handler, or from a modal loop
            // inside it). It cannot finish before we return, so the worker must stop waiting.
            s.tick = State::Tick::None;
            s.workerWake.notify_all();
        }
        s.mainWake.wait(lock, [&s] { return s.finished || s.tick == State::Tick::HandedOver; });
    }
    lock.unlock();
    if (m_thread.joinable())
        m_thread.join();
}

TTimerThread::Clock::time_point TTimerThread::lastWaitEnded() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->waitEnded;
}

// The worker's body.
void TTimerThread::Execute()
{
    std::unique_lock lock(m_state->mutex);
    do {
        if (waitOnWakeEvent(lock))
            Synchronize(lock);
    } while (!m_state->terminated);
    m_state->finished = true;
    m_state->mainWake.notify_all();
}

// Waits on WakeEvent for the interval as it is now. True when the wait timed out, which calls
// for a tick; false when WakeEvent ended it (consuming the signal) or termination was requested.
bool TTimerThread::waitOnWakeEvent(std::unique_lock<std::mutex> &lock)
{
    State &s = *m_state;
    const auto resumed = [&s] { return !s.suspended; };
    const auto interrupted = [&s] { return s.wakeEvent || s.suspended || s.terminated; };

    s.workerWake.wait(lock, resumed);
    const auto deadline = Clock::now() + std::chrono::milliseconds(interval());
    for (;;) {
        if (s.wakeEvent) {
            s.wakeEvent = false;
            return false;
        }
        if (s.terminated)
            return false;
        const auto now = Clock::now();
        if (now >= deadline) {
            s.waitEnded = now;
            return true;
        }
        s.workerWake.wait_until(lock, deadline, interrupted);
        // A pause freezes the wait. Whoever resumes signals WakeEvent first, so a wait that was
        // paused ends without a tick.
        s.workerWake.wait(lock, resumed);
    }
}

// Hands FireTimer over to the main thread and blocks until it has returned there.
void TTimerThread::Synchronize(std::unique_lock<std::mutex> &lock)
{
    State &s = *m_state;
    s.tick = State::Tick::HandedOver;
    s.mainWake.notify_all(); // a WaitFor in progress serves it itself
    lock.unlock();
    m_waker->wake();
    lock.lock();
    s.workerWake.wait(lock, [&s] { return s.tick == State::Tick::None; });
}

// Main thread: the waker's function, and WaitFor's. Runs the tick the worker handed over, if it
// is still waiting for one, then lets the worker go on. `state` is held by value because the
// handler may destroy the timer, and this thread object with it.
// NOLINTNEXTLINE(performance-unnecessary-value-param): the copy is what keeps the state alive
void TTimerThread::runHandedOverTick(std::shared_ptr<State> state)
{
    {
        std::lock_guard lock(state->mutex);
        if (state->tick != State::Tick::HandedOver)
            return;
        state->tick = State::Tick::Running;
    }
    if (state->thread && state->thread->OwnerTimer)
        state->thread->OwnerTimer->FireTimer();
    {
        std::lock_guard lock(state->mutex);
        if (state->tick == State::Tick::Running)
            state->tick = State::Tick::None;
    }
    state->workerWake.notify_all();
}

TQvThreadedTimer::TQvThreadedTimer(MainThread &mainThread, std::string name)
    : TimerThread(std::make_unique<TTimerThread>(mainThread, std::move(name)))
{
    TimerThread->OwnerTimer = this;
    TimerThread->SetPriority(tpNormal);
    SetInterval(1000);
}

TQvThreadedTimer::~TQvThreadedTimer()
{
    TimerThread->Terminate();
    TimerThread->SignalWakeEvent(); // a wait in progress ends at once, without a tick
    TimerThread->Resume();
    TimerThread->WaitFor();
}

void TQvThreadedTimer::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        TimerThread->Suspend();
        return;
    }
    // With Interval 0 the worker stays paused: Enabled reads true, but no tick comes.
    if (TimerThread->interval() > 0) {
        // Signalled before the worker runs again, so that its first wait ends at once without a
        // tick and the first tick comes one full Interval from now, whatever the worker was doing.
        TimerThread->SignalWakeEvent();
        TimerThread->Resume();
    }
}

void TQvThreadedTimer::SetInterval(int ms)
{
    const auto value = static_cast<std::uint16_t>(std::clamp(ms, 0, 0xFFFF));
    if (value != TimerThread->interval())
        TimerThread->setInterval(value);
}

void TQvThreadedTimer::FireTimer()
{
    if (OnTimer)
        OnTimer(this);
}

} // namespace quavelin
