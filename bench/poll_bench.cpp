// One status poll (a DisplayTimer tick) while a 99-track disc plays its last track, with every
// track named in the playlist window: the tick converts about 2N + 10 cells of the track table,
// asks the device for the position once and composes the time, the info line and the title.
//
// The player runs on the simulated device and the other fakes; the threaded timers' handlers
// are taken off, so that only the ticks the benchmark makes run.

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
        insertDisc(std::vector<int32_t>(99, 180000));
        machine.mainThread.pump();

        createForms(Ticks::Muted);
        activate(); // opens the device and reads the disc

        QStringList lines;
        for (int k = 1; k <= 99; ++k)
            lines.append(QStringLiteral("%1%2 - Track number %2 [3:00]")
                             .arg(k < 10 ? QStringLiteral("CD Track ") : QStringLiteral("CDTrack "))
                             .arg(k));
        list->SrcList.Items = lines;

        form->PlayParams.dwFrom = form->TrackStart(99) + 1000;
        form->PlayRange();
        machine.mainThread.pump();
    }
};

void BM_DisplayTimerTick(benchmark::State &state)
{
    PlayingPlayer player;
    int ticks = 0;
    for (auto _ : state) {
        player.form->DisplayTimerTimer();
        // The simulated device logs every query; keep its log from growing without end.
        if (++ticks % 4096 == 0)
            player.machine.cd.clearCommandLog();
    }
    if (player.form->CurrentTrack != 99 || player.form->PlayState != 1)
        state.SkipWithError("the player is not playing the last track");
}
BENCHMARK(BM_DisplayTimerTick);

} // namespace
} // namespace quavelin

BENCHMARK_MAIN();
