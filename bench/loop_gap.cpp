// How soon a restart of the CD stream is heard: a loop that starts again, a seek or a track
// change is a flush and new frames written into the same stream while it plays.
//
// RestartWhilePlaying: a 2 s range plays; somewhere between 0.5 s and 1.9 s into it, the range
// starts again with other frames (as a loop's restart or a seek does). The iteration time is
// from the command (the flush) to the moment the sink's monitor hears the first frame of the
// new range; the counters give the median and the worst of the 50 restarts. RestartAfterTheEnd:
// the same once the range has been heard to its end, as a loop of a short preset does. Each
// runs twice: with a recorder that keeps the sink at a short latency, as a sound card would
// (/0), and with one that leaves the sink's latency to the CD stream alone (/1), as a null sink
// nobody listens to has it.
//
// A private daemon with a null sink at 44100 Hz serves it (pulseaudio must be installed); it is
// stopped at the end. Run: build/release/bench/loop_gap

#include "pulse_monitor.h"

#include <benchmark/benchmark.h>

namespace {

constexpr uint64_t kRangeFrames = 2 * PcmOutput::kRate;

// Writes a range from its own thread, as the CD engine does, until it is all written or stopped.
class Play
{
public:
    Play(PulseOutput &output, unsigned seed)
        : samples(noise(kRangeFrames, seed))
        , m_thread([this, &output] { feed(output, samples, m_stop); })
    { }
    ~Play()
    {
        m_stop = true;
        m_thread.join();
    }

    const std::vector<int16_t> samples;

private:
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

// From `command` to the moment the monitor hears the first frame of `samples`, recorded after
// recorded frame `after`.
double commandToHeard(MonitorClock &monitor, const std::vector<int16_t> &samples, uint64_t after,
                      Clock::time_point command)
{
    // The monitor may miss the first milliseconds of what the sink rewinds to mix in (a sound
    // card plays them): the new range is found further in, and its start worked out from there.
    constexpr size_t kProbe = PcmOutput::kRate / 10;
    std::optional<uint64_t> at;
    const auto giveUp = Clock::now() + 5s;
    while (!(at = monitor.find(samples, kProbe, after)) && Clock::now() < giveUp)
        std::this_thread::sleep_for(5ms);
    if (!at)
        return 1e9;
    return ms(whenHeard(monitor, static_cast<double>(*at - kProbe)) - command);
}

void report(benchmark::State &state, std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    if (figures.empty())
        return;
    state.counters["median_ms"] = figures[figures.size() / 2];
    state.counters["worst_ms"] = figures.back();
}

void restarts(benchmark::State &state, bool afterTheEnd)
{
    PulseOutput output(server().server());
    MonitorClock monitor(server().server(), state.range(0) == 0);
    std::mt19937 random(5);
    std::uniform_int_distribution<uint64_t> restartAt(PcmOutput::kRate / 2,
                                                      kRangeFrames - PcmOutput::kRate / 10);
    unsigned seed = afterTheEnd ? 1000 : 1;
    auto play = std::make_unique<Play>(output, seed);
    std::vector<double> figures;
    for (auto _ : state) {
        const uint64_t at = afterTheEnd ? kRangeFrames : restartAt(random);
        while (output.framesHeard() < at)
            std::this_thread::sleep_for(1ms);
        const uint64_t recorded = monitor.recorded();
        play.reset();
        const auto command = Clock::now();
        output.flush();
        play = std::make_unique<Play>(output, ++seed);
        // The new frames are recorded after what was recorded by now, less what the monitor
        // may still be given of the range before.
        const uint64_t after =
            recorded > PcmOutput::kRate / 2 ? recorded - PcmOutput::kRate / 2 : 0;
        const double figure = commandToHeard(monitor, play->samples, after, command);
        figures.push_back(figure);
        state.SetIterationTime(figure / 1000);
    }
    report(state, figures);
}

void BM_RestartWhilePlaying(benchmark::State &state)
{
    restarts(state, false);
}
BENCHMARK(BM_RestartWhilePlaying)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

void BM_RestartAfterTheEnd(benchmark::State &state)
{
    restarts(state, true);
}
BENCHMARK(BM_RestartAfterTheEnd)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
