// Presets: recording A and B while the disc plays, the preset panel and the nudge keys.

#include "platform/CdAudioDevice.h"
#include "platform/Timers.h"
#include "player/QvMain.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quavelin {

namespace {

constexpr int kInfoModePreset = 40; // InfoMode 40 + r shows preset row r

// The ten keys of the preset panel, in the panel's coordinates: key n covers the points strictly
// inside (x1, y1)-(x2, y2), so the one-pixel gaps between keys belong to none.
struct PresetKey
{
    int x1, y1, x2, y2;
};

constexpr PresetKey kPresetKeys[] = {
    {0, 0, 15, 16},  {17, 0, 32, 16},  {34, 0, 49, 16},  {51, 0, 66, 16},  {68, 0, 83, 16},
    {0, 18, 15, 34}, {17, 18, 32, 34}, {34, 18, 49, 34}, {51, 18, 66, 34}, {68, 18, 83, 34},
};

// The 0-based index of the key under (x, y), or -1 off the keys.
int presetKeyAt(int x, int y)
{
    for (int n = 0; n < int(std::size(kPresetKeys)); ++n) {
        const PresetKey &key = kPresetKeys[n];
        if (key.x1 < x && x < key.x2 && key.y1 < y && y < key.y2)
            return n;
    }
    return -1;
}

enum class Nudge : uint8_t { Increase = 1, Decrease = 2 }; // the HoldAction values

constexpr int kColumnA = 0;
constexpr int kColumnB = 1;

// The step grows by a fifth and one ms per tick: 1, 2, 3, 4, 5, 7, 9, 11, 14 ... It stops
// growing where it would leave 32 bits, after some twelve seconds of holding.
int32_t grownStep(int32_t step)
{
    const int64_t next = int64_t(step) * 6 / 5 + 1;
    return int32_t(std::min<int64_t>(next, std::numeric_limits<int32_t>::max()));
}

// One step of the current cell. A moves up only while it stays below B, B moves down only while
// it stays above A; the bounds are 0 and the disc length, and a value within one step of its
// bound snaps to it. The sums are taken in 64 bits: cells filled by Append may hold any value.
void stepPreset(TQvMainForm &form, Nudge nudge)
{
    StringGrid &grid = form.prest;
    const int row = grid.Row();
    const int col = grid.Col();
    const int64_t s = form.HoldStep;
    int64_t v = grid.IntCell(col, row);
    const int64_t a = grid.IntCell(kColumnA, row);
    const int64_t b = grid.IntCell(kColumnB, row);
    if (nudge == Nudge::Increase) {
        const int64_t length = form.DiscLength();
        if (v + s < length && (col == kColumnB || a + s < b))
            v += s;
        if (v + s > length)
            v = length;
    } else {
        if (v - s > 0 && (col == kColumnA || a < b - s))
            v -= s;
        if (v - s < 0)
            v = 0;
    }
    grid.SetIntCell(col, row, int(v));
}

void startNudge(TQvMainForm &form, MouseButton button, Nudge nudge, const QRect &bounds)
{
    form.ShowPressed(bounds);
    form.HoldAction = uint8_t(nudge);
    form.HoldStep = 1;
    if (button == MouseButton::Left)
        form.prest.SetCol(kColumnA);
    else if (button == MouseButton::Right)
        form.prest.SetCol(kColumnB);
    stepPreset(form, nudge);
    form.VolumeTimer->SetInterval(100);
    form.VolumeTimer->SetEnabled(true);
}

void endNudge(TQvMainForm &form)
{
    form.VolumeTimer->SetEnabled(false);
    form.HoldAction = 0;
    form.ShowReleased();
}

} // namespace

void TQvMainForm::pressMouseDown(MouseButton, int x, int y)
{
    const int n = presetKeyAt(x, y);
    if (n < 0)
        return;
    const PresetKey &key = kPresetKeys[n];
    ShowPressed(QRect(key.x1, key.y1, key.x2 - key.x1, key.y2 - key.y1));
    prest.SetRow(n);
}

void TQvMainForm::pressMouseUp(MouseButton, int, int)
{
    ShowReleased();
}

void TQvMainForm::pressMouseMove(int x, int y)
{
    const int n = presetKeyAt(x, y);
    if (n >= 0)
        InfoMode = uint8_t(kInfoModePreset + n);
}

// A preset covers what played while the key was held: A at the press, B at the release. While
// the disc is not playing, or a loop runs, the key only shows pressed and released.
void TQvMainForm::rec1MouseDown(MouseButton, int, int)
{
    ShowPressed(Area("rec1")->Rect);
    if (PlayState != 1 || LoopActive)
        return;
    InfoMode = uint8_t(kInfoModePreset + prest.Row());
    Position = int32_t(m_platform.cd->status(CdDeviceId, CdStatusItem::Position));
    prest.SetIntCell(kColumnA, prest.Row(), Position);
    MouseHeld = true;
}

void TQvMainForm::rec1MouseUp(MouseButton, int, int)
{
    if (MouseHeld && !LoopActive) {
        Position = int32_t(m_platform.cd->status(CdDeviceId, CdStatusItem::Position));
        prest.SetIntCell(kColumnB, prest.Row(), Position);
        MouseHeld = false;
    }
    ShowReleased();
}

void TQvMainForm::min1MouseDown(MouseButton button, int, int)
{
    startNudge(*this, button, Nudge::Decrease, Area("min1")->Rect);
}

void TQvMainForm::min1MouseUp(MouseButton, int, int)
{
    endNudge(*this);
}

void TQvMainForm::min1MouseMove(int, int)
{
    InfoMode = uint8_t(kInfoModePreset + prest.Row());
}

void TQvMainForm::plusn1MouseDown(MouseButton button, int, int)
{
    startNudge(*this, button, Nudge::Increase, Area("plusn1")->Rect);
}

void TQvMainForm::plusn1MouseUp(MouseButton, int, int)
{
    endNudge(*this);
}

void TQvMainForm::plusn1MouseMove(int, int)
{
    InfoMode = uint8_t(kInfoModePreset + prest.Row());
}

void TQvMainForm::VolumeTimerTimer()
{
    switch (HoldAction) {
    case uint8_t(Nudge::Increase):
    case uint8_t(Nudge::Decrease):
        HoldStep = grownStep(HoldStep);
        stepPreset(*this, Nudge(HoldAction));
        break;
    case 0:
        RepeatVolumeStep();
        break;
    default:
        break;
    }
}

} // namespace quavelin
