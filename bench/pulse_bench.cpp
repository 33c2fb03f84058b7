// The CD stream's timing on a real sound server.
//
// FirstWriteToFirstHeard: from the first write after a flush to the moment the sink's monitor
// says the first frame is heard (the iteration time), and to the moment framesHeard() first
// moves ("reported_ms"). PositionAgainstMonitor: during a 2 s play, framesHeard() against the
// frame the monitor says is heard at the same moment: mean and largest distance in ms, and how
// far apart the two put the end of the play. FirstHeardOnIdleSink: the reported start on a null
// sink that nobody else listens to. FramesHeardCall: what one position query costs.
//
// The monitor is read by a record stream of 10 ms fragments; the server's timing for it (the
// sink's latency taken off) tells which recorded frame is heard at each moment, and the played
// noise, found in the recording frame for frame, tells where the play starts in it. That record
// stream keeps the null sink at a short latency, as a sound card's period would; with nobody
// listening, a null sink renders two seconds ahead and takes a new stream only when that runs
// out (FirstHeardOnIdleSink shows it).
//
// A private daemon with a null sink at 44100 Hz serves it (pulseaudio must be installed); it is
// stopped at the end. Run: build/release/bench/pulse_bench

#include "pulse_monitor.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FirstWriteToFirstHeard(benchmark::State &state)
{
    PulseOutput output(server().server());
    MonitorClock monitor(server().server());
    double reported = 0;
    unsigned seed = 10;
    for (auto _ : state) {
        const auto played = noise(PcmOutput::kRate / 2, ++seed);
        output.flush();
        std::this_thread::sleep_for(300ms);
        const uint64_t before = monitor.recorded();
        const auto firstWrite = Clock::now();
        (void)output.write(played.data(), played.size() / 2);
        while (output.framesHeard() == 0)
            std::this_thread::sleep_for(100us);
        reported += ms(Clock::now() - firstWrite);
        // The monitor may miss a new stream's first milliseconds: find it further in.
        const size_t probe = PcmOutput::kRate / 10;
        std::optional<uint64_t> at;
        while (!(at = monitor.find(played, probe, before)))
            std::this_thread::sleep_for(5ms);
        const auto heard = whenHeard(monitor, static_cast<double>(*at - probe));
        state.SetIterationTime(std::chrono::duration<double>(heard - firstWrite).count());
    }
    state.counters["reported_ms"] = reported / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstWriteToFirstHeard)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void BM_PositionAgainstMonitor(benchmark::State &state)
{
    PulseOutput output(server().server());
    MonitorClock monitor(server().server());
    double sumError = 0;
    double maxError = 0;
    double endError = 0;
    size_t samples = 0;
    unsigned seed = 100;
    for (auto _ : state) {
        const auto played = noise(2 * PcmOutput::kRate, ++seed);
        const uint64_t frames = played.size() / 2;
        output.flush();
        std::this_thread::sleep_for(300ms);
        const uint64_t before = monitor.recorded();
        std::atomic<bool> stop = false;
        std::thread feeder(feed, std::ref(output), std::cref(played), std::ref(stop));

        struct Pair
        {
            double monitor;
            double ours;
        };
        std::vector<Pair> pairs;
        Clock::time_point oursEnd {};
        while (oursEnd == Clock::time_point {}) {
            const auto s = monitor.snapshot();
            const uint64_t ours = output.framesHeard();
            const auto now = Clock::now();
            // Our answer came a little after the monitor's: take that time off.
            const double oursThen = ours == frames ? static_cast<double>(ours)
                                                   : static_cast<double>(ours)
                    - static_cast<double>(PcmOutput::kRate) * ms(now - s.at) / 1000;
            pairs.push_back({s.frame, oursThen});
            if (ours == frames)
                oursEnd = now;
            std::this_thread::sleep_for(10ms);
        }
        feeder.join();
        const size_t probe = PcmOutput::kRate / 10;
        std::optional<uint64_t> at;
        while (!(at = monitor.find(played, probe, before)))
            std::this_thread::sleep_for(5ms);
        const double start = static_cast<double>(*at - probe);
        double iterationSum = 0;
        size_t iterationSamples = 0;
        for (const Pair &p : pairs) {
            const double monitorHeard = p.monitor - start;
            // Between the first tenth of a second and the last one, both run freely.
            if (monitorHeard < 0.1 * PcmOutput::kRate || p.ours > frames - 0.1 * PcmOutput::kRate)
                continue;
            const double error = std::abs(framesToMs(p.ours - monitorHeard));
            iterationSum += error;
            maxError = std::max(maxError, error);
            ++iterationSamples;
        }
        const auto monitorEnd = whenHeard(monitor, start + static_cast<double>(frames));
        endError += ms(oursEnd - monitorEnd);
        sumError += iterationSum;
        samples += iterationSamples;
        state.SetIterationTime(
            iterationSamples ? iterationSum / static_cast<double>(iterationSamples) / 1000 : 0);
    }
    state.counters["mean_abs_ms"] = samples ? sumError / static_cast<double>(samples) : 0;
    state.counters["max_abs_ms"] = maxError;
    state.counters["end_late_ms"] = endError / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PositionAgainstMonitor)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_FirstHeardOnIdleSink(benchmark::State &state)
{
    PulseOutput output(server().server());
    const auto played = noise(PcmOutput::kRate / 2, 7);
    for (auto _ : state) {
        output.flush();
        std::this_thread::sleep_for(2500ms);
        const auto firstWrite = Clock::now();
        (void)output.write(played.data(), played.size() / 2);
        while (output.framesHeard() == 0)
            std::this_thread::sleep_for(100us);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - firstWrite).count());
    }
}
BENCHMARK(BM_FirstHeardOnIdleSink)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FramesHeardCall(benchmark::State &state)
{
    PulseOutput output(server().server());
    const auto played = noise(4 * PcmOutput::kRate, 9);
    std::atomic<bool> stop = false;
    std::thread feeder(feed, std::ref(output), std::cref(played), std::ref(stop));
    while (output.framesHeard() == 0)
        std::this_thread::sleep_for(1ms);
    for (auto _ : state)
        benchmark::DoNotOptimize(output.framesHeard());
    stop = true;
    feeder.join();
}
BENCHMARK(BM_FramesHeardCall)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
