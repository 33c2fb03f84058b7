#pragma once

#include "platform/Platform.h"
#include "platform/sim/FakeFonts.h"
#include "platform/sim/FakeImages.h"
#include "platform/sim/FakeMainThread.h"
#include "platform/sim/FakeMediaControls.h"
#include "platform/sim/FakeRegistry.h"
#include "platform/sim/FakeServices.h"
#include "platform/sim/FakeTray.h"
#include "platform/sim/SimCdDevice.h"
#include "platform/sim/VirtualClock.h"

namespace quavelin::sim {

// A whole machine of fakes: the simulated drive on a virtual clock and a fake of every other
// service, with a Platform that points at them. The main thread and the clock come first, so
// that the device, which posts to the one and runs on the other, goes before them. The
// machine must outlive the forms made on its Platform.
class SimMachine
{
public:
    SimMachine();
    SimMachine(const SimMachine &) = delete;
    SimMachine &operator=(const SimMachine &) = delete;

    FakeMainThread mainThread;
    VirtualClock virtualClock;
    SimCdDevice cd {mainThread, virtualClock};
    FakeWaveInput waveIn;
    FakeAuxAudio aux;
    FakeRegistry registry;
    FakeDialogs dialogs;
    FakeDesktop desktop;
    FakeClock clock;
    ManualTimers timers;
    FakeFonts fonts;
    FakeImages images;
    FakeMediaControls media;
    FakeTray tray;
    Platform platform;
};

} // namespace quavelin::sim
