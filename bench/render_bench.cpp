// The window's drawing: a full repaint and the time digits, which every poll redraws.
// cmake --preset release && cmake --build --preset release --target render_bench -j8
// Targets: DrawWindow under 100 us, DrawDigits under 5 us.

#include "bench_support.h"

#include <benchmark/benchmark.h>

namespace quavelin {
namespace {

// The player started on simulated hardware, with pictures that are not all one colour, the
// atlas built and a track line in the info bar.
class Player : public bench::SimPlayer
{
public:
    Player()
    {
        createForms(Ticks::Real);

        for (Bitmap *picture : {&form->klad2, &form->DisImg, &form->Digits1, &form->Digits2,
                                &form->StavImg, &form->RepImg, &form->tr1, &form->tr2})
            for (int y = 0; y < picture->height(); ++y)
                for (int x = 0; x < picture->width(); ++x)
                    picture->setPixel(x, y, 0xFF000000 | uint32_t((x * 7 + y * 13) % 5) << 20);
        form->BuildGlyphAtlas();
        form->AllImgChanged = [this](const QRect &) { ++refreshes; };
        form->SetInfoText(QStringLiteral("3.Shine on, a title longer than the strip [13:32]"));
        form->ShowTime(754321);
    }

    int64_t refreshes = 0;
};

void BM_DrawWindow(benchmark::State &state)
{
    Player player;
    for (auto _ : state) {
        player.form->DrawWindow();
        benchmark::DoNotOptimize(player.form->AllImg.bits());
    }
}
BENCHMARK(BM_DrawWindow);

void BM_DrawDigits(benchmark::State &state)
{
    Player player;
    for (auto _ : state) {
        player.form->DrawDigits();
        benchmark::DoNotOptimize(player.form->AllImg.bits());
    }
}
BENCHMARK(BM_DrawDigits);

// What a poll costs for the time: the digit texts, then the digits.
void BM_ShowTime(benchmark::State &state)
{
    Player player;
    int32_t t = 0;
    for (auto _ : state) {
        player.form->ShowTime(t += 222);
        benchmark::DoNotOptimize(player.form->AllImg.bits());
    }
}
BENCHMARK(BM_ShowTime);

// One tick of a long text scrolling: the step and the strip's repaint.
void BM_ScrollTick(benchmark::State &state)
{
    Player player;
    for (auto _ : state) {
        player.form->ScrollTimerTimer();
        benchmark::DoNotOptimize(player.form->AllImg.bits());
    }
}
BENCHMARK(BM_ScrollTick);

} // namespace
} // namespace quavelin

BENCHMARK_MAIN();
