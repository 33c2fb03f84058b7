// The window's drawing: a full repaint and the time digits, which every poll redraws.
// cmake --preset release && cmake --build --preset release --target render_bench -j8
// Targets: DrawWindow under 100 us, DrawDigits under 5 us.

#include "components/QvAbout.h"
#include "options/QvOpts.h"
#include "platform/sim/FakeFonts.h"
#include "platform/sim/FakeMainThread.h"
#include "platform/sim/FakeRegistry.h"
#include "platform/sim/FakeServices.h"
#include "platform/sim/SimCdDevice.h"
#include "platform/sim/VirtualClock.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace quavelin {
namespace {

// The player started on simulated hardware, with pictures that are not all one colour, the
// atlas built and a track line in the info bar.
class Player
{
public:
    Player()
    {
        platform.cd = &cd;
        platform.waveIn = &waveIn;
        platform.aux = &aux;
        platform.registry = &registry;
        platform.dialogs = &dialogs;
        platform.desktop = &desktop;
        platform.clock = &clock;
        platform.timers = &timers;
        platform.mainThread = &mainThread;
        platform.fonts = &fonts;

        form = std::make_unique<TQvMainForm>(platform);
        form->FormCreate();
        list = std::make_unique<TQvListForm>(*form);
        options = std::make_unique<TQvOptionsForm>(*form);
        options->FormCreate();
        form->AttachForms(&about, list.get(), options.get());

        for (Bitmap *picture : {&form->klad2, &form->DisImg, &form->Digits1, &form->Digits2,
                                &form->StavImg, &form->RepImg, &form->tr1, &form->tr2})
            for (int y = 0; y < picture->height(); ++y)
                for (int x = 0; x < picture->width(); ++x)
                    picture->setPixel(x, y, 0xFF000000 | uint32_t((x * 7 + y * 13) % 5) << 20);
        form->BuildGlyphAtlas();
        form->AllImgChanged = [this] { ++refreshes; };
        form->SetInfoText(QStringLiteral("3.Shine on, a title longer than the strip [13:32]"));
        form->ShowTime(754321);
    }

    sim::FakeMainThread mainThread;
    sim::VirtualClock virtualClock;
    sim::SimCdDevice cd {mainThread, virtualClock};
    sim::FakeWaveInput waveIn;
    sim::FakeAuxAudio aux;
    sim::FakeRegistry registry;
    sim::FakeDialogs dialogs;
    sim::FakeDesktop desktop;
    sim::FakeClock clock;
    sim::ManualTimers timers;
    sim::FakeFonts fonts;
    Platform platform;

    std::unique_ptr<TQvMainForm> form;
    TQvAboutForm about;
    std::unique_ptr<TQvListForm> list;
    std::unique_ptr<TQvOptionsForm> options;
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
