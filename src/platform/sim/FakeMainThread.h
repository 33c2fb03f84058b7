#pragma once

#include "platform/MainThread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace quavelin::sim {

// The main thread's event queue, pumped by the test. The test's own thread is the main thread.
// Wakers may be raised from any thread; posted functions come from the main thread.
class FakeMainThread : public MainThread
{
public:
    FakeMainThread() = default;
    ~FakeMainThread() override;
    FakeMainThread(const FakeMainThread &) = delete;
    FakeMainThread &operator=(const FakeMainThread &) = delete;

    std::unique_ptr<MainThreadWaker> createWaker(std::function<void()> onMainThread) override;
    void post(std::function<void()> f) override;
    void processPendingEvents() override { pump(); }

    // Runs queued events, and the ones they queue, until the queue is empty. Returns how many ran.
    int pump();
    // Waits up to `timeout` for an event, then pumps. Returns how many ran.
    int waitAndPump(std::chrono::milliseconds timeout);
    // Serves events as they come for the whole duration, as an event loop would.
    void runFor(std::chrono::milliseconds duration);
    // Serves events until `done` returns true or the timeout passes. Returns `done()`.
    bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout);

    [[nodiscard]] bool hasPending() const;

private:
    class Waker;
    struct Item
    {
        std::function<void()> posted;
        Waker *waker = nullptr;
    };

    void raise(Waker *waker);
    void forget(Waker *waker);
    bool runOne();

    mutable std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<Item> m_queue;
};

} // namespace quavelin::sim
