#pragma once

namespace quavelin {

class AuxAudio;
class CdAudioDevice;
class Clock;
class Desktop;
class Dialogs;
class Fonts;
class Images;
class MainThread;
class MediaControls;
class Registry;
class Timers;
class Tray;
class WaveInput;

// The machine, as the forms see it. The pointers are not owned and outlive the forms.
struct Platform
{
    CdAudioDevice *cd = nullptr;
    WaveInput *waveIn = nullptr;
    AuxAudio *aux = nullptr;
    Registry *registry = nullptr;
    Dialogs *dialogs = nullptr;
    Desktop *desktop = nullptr;
    Clock *clock = nullptr;
    Timers *timers = nullptr;
    MainThread *mainThread = nullptr;
    Fonts *fonts = nullptr;
    Images *images = nullptr;
    MediaControls *media = nullptr; // null: the desktop has no media controls to serve
    Tray *tray = nullptr; // none: no icon in the notification area
};

} // namespace quavelin
