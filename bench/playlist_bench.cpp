// The playlist form on a 99-track disc: the status panes over two full lists, and one step of a
// drag in the program list.
//
//   cmake --preset release && cmake --build --preset release --target playlist_bench -j8
//   ./build/release/bench/playlist_bench

#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <stdexcept>
#include <vector>

namespace quavelin {
namespace {

constexpr int kTracks = 99;

// The player with a 99-track disc read and every track in the program.
struct Player : bench::SimPlayer
{
    Player()
    {
        startWith99Tracks();
        form->LoadDiscInfo();
        list->buton2Click();
        if (list->SrcList.Count() != kTracks || list->DstList.Count() != kTracks)
            throw std::runtime_error("the lists were not filled");
    }
};

void BM_tot(benchmark::State &state)
{
    Player player;
    for (auto _ : state)
        player.list->tot();
    benchmark::DoNotOptimize(player.list->Panels2.Caption);
}
BENCHMARK(BM_tot)->Unit(benchmark::kMicrosecond);

// Each step moves the selection one line, down and up in turn: with 1 line selected in the
// middle, or with every second line selected (49 lines move at once).
void BM_DragStep(benchmark::State &state)
{
    Player player;
    ListBox &program = player.list->DstList;
    program.SetMultiSelect(true);
    program.SetItemIndex(-1);
    const bool many = state.range(0) != 0;
    for (int i = many ? 1 : kTracks / 2; i < kTracks; i += many ? 2 : kTracks)
        program.SetSelected(i, true);
    player.list->dstListMouseDown(MouseButton::Left, 10, 500);
    int y = 500;
    bool down = true;
    for (auto _ : state) {
        y += down ? 6 : -6;
        down = !down;
        player.list->dstListMouseMove(10, y);
    }
    if (player.list->DragAnchorY != y)
        state.SkipWithError("a step did not move");
}
BENCHMARK(BM_DragStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quavelin

BENCHMARK_MAIN();
