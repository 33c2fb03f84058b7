// A key press to the device command it makes: the main window's key handler finds the key's
// row and runs its command on the simulated device. Keypad 7 plays track 7 (a play command
// with notify) and "." the next track after a status query; Shift+P matches no row and runs
// nothing, which is the cost of the look-up alone.

#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace quavelin {
namespace {

class PlayingPlayer : public bench::SimPlayer
{
public:
    PlayingPlayer()
    {
        insertDisc(std::vector<int32_t>(20, 180000));
        machine.mainThread.pump();
        createForms(Ticks::Muted);
        activate(); // opens the device and reads the disc
        form->PlayTrack(1);
        machine.mainThread.pump();
    }
    // The device logs every command and the main thread queues every notification; keep both
    // from growing without end.
    void tidy(int presses)
    {
        if (presses % 1024 == 0) {
            machine.mainThread.pump();
            machine.cd.clearCommandLog();
        }
    }
};

void pressKeys(benchmark::State &state, int key, Qt::KeyboardModifiers modifiers)
{
    PlayingPlayer player;
    int presses = 0;
    for (auto _ : state) {
        player.form->FormKeyDown(key, modifiers);
        player.tidy(++presses);
    }
    if (player.form->PlayState != 1)
        state.SkipWithError("the player is not playing");
}

void BM_KeypadTrackKey(benchmark::State &state)
{
    pressKeys(state, Qt::Key_7, Qt::KeypadModifier);
}
BENCHMARK(BM_KeypadTrackKey);

void BM_NextTrackKey(benchmark::State &state)
{
    pressKeys(state, Qt::Key_Period, Qt::NoModifier);
}
BENCHMARK(BM_NextTrackKey);

void BM_UnboundKey(benchmark::State &state)
{
    pressKeys(state, Qt::Key_P, Qt::ShiftModifier);
}
BENCHMARK(BM_UnboundKey);

} // namespace
} // namespace quavelin

BENCHMARK_MAIN();
