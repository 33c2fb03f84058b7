// Loop mode: the A-B stretch of a preset played over and over, and its halving and doubling.

#include "components/QvThdtimer.h"
#include "platform/CdAudioDevice.h"
#include "platform/Desktop.h"
#include "player/QvMain.h"

#include <algorithm>
#include <limits>

namespace quavelin {

namespace {

constexpr uint8_t kInfoPresetLine = 40;
// The longest wait LoopTimer's Interval holds.
constexpr int32_t kLongestWait = 0xFFFF;

int32_t firstWait(int32_t length)
{
    return std::min(length, kLongestWait);
}

// B of a preset row moved to A + factor x (B - A), at most `end`, so that it stays a position.
void scaleLength(StringGrid &presets, int row, int64_t numerator, int64_t denominator, int64_t end)
{
    const int64_t a = presets.IntCell(0, row);
    const int64_t b = presets.IntCell(1, row);
    presets.SetCell(1, row, QString::number(std::min(a + (b - a) * numerator / denominator, end)));
}

} // namespace

void TQvMainForm::SetLoopActive(bool flag)
{
    LoopActive = flag;
    LoopTimer->SetEnabled(flag);
}

void TQvMainForm::SetLoopLength(int32_t ms)
{
    if (ms <= 0)
        return;
    LoopLength = ms;
    LoopTimer->SetInterval(firstWait(ms));
}

void TQvMainForm::BeginLoopPeriod()
{
    LoopWaited = 0;
    // Without a length yet the timer keeps the interval it has, never 0.
    if (LoopLength > 0)
        LoopTimer->SetInterval(firstWait(LoopLength));
}

void TQvMainForm::loop1MouseDown(MouseButton, int, int)
{
    ShowPressed(Area("loop1")->Rect);
}

void TQvMainForm::loop1MouseUp(MouseButton button, int, int)
{
    ShowReleased();
    const int row = prest.Row();
    InfoMode = static_cast<uint8_t>(kInfoPresetLine + row);
    if (PlayState == 0 || ProgramActive)
        return;
    const int32_t a = prest.IntCell(0, row);
    const int32_t b = prest.IntCell(1, row);
    if (button == MouseButton::Right) {
        // Once, A to B, or on to the disc's end with LoopPlay; no notification at the end.
        SetLoopActive(false);
        PlayParams.dwFrom = a;
        PlayParams.dwTo = LoopPlay ? DiscEnd() : b;
        m_platform.cd->play(CdDeviceId, PlayParams.dwFrom, PlayParams.dwTo, Notify::No);
        RefreshPlayState();
        // A later resume plays on to the disc's end.
        PlayParams.dwTo = DiscEnd();
    } else if (button == MouseButton::Left && !LoopActive) {
        // The length goes to the timer before it is enabled, so that the first restart comes
        // one full loop after the start. dwTo stays as it was.
        LoopPresetRow = static_cast<uint8_t>(row);
        PlayParams.dwFrom = a;
        SetLoopLength(b - a);
        BeginLoopPeriod();
        SetLoopActive(true);
        PlayRange();
    }
}

void TQvMainForm::LoopTimerTimer()
{
    // A tick handed over just before the loop ended still comes.
    if (!LoopActive)
        return;
    LoopWaited += LoopTimer->Interval();
    if (LoopWaited < LoopLength) {
        LoopTimer->SetInterval(firstWait(LoopLength - LoopWaited));
        return;
    }
    // A and B afresh: halving, doubling and the nudge keys take effect here.
    const int row = LoopPresetRow;
    const int32_t a = prest.IntCell(0, row);
    const int32_t b = prest.IntCell(1, row);
    PlayParams.dwFrom = a;
    SetLoopLength(b - a);
    BeginLoopPeriod();
    PlayRange();
}

void TQvMainForm::div1MouseDown(MouseButton, int, int)
{
    ShowPressed(Area("div1")->Rect);
}

void TQvMainForm::div1MouseUp(MouseButton, int, int)
{
    ShowReleased();
}

void TQvMainForm::div1Click()
{
    // Half of the stretch is never past the larger of A and B.
    scaleLength(prest, prest.Row(), 1, 2, std::numeric_limits<int32_t>::max());
}

void TQvMainForm::mul1MouseDown(MouseButton, int, int)
{
    ShowPressed(Area("mul1")->Rect);
}

void TQvMainForm::mul1MouseUp(MouseButton, int, int)
{
    ShowReleased();
}

void TQvMainForm::mul1Click()
{
    m_platform.desktop->beep();
    // The doubled loop ends at the disc's end at the latest; without a disc, at the last
    // position a cell can hold.
    const int64_t end = DiscUnread ? std::numeric_limits<int32_t>::max() : DiscEnd();
    scaleLength(prest, prest.Row(), 2, 1, end);
}

} // namespace quavelin
