// A full skin load: the fourteen BMP files of a shipped skin read through the Qt adapter, the
// colours of its skin.ini, the glyph atlas, the meter face and the repaint of the whole window
// with its track keys. Also the drawing of the built-in skin, which every window does once at
// its creation.
//
// The player runs on the simulated device and the other fakes, with a disc of twelve tracks so
// that the load paints twelve key labels.

#include "bench_support.h"
#include "display/builtinskin.h"
#include "platform/qt/QtImages.h"
#include "qt_bench_main.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <vector>

namespace quavelin {
namespace {

// The pictures come through the Qt adapter, which outlives the forms.
struct QtPictures
{
    QtImages images;
};

class Player : QtPictures, public bench::SimPlayer
{
public:
    Player()
    {
        insertDisc(std::vector<int32_t>(12, 200000));
        machine.mainThread.pump();

        Platform platform = machine.platform;
        platform.images = &images;
        createForms(Ticks::Muted, platform);
        activate(); // opens the device
        machine.mainThread.pump();
        form->DisplayTimerTimer(); // reads the disc
        machine.mainThread.pump();
    }
};

void BM_LoadSkin_Full(benchmark::State &state)
{
    Player player;
    player.form->SkinDirectory = QStringLiteral(QUAVELIN_SOURCE_DIR "/data/Skins/Midnight");
    player.form->LoadSkin();
    if (player.form->DisImg.pixel(70, 12) == builtinSkinPalette().field) {
        state.SkipWithError("the skin did not load");
        return;
    }
    for (auto _ : state) {
        player.form->LoadSkin();
        benchmark::DoNotOptimize(player.form->AllImg.bits());
    }
}
BENCHMARK(BM_LoadSkin_Full)->Unit(benchmark::kMillisecond);

void BM_DrawBuiltinSkin(benchmark::State &state)
{
    for (auto _ : state) {
        SkinPictures pictures = drawSkinPictures(builtinSkinPalette());
        benchmark::DoNotOptimize(pictures.klad2.bits());
    }
}
BENCHMARK(BM_DrawBuiltinSkin)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quavelin

int main(int argc, char **argv)
{
    // The BMP reader is Qt's own, which wants an application object.
    return quavelin::bench::runWithApplication(argc, argv);
}
