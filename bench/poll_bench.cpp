// One status poll (a DisplayTimer tick) while a 99-track disc plays its last track, with every
// track named in the playlist window: the tick converts about 2N + 10 cells of the track table,
// asks the device for the position once and composes the time, the info line and the title.
//
// The player runs on the simulated device and the other fakes; the threaded timers' handlers
// are taken off, so that only the ticks the benchmark makes run.

#include "components/QvAbout.h"
#include "components/QvThdtimer.h"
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
#include <vector>

namespace quavelin {
namespace {

class PlayingPlayer
{
public:
    PlayingPlayer()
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

        cd.addDrive(QStringLiteral("/dev/sr0"));
        cd.insertDisc(QStringLiteral("/dev/sr0"),
                      sim::SimDisc::fromLengths(std::vector<int32_t>(99, 180000)));
        mainThread.pump();

        form = std::make_unique<TQvMainForm>(platform);
        form->FormCreate();
        list = std::make_unique<TQvListForm>(*form);
        options = std::make_unique<TQvOptionsForm>(*form);
        options->FormCreate();
        form->AttachForms(&about, list.get(), options.get());
        for (TQvThreadedTimer *timer : {form->DisplayTimer.get(), form->SeekTimer.get(),
                                        form->AMSTimer.get(), form->LoopTimer.get()})
            timer->OnTimer = nullptr;
        form->FormActivate();
        form->DisplayTimerTimer(); // opens the device and reads the disc

        QStringList lines;
        for (int k = 1; k <= 99; ++k)
            lines.append(QStringLiteral("%1%2 - Track number %2 [3:00]")
                             .arg(k < 10 ? QStringLiteral("CD Track ") : QStringLiteral("CDTrack "))
                             .arg(k));
        list->SrcList.Items = lines;

        form->PlayParams.dwFrom = form->TrackStart(99) + 1000;
        form->PlayRange();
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
    Platform platform;

    std::unique_ptr<TQvMainForm> form;
    TQvAboutForm about;
    std::unique_ptr<TQvListForm> list;
    std::unique_ptr<TQvOptionsForm> options;
};

void BM_DisplayTimerTick(benchmark::State &state)
{
    PlayingPlayer player;
    int ticks = 0;
    for (auto _ : state) {
        player.form->DisplayTimerTimer();
        // The simulated device logs every query; keep its log from growing without end.
        if (++ticks % 4096 == 0)
            player.cd.clearCommandLog();
    }
    if (player.form->CurrentTrack != 99 || player.form->PlayState != 1)
        state.SkipWithError("the player is not playing the last track");
}
BENCHMARK(BM_DisplayTimerTick);

} // namespace
} // namespace quavelin

BENCHMARK_MAIN();
