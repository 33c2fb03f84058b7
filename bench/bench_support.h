#pragma once

#include "components/QvAbout.h"
#include "components/QvThdtimer.h"
#include "options/QvOpts.h"
#include "platform/sim/SimMachine.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"

#include <memory>
#include <vector>

namespace quavelin::bench {

inline const QString kDrive = QStringLiteral("/dev/sr0");

// The player's four forms on a simulated machine, created and attached as the program does.
// The forms go before the machine they run on.
class SimPlayer
{
public:
    enum class Ticks {
        Real, // the threaded timers tick on their own threads in real time
        Muted, // their handlers are taken off: only the ticks the benchmark makes run
    };

    // A drive at kDrive with a disc of tracks of these lengths. Its device-change event waits
    // in the main thread's queue.
    void insertDisc(const std::vector<int32_t> &lengths, const QString &identity = {})
    {
        machine.cd.addDrive(kDrive);
        machine.cd.insertDisc(kDrive, sim::SimDisc::fromLengths(lengths, identity));
    }

    // Creates the forms on the machine's platform, or on one the caller changed.
    void createForms(Ticks ticks) { createForms(ticks, machine.platform); }
    void createForms(Ticks ticks, const Platform &platform)
    {
        form = std::make_unique<TQvMainForm>(platform);
        // Before anything starts a timer, so that no real tick runs a handler.
        if (ticks == Ticks::Muted)
            for (TQvThreadedTimer *timer : {form->DisplayTimer.get(), form->SeekTimer.get(),
                                            form->AMSTimer.get(), form->LoopTimer.get()})
                timer->OnTimer = nullptr;
        form->FormCreate();
        list = std::make_unique<TQvListForm>(*form);
        options = std::make_unique<TQvOptionsForm>(*form);
        options->FormCreate();
        form->AttachForms(&about, list.get(), options.get());
    }

    // A 99-track disc of tracks from 30 s on, each 997 ms longer than the one before, with its
    // section [075BCD15]; the forms made with muted ticks, activated and the device opened.
    void startWith99Tracks()
    {
        std::vector<int32_t> lengths;
        for (int k = 0; k < 99; ++k)
            lengths.push_back(30000 + 997 * k);
        insertDisc(lengths, QStringLiteral("123456789"));
        createForms(Ticks::Muted);
        activate();
        machine.mainThread.pump();
    }

    // The first activation and the first poll, which opens the device.
    void activate()
    {
        form->FormActivate();
        form->DisplayTimerTimer();
    }

    sim::SimMachine machine;
    std::unique_ptr<TQvMainForm> form;
    TQvAboutForm about;
    std::unique_ptr<TQvListForm> list;
    std::unique_ptr<TQvOptionsForm> options;
};

} // namespace quavelin::bench
