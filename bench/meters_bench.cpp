// One full wave buffer with the oscilloscope on and both VU bars showing: the pass over 1100
// samples, 78 trace segments, the wipe of the trace strip, the two bars and the re-queue.
// Buffers alternate between a loud and a quiet tone, so that the held peaks and the bars move.
//
// The player runs on the simulated device and the other fakes; the buffers come through the
// fake wave input as the platform would hand them over.

#include "bench_support.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>
#include <vector>

namespace quavelin {
namespace {

class MeteringPlayer : public bench::SimPlayer
{
public:
    MeteringPlayer()
    {
        createForms(Ticks::Muted);
        form->FormActivate();

        // A disc playing, as the poll would have found it: the bars are drawn.
        form->DeviceState = 2;
        form->PlayState = 1;
        form->SetMainMode(1);
        form->SetLevelMode1(2);
        form->SetLevelMode2(2);
        form->SetLogarithmic1(true);
        form->UpdateWaveInput();
    }
};

// A 441 Hz tone (ten periods per buffer) of the given amplitude around silence.
std::vector<uint8_t> tone(double amplitude)
{
    std::vector<uint8_t> bytes(WaveInput::kWaveBufferSize);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(std::lround(
            128 + amplitude * std::sin(2 * std::numbers::pi * 441.0 * double(i) / 44100.0)));
    return bytes;
}

void BM_WaveBufferWithOscilloscope(benchmark::State &state)
{
    MeteringPlayer player;
    const std::array buffers {tone(127), tone(30)};
    size_t n = 0;
    for (auto _ : state) {
        if (!player.machine.waveIn.deliver(buffers[n++ % 2])) {
            state.SkipWithError("the buffer was not queued again");
            break;
        }
    }
    if (player.form->Level1 < 100 || player.form->Bar1Height == 0)
        state.SkipWithError("the meters did not follow the buffers");
    benchmark::DoNotOptimize(player.form->AllImg.bits());
}
BENCHMARK(BM_WaveBufferWithOscilloscope);

} // namespace
} // namespace quavelin

BENCHMARK_MAIN();
