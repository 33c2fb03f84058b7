// The CD playback engine on a disc image, into an output that hears in real time as a sound
// server does.
//
// - EngineCpuPerSecondOfPlayback: each iteration plays 3 s of the image in real time; the
//   counter cpu_percent is the process's CPU time (user + system, from getrusage) over the wall
//   time of the play, in percent of one core. Target: under 1.
// - EngineStartToFirstWrite: from start() to the moment the output has taken the play's first
//   frames (opening the image and the first read included), in ms. The sound server's own
//   latency comes on top of this.
// - EngineMemory: what one play holds: the ring and read buffer the engine reports, and the heap
//   and resident memory that a running play adds (mallinfo2, /proc/self/statm).

#include "platform/PcmOutput.h"
#include "platform/cdio/PlaybackEngine.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <malloc.h>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using quavelin::PcmOutput;
using quavelin::cdio::PlaybackEngine;
using quavelin::cdio::PlayRequest;

constexpr int kImageSeconds = 20;

// A disc image of kImageSeconds of a soft tone, written once.
class Image
{
public:
    Image()
    {
        const int sectors = kImageSeconds * 75;
        QByteArray bin(sectors * 2352, '\0');
        auto *samples = reinterpret_cast<int16_t *>(bin.data());
        for (int k = 0; k < sectors * 588; ++k)
            samples[2 * k] = samples[2 * k + 1] = int16_t((k % 100) * 40 - 2000);
        QFile binFile(m_dir.filePath(QStringLiteral("bench.bin")));
        if (binFile.open(QIODevice::WriteOnly))
            binFile.write(bin);
        QFile cue(m_dir.filePath(QStringLiteral("bench.cue")));
        if (cue.open(QIODevice::WriteOnly))
            cue.write("FILE \"bench.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    }
    [[nodiscard]] std::string cuePath() const
    {
        return QFile::encodeName(m_dir.filePath(QStringLiteral("bench.cue"))).toStdString();
    }

private:
    QTemporaryDir m_dir;
};

const Image &image()
{
    static const Image instance;
    return instance;
}

// Hears in real time and holds a fifth of a second ahead, as a sound server's buffer would.
class RealTimeOutput : public PcmOutput
{
public:
    void flush() override
    {
        std::lock_guard lock(m_mutex);
        m_written = m_heard = 0;
        m_firstWrite = {};
        m_last = Clock::now();
    }
    size_t write(const int16_t *, size_t frames) override
    {
        std::lock_guard lock(m_mutex);
        advance();
        const size_t n = std::min<size_t>(frames, kCapacity - size_t(m_written - m_heard));
        if (n > 0 && m_written == 0)
            m_firstWrite = Clock::now();
        m_written += n;
        return n;
    }
    uint64_t framesHeard() override
    {
        std::lock_guard lock(m_mutex);
        advance();
        return m_heard;
    }
    uint64_t framesPending() override
    {
        std::lock_guard lock(m_mutex);
        advance();
        return m_written - m_heard;
    }
    [[nodiscard]] Clock::time_point firstWrite()
    {
        std::lock_guard lock(m_mutex);
        return m_firstWrite;
    }

private:
    static constexpr size_t kCapacity = kRate / 5;

    void advance()
    {
        const Clock::time_point now = Clock::now();
        m_due += std::chrono::duration<double>(now - m_last).count() * kRate;
        m_last = now;
        const auto whole = uint64_t(m_due);
        m_due -= double(whole);
        m_heard = std::min(m_written, m_heard + whole);
        if (m_heard == m_written)
            m_due = 0;
    }

    std::mutex m_mutex;
    uint64_t m_written = 0;
    uint64_t m_heard = 0;
    double m_due = 0;
    Clock::time_point m_last = Clock::now();
    Clock::time_point m_firstWrite {};
};

// An engine over the real-time output, with a way to wait for the end of its play.
struct Rig
{
    PlayRequest play(int seconds) const
    {
        PlayRequest request;
        request.first = 150;
        request.end = 150 + seconds * 75;
        request.openSource = [path = image().cuePath()] {
            return quavelin::cdio::openImageSource(path);
        };
        return request;
    }
    void waitForEnd()
    {
        std::unique_lock lock(mutex);
        ended.wait(lock, [this] { return finishes > 0; });
        finishes = 0;
    }

    std::mutex mutex;
    std::condition_variable ended;
    int finishes = 0;
    RealTimeOutput output;
    PlaybackEngine engine {output, [this] {
                               {
                                   std::lock_guard lock(mutex);
                                   ++finishes;
                               }
                               ended.notify_all();
                           }};
};

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void EngineCpuPerSecondOfPlayback(benchmark::State &state)
{
    (void)image();
    Rig rig;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpuBefore = cpuSeconds();
        const Clock::time_point before = Clock::now();
        rig.engine.start(rig.play(3));
        rig.waitForEnd();
        wall += std::chrono::duration<double>(Clock::now() - before).count();
        cpu += cpuSeconds() - cpuBefore;
    }
    state.counters["cpu_percent"] = 100 * cpu / wall;
    state.counters["wall_s_per_play"] = wall / double(state.iterations());
}
BENCHMARK(EngineCpuPerSecondOfPlayback)->Iterations(3)->Unit(benchmark::kMillisecond);

void EngineStartToFirstWrite(benchmark::State &state)
{
    (void)image();
    Rig rig;
    double total = 0;
    double worst = 0;
    for (auto _ : state) {
        const Clock::time_point before = Clock::now();
        rig.engine.start(rig.play(1));
        while (rig.output.firstWrite() == Clock::time_point {})
            std::this_thread::sleep_for(100us);
        const double ms =
            std::chrono::duration<double, std::milli>(rig.output.firstWrite() - before).count();
        total += ms;
        worst = std::max(worst, ms);
        rig.engine.stop();
        std::this_thread::sleep_for(20ms);
    }
    state.counters["ms_mean"] = total / double(state.iterations());
    state.counters["ms_worst"] = worst;
}
BENCHMARK(EngineStartToFirstWrite)->Iterations(20)->Unit(benchmark::kMillisecond);

long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE) / 1024;
}

void EngineMemory(benchmark::State &state)
{
    (void)image();
    for (auto _ : state) {
        Rig rig;
        const size_t heapBefore = mallinfo2().uordblks;
        const long residentBefore = residentKiB();
        rig.engine.start(rig.play(10));
        std::this_thread::sleep_for(1s); // the ring is full by now
        state.counters["heap_kib"] = double(mallinfo2().uordblks - heapBefore) / 1024;
        state.counters["resident_kib"] = double(residentKiB() - residentBefore);
        rig.engine.stop();
    }
    state.counters["ring_and_buffer_kib"] = double(PlaybackEngine::bytesPerPlay()) / 1024;
}
BENCHMARK(EngineMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
