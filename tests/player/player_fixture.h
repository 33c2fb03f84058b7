#pragma once

#include "components/QvAbout.h"
#include "components/QvThdtimer.h"
#include "components/TrayIcon.h"
#include "discinfo/TrackLine.h"
#include "options/QvOpts.h"
#include "platform/sim/SimMachine.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace quavelin::test {

inline const QString kSettingsKey = QStringLiteral("SOFTWARE\\TOVEK\\Quavelin\\Settings");

// The player with its four windows on simulated hardware. The registry, the drives and the
// auxiliary devices can be set up before start(), which runs the start-up as the program does.
class PlayerFixture : public ::testing::Test
{
protected:
    // Stored settings, as a previous run would have left them.
    void store(const char *name, const RegistryValue &value)
    {
        ASSERT_TRUE(registry.write(kSettingsKey, QString::fromLatin1(name), value));
    }

    void start()
    {
        mutedHandlers.clear();
        // The old form goes first: its destructor unbinds the device's events.
        options.reset();
        list.reset();
        form.reset();
        form = std::make_unique<TQvMainForm>(platform);
        // A real tick must never run in the middle of a test's pump().
        muteThreadedTimers();
        form->FormCreate();
        list = std::make_unique<TQvListForm>(*form);
        options = std::make_unique<TQvOptionsForm>(*form);
        options->FormCreate();
        form->AttachForms(&about, list.get(), options.get());
    }

    // Start, first activation and the first poll: the device is open on its drive.
    void startAndOpen()
    {
        start();
        form->FormActivate();
        form->DisplayTimerTimer();
        mainThread.pump();
    }

    // The play range of the whole disc, played with notify.
    void playWholeDisc()
    {
        form->FillTrackTable();
        form->PlayParams.dwFrom = form->TrackStart(1);
        form->PlayParams.dwTo = form->DiscEnd();
        form->PlayRange();
        ASSERT_EQ(form->PlayState, 1);
    }

    // Takes the handlers off the four threaded timers, whose real ticks come on their own
    // threads in real time, so that a test decides when a tick runs: fire() runs a handler as
    // its timer's tick would. Enabled() and Interval() still tell how a timer was armed.
    void muteThreadedTimers()
    {
        for (TQvThreadedTimer *timer : {form->DisplayTimer.get(), form->SeekTimer.get(),
                                        form->AMSTimer.get(), form->LoopTimer.get()})
            if (timer->OnTimer)
                mutedHandlers[timer] = std::exchange(timer->OnTimer, nullptr);
    }
    void fire(TQvThreadedTimer &timer)
    {
        const auto &handler = mutedHandlers.at(&timer);
        handler(&timer);
    }

    std::map<TQvThreadedTimer *, std::function<void(TQvThreadedTimer *)>> mutedHandlers;
    sim::SimMachine machine;
    sim::FakeMainThread &mainThread = machine.mainThread;
    sim::VirtualClock &virtualClock = machine.virtualClock;
    sim::SimCdDevice &cd = machine.cd;
    sim::FakeWaveInput &waveIn = machine.waveIn;
    sim::FakeAuxAudio &aux = machine.aux;
    sim::FakeRegistry &registry = machine.registry;
    sim::FakeDialogs &dialogs = machine.dialogs;
    sim::FakeDesktop &desktop = machine.desktop;
    sim::FakeClock &clock = machine.clock;
    sim::ManualTimers &timers = machine.timers;
    sim::FakeFonts &fonts = machine.fonts;
    sim::FakeImages &images = machine.images;
    Platform &platform = machine.platform;

    std::unique_ptr<TQvMainForm> form;
    TQvAboutForm about;
    std::unique_ptr<TQvListForm> list;
    std::unique_ptr<TQvOptionsForm> options;
};

// The player with a disc read and its threaded timers muted: a test moves the virtual clock,
// serves the device's events and runs the timers' handlers itself.
class DiscFixture : public PlayerFixture
{
protected:
    static inline const QString kDrive = QStringLiteral("/dev/sr0");

    // Tracks of these lengths from 2000 ms on; the first poll opens the device and reads the
    // disc. The command log starts empty after that.
    void startWithDisc(const std::vector<int32_t> &lengths)
    {
        cd.addDrive(kDrive);
        cd.insertDisc(kDrive, sim::SimDisc::fromLengths(lengths));
        mainThread.pump();
        start();
        muteThreadedTimers();
        form->FormActivate();
        poll();
        ASSERT_FALSE(form->DiscUnread);
        cd.clearCommandLog();
    }

    // Time passes: the device plays on and its events (ends of plays) are served.
    void run(int64_t ms)
    {
        cd.advance(ms);
        mainThread.pump();
    }
    // One DisplayTimer tick, then the events it caused.
    void poll()
    {
        fire(*form->DisplayTimer);
        mainThread.pump();
    }
    [[nodiscard]] int32_t devicePosition()
    {
        return static_cast<int32_t>(cd.driveStatus(kDrive, CdStatusItem::Position));
    }
    // The play commands sent since the log was last cleared, as "play FROM TO[ notify]".
    [[nodiscard]] QStringList plays() const
    {
        QStringList result;
        for (const QString &command : cd.commandLog())
            if (command.startsWith(QLatin1String("play ")))
                result.append(command);
        return result;
    }
    [[nodiscard]] static QString play(int32_t from, int32_t to, bool notify = true)
    {
        return QStringLiteral("play %1 %2%3")
            .arg(from)
            .arg(to)
            .arg(notify ? QStringLiteral(" notify") : QString());
    }
    // The range of track k as a program entry plays it.
    [[nodiscard]] QString entry(int k) const
    {
        return play(form->TrackStart(k), form->TrackStart(k) + form->TrackLength(k));
    }
    // A program applied as the playlist window's Apply hands it over: its program list holds
    // the lines of these tracks.
    void applyProgram(const TTrackList &order)
    {
        QStringList lines;
        for (int track : order)
            lines.append(list->SrcList.Items.value(track - 1, trackLabel(track)));
        list->DstList.SetItems(lines);
        form->Activate2->Click();
    }
};

} // namespace quavelin::test
