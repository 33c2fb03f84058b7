#pragma once

#include "components/QvAbout.h"
#include "options/QvOpts.h"
#include "platform/Platform.h"
#include "platform/sim/FakeMainThread.h"
#include "platform/sim/FakeRegistry.h"
#include "platform/sim/FakeServices.h"
#include "platform/sim/SimCdDevice.h"
#include "platform/sim/VirtualClock.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"

#include <gtest/gtest.h>

#include <memory>

namespace quavelin::test {

inline const QString kSettingsKey = QStringLiteral("SOFTWARE\\TOVEK\\Quavelin\\Settings");

// The player with its four windows on simulated hardware. The registry, the drives and the
// auxiliary devices can be set up before start(), which runs the start-up as the program does.
class PlayerFixture : public ::testing::Test
{
protected:
    PlayerFixture()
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
    }

    // Stored settings, as a previous run would have left them.
    void store(const char *name, const RegistryValue &value)
    {
        ASSERT_TRUE(registry.write(kSettingsKey, QString::fromLatin1(name), value));
    }

    void start()
    {
        form = std::make_unique<TQvMainForm>(platform);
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

    sim::FakeMainThread mainThread;
    sim::VirtualClock virtualClock;
    sim::SimCdDevice cd{mainThread, virtualClock};
    sim::FakeWaveInput waveIn;
    sim::FakeAuxAudio aux;
    sim::FakeRegistry registry;
    sim::FakeDialogs dialogs;
    sim::FakeDesktop desktop;
    sim::FakeClock clock;
    sim::ManualTimers timers;
    Platform platform;

    std::unique_ptr<TQvMainForm> form;
    TQvAboutForm about;
    std::unique_ptr<TQvListForm> list;
    std::unique_ptr<TQvOptionsForm> options;
};

} // namespace quavelin::test
