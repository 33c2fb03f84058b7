#include "platform/sim/SimMachine.h"

namespace quavelin::sim {

SimMachine::SimMachine()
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
    platform.media = &media;
    platform.tray = &tray;
}

} // namespace quavelin::sim
