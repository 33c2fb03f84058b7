// How long a threaded timer's tick takes to reach the main thread, and what a tick allocates.
//
// Each iteration is one tick. The latency of a tick runs from the moment the worker's wait timed
// out to the start of the handler on the main thread; the figures are its median and 99th
// percentile in microseconds. Allocations are counted by the replaced global operator new below,
// separately on the main thread and on the others (the timer's worker).
//
// Two main threads: the test fake, and a minimal one whose waker allocates nothing, as an event
// loop's wake-up descriptor would. Interval 1 measures a real wait; Interval 0 ends every wait at
// once, so that only the hand-over is left.

#include "components/QvThdtimer.h"
#include "platform/sim/FakeMainThread.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace {

std::atomic<std::uint64_t> g_mainThreadAllocations {0};
std::atomic<std::uint64_t> g_otherThreadAllocations {0};
thread_local bool t_isMainThread = false;

void *countedAllocation(std::size_t size)
{
    (t_isMainThread ? g_mainThreadAllocations : g_otherThreadAllocations)
        .fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

} // namespace

void *operator new(std::size_t size)
{
    return countedAllocation(size);
}

void *operator new[](std::size_t size)
{
    return countedAllocation(size);
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace quavelin {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A main thread that serves one waker at a time and allocates nothing when it is raised.
class DirectMainThread : public MainThread
{
public:
    std::unique_ptr<MainThreadWaker> createWaker(std::function<void()> onMainThread) override
    {
        m_function = std::move(onMainThread);
        return std::make_unique<Waker>(*this);
    }
    void post(std::function<void()> f) override { f(); }
    void processPendingEvents() override { serve(0ms); }

    // Waits up to `timeout` for the waker, then runs its function once.
    void serve(std::chrono::milliseconds timeout)
    {
        {
            std::unique_lock lock(m_mutex);
            if (!m_raised.wait_for(lock, timeout, [this] { return m_isRaised; }))
                return;
            m_isRaised = false;
        }
        if (m_function)
            m_function();
    }

private:
    class Waker : public MainThreadWaker
    {
    public:
        explicit Waker(DirectMainThread &owner)
            : m_owner(owner)
        { }
        ~Waker() override
        {
            std::lock_guard lock(m_owner.m_mutex);
            m_owner.m_isRaised = false;
            m_owner.m_function = nullptr;
        }
        void wake() override
        {
            {
                std::lock_guard lock(m_owner.m_mutex);
                m_owner.m_isRaised = true;
            }
            m_owner.m_raised.notify_one();
        }

    private:
        DirectMainThread &m_owner;
    };

    std::mutex m_mutex;
    std::condition_variable m_raised;
    bool m_isRaised = false;
    std::function<void()> m_function;
};

void serveOnce(sim::FakeMainThread &mainThread)
{
    mainThread.waitAndPump(1s);
}

void serveOnce(DirectMainThread &mainThread)
{
    mainThread.serve(1s);
}

// Serves the main thread until the handler has counted `count` ticks in all.
template<class Main>
void serveUntil(Main &mainThread, const std::uint64_t &ticks, std::uint64_t count)
{
    while (ticks < count)
        serveOnce(mainThread);
}

double percentile(std::vector<double> sorted, double fraction)
{
    if (sorted.empty())
        return 0;
    std::sort(sorted.begin(), sorted.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

template<class Main>
void benchTickHandOver(benchmark::State &state)
{
    t_isMainThread = true;
    Main mainThread;
    TQvThreadedTimer timer(mainThread);

    std::vector<double> latencies; // microseconds
    latencies.reserve(static_cast<std::size_t>(state.max_iterations) + 64);
    std::uint64_t ticks = 0;
    timer.OnTimer = [&](TQvThreadedTimer *sender) {
        const auto started = Clock::now();
        const auto waitEnded = sender->TimerThread->lastWaitEnded();
        latencies.push_back(std::chrono::duration<double, std::micro>(started - waitEnded).count());
        ++ticks;
    };
    // Enabled with a nonzero Interval, as a timer enabled with Interval 0 stays paused.
    timer.SetInterval(1);
    timer.SetEnabled(true);
    timer.SetInterval(static_cast<int>(state.range(0)));

    // The first ticks settle the queues' storage; they are not counted.
    serveUntil(mainThread, ticks, 32);
    latencies.clear();
    const std::uint64_t ticksBefore = ticks;
    const std::uint64_t mainBefore = g_mainThreadAllocations.load();
    const std::uint64_t otherBefore = g_otherThreadAllocations.load();

    for (auto _ : state)
        serveUntil(mainThread, ticks, ticks + 1);

    const double counted = static_cast<double>(ticks - ticksBefore);
    const double mainAllocations = static_cast<double>(g_mainThreadAllocations.load() - mainBefore);
    const double otherAllocations =
        static_cast<double>(g_otherThreadAllocations.load() - otherBefore);
    timer.SetEnabled(false);

    state.counters["median_us"] = percentile(latencies, 0.5);
    state.counters["p99_us"] = percentile(latencies, 0.99);
    state.counters["main_allocs_per_tick"] = mainAllocations / counted;
    state.counters["worker_allocs_per_tick"] = otherAllocations / counted;
}

BENCHMARK_TEMPLATE(benchTickHandOver, DirectMainThread)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(benchTickHandOver, sim::FakeMainThread)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quavelin

BENCHMARK_MAIN();
