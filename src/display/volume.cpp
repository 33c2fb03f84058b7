// The CD volume: the two volume buttons with their growing auto-repeat, the percentage and the
// volume bars. The level is the mixer's own; the program reads the right channel and writes the
// same value to both.

#include "platform/AuxAudio.h"
#include "platform/Timers.h"
#include "player/QvMain.h"

#include <algorithm>

namespace quavelin {

namespace {

constexpr int32_t kMaxLevel = 65535;
constexpr int32_t kClickStep = 500; // one click, and the growth of the held step per tick
constexpr uint8_t kInfoModeVolume = 21; // the info bar shows the volume line
constexpr uint8_t kHoldVolume = 0; // HoldAction of the volume buttons

int deviceOf(const TQvMainForm &form)
{
    // Text that is no number gives device 0, which no mixer has: the calls then fail quietly.
    return form.VolumeDeviceId.toInt();
}

// The right channel's level, read afresh into VolumeValue. A failed read keeps the last value,
// 0 before any read succeeded.
int32_t readLevel(TQvMainForm &form)
{
    if (const auto volume = form.platform().aux->volume(deviceOf(form)))
        form.VolumeValue = *volume;
    return static_cast<int32_t>(form.VolumeValue >> 16);
}

void writeLevel(const TQvMainForm &form, int32_t level)
{
    const auto a = static_cast<uint32_t>(level);
    // The result is not looked at: a failed write leaves the mixer as it was.
    form.platform().aux->setVolume(deviceOf(form), a << 16 | a);
}

// The level read, moved by `step` down or up and kept within 0..65535.
void moveLevel(TQvMainForm &form, bool down, int32_t step)
{
    const int32_t level = readLevel(form);
    writeLevel(form, std::clamp(down ? level - step : level + step, 0, kMaxLevel));
}

int percentOf(int32_t level)
{
    return level * 100 / kMaxLevel;
}

void startHold(TQvMainForm &form, bool down, const QRect &bounds)
{
    form.ShowPressed(bounds);
    form.HoldAction = kHoldVolume;
    form.VolumeStep = kClickStep;
    form.VolumeDown = down;
    form.VolumeTimer->SetEnabled(true);
}

void endHold(TQvMainForm &form)
{
    form.VolumeTimer->SetEnabled(false);
    form.ShowReleased();
}

} // namespace

void TQvMainForm::StepVolume(bool down)
{
    // The info bar's volume line shows the new level at the next poll; nothing is drawn here.
    moveLevel(*this, down, kClickStep);
}

int TQvMainForm::VolumePercent()
{
    return percentOf(readLevel(*this));
}

int32_t TQvMainForm::VolumeLevel()
{
    return readLevel(*this);
}

void TQvMainForm::SetVolumeLevel(int32_t level)
{
    writeLevel(*this, std::clamp(level, 0, kMaxLevel));
}

void TQvMainForm::ShowVolumeBars()
{
    const int h = 2 * (percentOf(readLevel(*this)) / 13);
    // Each bar shows it only where its level mode draws the volume; a VU bar keeps it until the
    // next wave buffer.
    SetBar1Height(h);
    SetBar2Height(h);
}

void TQvMainForm::RepeatVolumeStep()
{
    // 1000, 1500, 2000 ... one per tick. Any step from 65535 on moves the level to its end, so
    // the step stops growing there and cannot overflow however long the button is held.
    VolumeStep = std::min(VolumeStep + kClickStep, kMaxLevel);
    moveLevel(*this, VolumeDown, VolumeStep);
    if (LevelMode1 == 3 || LevelMode2 == 1)
        ShowVolumeBars();
}

void TQvMainForm::minus1MouseDown(MouseButton, int, int)
{
    startHold(*this, true, Area("minus1")->Rect);
}

void TQvMainForm::minus1MouseUp(MouseButton, int, int)
{
    endHold(*this);
}

void TQvMainForm::minus1MouseMove(int, int)
{
    InfoMode = kInfoModeVolume;
}

void TQvMainForm::minus1Click()
{
    StepVolume(true);
}

void TQvMainForm::plus1MouseDown(MouseButton, int, int)
{
    startHold(*this, false, Area("plus1")->Rect);
}

void TQvMainForm::plus1MouseUp(MouseButton, int, int)
{
    endHold(*this);
}

void TQvMainForm::plus1MouseMove(int, int)
{
    InfoMode = kInfoModeVolume;
}

void TQvMainForm::plus1Click()
{
    StepVolume(false);
}

} // namespace quavelin
