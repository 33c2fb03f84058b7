#include "platform/sim/FakeMainThread.h"

#include <algorithm>

namespace quavelin::sim {

class FakeMainThread::Waker : public MainThreadWaker
{
public:
    Waker(FakeMainThread &owner, std::function<void()> f) : owner(owner), function(std::move(f)) { }
    ~Waker() override { owner.forget(this); }
    void wake() override { owner.raise(this); }

    FakeMainThread &owner;
    std::function<void()> function;
    bool queued = false; // guarded by owner.m_mutex
};

FakeMainThread::~FakeMainThread() = default;

std::unique_ptr<MainThreadWaker> FakeMainThread::createWaker(std::function<void()> onMainThread)
{
    return std::make_unique<Waker>(*this, std::move(onMainThread));
}

void FakeMainThread::post(std::function<void()> f)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(Item{std::move(f), nullptr});
    }
    m_queued.notify_all();
}

void FakeMainThread::raise(Waker *waker)
{
    {
        std::lock_guard lock(m_mutex);
        if (waker->queued)
            return;
        waker->queued = true;
        m_queue.push_back(Item{{}, waker});
    }
    m_queued.notify_all();
}

void FakeMainThread::forget(Waker *waker)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_queue, [waker](const Item &item) { return item.waker == waker; });
}

bool FakeMainThread::runOne()
{
    std::function<void()> f;
    {
        std::lock_guard lock(m_mutex);
        if (m_queue.empty())
            return false;
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        if (item.waker) {
            item.waker->queued = false;
            f = item.waker->function; // a copy: the waker may be destroyed by its own function
        } else {
            f = std::move(item.posted);
        }
    }
    if (f)
        f();
    return true;
}

int FakeMainThread::pump()
{
    int count = 0;
    // A bound keeps a test that posts from every event from hanging.
    while (count < 100000 && runOne())
        ++count;
    return count;
}

int FakeMainThread::waitAndPump(std::chrono::milliseconds timeout)
{
    {
        std::unique_lock lock(m_mutex);
        m_queued.wait_for(lock, timeout, [this] { return !m_queue.empty(); });
    }
    return pump();
}

void FakeMainThread::runFor(std::chrono::milliseconds duration)
{
    runUntil([] { return false; }, duration);
}

bool FakeMainThread::runUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return done();
        {
            std::unique_lock lock(m_mutex);
            m_queued.wait_until(lock, end, [this] { return !m_queue.empty(); });
        }
        pump();
    }
    return true;
}

bool FakeMainThread::hasPending() const
{
    std::lock_guard lock(m_mutex);
    return !m_queue.empty();
}

} // namespace quavelin::sim
