// A full skin load: the fourteen BMP files of a shipped skin read through the Qt adapter, the
// colours of its skin.ini, the glyph atlas, the meter face and the repaint of the whole window
// with its track keys. Also the drawing of the built-in skin, which every window does once at
// its creation.
//
// The player runs on the simulated device and the other fakes, with a disc of twelve tracks so
// that the load paints twelve key labels.

#include "components/QvAbout.h"
#include "components/QvThdtimer.h"
#include "display/builtinskin.h"
#include "options/QvOpts.h"
#include "platform/qt/QtImages.h"
#include "platform/sim/FakeFonts.h"
#include "platform/sim/FakeMainThread.h"
#include "platform/sim/FakeRegistry.h"
#include "platform/sim/FakeServices.h"
#include "platform/sim/SimCdDevice.h"
#include "platform/sim/VirtualClock.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace quavelin {
namespace {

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
        platform.images = &images;

        cd.addDrive(QStringLiteral("/dev/sr0"));
        cd.insertDisc(QStringLiteral("/dev/sr0"),
                      sim::SimDisc::fromLengths(std::vector<int32_t>(12, 200000)));
        mainThread.pump();

        form = std::make_unique<TQvMainForm>(platform);
        for (TQvThreadedTimer *timer : {form->DisplayTimer.get(), form->SeekTimer.get(),
                                        form->AMSTimer.get(), form->LoopTimer.get()})
            timer->OnTimer = nullptr;
        form->FormCreate();
        list = std::make_unique<TQvListForm>(*form);
        options = std::make_unique<TQvOptionsForm>(*form);
        options->FormCreate();
        form->AttachForms(&about, list.get(), options.get());
        form->FormActivate();
        form->DisplayTimerTimer(); // opens the device
        mainThread.pump();
        form->DisplayTimerTimer(); // reads the disc
        mainThread.pump();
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
    QtImages images;
    Platform platform;

    std::unique_ptr<TQvMainForm> form;
    TQvAboutForm about;
    std::unique_ptr<TQvListForm> list;
    std::unique_ptr<TQvOptionsForm> options;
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
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
