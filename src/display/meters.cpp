// What the sound card hears, on the display: the level bars, the needle meter and the
// oscilloscope trace, drawn from each full wave buffer as it arrives (about 40 a second).

#include "display/DisplayLayout.h"
#include "options/QvOpts.h"
#include "platform/Dialogs.h"
#include "platform/WaveInput.h"
#include "player/QvMain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace quavelin {

namespace {

constexpr int kBufferSize = WaveInput::kWaveBufferSize;
constexpr int kSilence = 128;
constexpr int kMaxLevel = 128; // the largest peak a buffer can give: a byte of 0

// The trace: one point every 14 samples, 78 in all, over a 79x17 strip of the display. The
// sample s lands (s + 1) / 16 rows down, so low values are drawn high.
constexpr QRect kTraceArea {23, 4, 79, 17};
constexpr int kTraceStride = 14;

// The needle meter: old2 shown at (105, 7) of the display. The needle turns about a pivot
// below the visible half, so it is drawn on a picture twice as tall and the top half copied.
constexpr QRect kMeterArea {105, 7, 32, 16};
constexpr int kMeterScratchHeight = 31;
constexpr int kPivotX = 15;
constexpr int kPivotY = 31;
constexpr double kNeedleLength = 31;
constexpr double kAngleAtZero = 4.25; // radians; a step of 1/128 radian per level
constexpr double kAnglePerLevel = 0.0078125;

struct Line
{
    int x1, y1, x2, y2;
};

// The arc of the needle meter's scale, each line without its end point, and its two tips.
constexpr Line kScaleLines[] = {
    {10, 2, 21, 2}, {7, 3, 24, 3},  {1, 5, 10, 5}, {4, 4, 27, 4},  {21, 5, 30, 5},
    {1, 6, 6, 6},   {25, 6, 30, 6}, {2, 7, 4, 7},  {27, 7, 29, 7},
};
constexpr QPoint kScaleTips[] = {{0, 4}, {30, 4}};

// A level 0..128 on the decibel scale: v = L + 1 - trunc(20 log10(129 / (L + 1))), at least 0.
// 128 gives 129, 100 gives 99, 64 gives 60, 20 gives 6, 10 and less give 0.
int decibelLevel(int level)
{
    static const std::array<int16_t, kMaxLevel + 1> table = [] {
        std::array<int16_t, kMaxLevel + 1> values {};
        for (int l = 0; l <= kMaxLevel; ++l) {
            const double db = 20.0 * std::log10(129.0 / (l + 1));
            values[size_t(l)] = int16_t(std::max(0, l + 1 - int(std::trunc(db))));
        }
        return values;
    }();
    return table[size_t(std::clamp(level, 0, kMaxLevel))];
}

// The largest distance from silence of bytes 1..1100; byte 0 is never read.
int peakOf(std::span<const uint8_t> buffer)
{
    int peak = 0;
    for (size_t i = 1; i < buffer.size(); ++i)
        peak = std::max(peak, std::abs(int(buffer[i]) - kSilence));
    return peak;
}

struct Meter
{
    int16_t &level;
    int16_t speed;
    bool logarithmic;
};

// The held peak falls by the meter's speed per buffer unless the new peak is higher. Returns
// the value to show; the meter keeps the linear peak.
int nextMeterValue(const Meter &meter, int peak)
{
    const int fallen = meter.level - meter.speed;
    meter.level = int16_t(peak > fallen ? peak : fallen);
    const int v = meter.logarithmic ? decibelLevel(meter.level) : meter.level;
    return std::max(v, 0);
}

int barHeightOf(int v)
{
    return 2 * (v / 17);
}

} // namespace

void TQvMainForm::SetLevelMode1(int index)
{
    LevelMode1 = uint8_t(index);
}

void TQvMainForm::SetLevelMode2(int index)
{
    LevelMode2 = uint8_t(index);
}

void TQvMainForm::SetMainMode(int index)
{
    MainMode = uint8_t(index);
}

void TQvMainForm::SetLogarithmic1(bool flag)
{
    Logarithmic1 = flag;
}

void TQvMainForm::SetLogarithmic2(bool flag)
{
    Logarithmic2 = flag;
}

void TQvMainForm::KeepPeakSpeedsInRange()
{
    PeakSpeed1 = std::clamp<int16_t>(PeakSpeed1, 1, 128);
    PeakSpeed2 = std::clamp<int16_t>(PeakSpeed2, 1, 128);
}

void TQvMainForm::UpdateWaveInput()
{
    if (QvOptionsForm)
        QvOptionsForm->EnableDisable();
    WaveInput &input = *m_platform.waveIn;
    // "Volume" of level mode 1 opens the input too, though it draws nothing from it.
    const bool needed = LevelMode1 >= 2 || MainMode == 1;
    if (needed && !input.isOpen()) {
        if (input.open()) {
            input.start();
            input.addBuffer();
        } else {
            // No buffer will come, so the meters stand still; the next mode change tries again.
            m_platform.dialogs->messageBox(WaveErrorText, QStringLiteral("Quavelin"),
                                           MessageButtons::Ok, MessageIcon::Error);
        }
    }
    if (!needed && input.isOpen()) {
        // The reset hands the queued buffer back empty; OnWaveData drops it.
        input.reset();
        input.close();
        WaveInputResting = false;
    }
    DrawDisplay();
    ShowVolumeBars();
}

void TQvMainForm::OnWaveData(std::span<const uint8_t> recorded)
{
    // A buffer handed back by a reset ends the capture cycle: neither drawn nor queued again.
    if (recorded.size() != size_t(kBufferSize))
        return;

    // Silence on meters that rest draws what the last buffer drew: nothing changes. The buffer
    // before must have been quiet too, so that a bar that fell with it has reached the screen.
    const bool meter1 = LevelMode1 == 2 || LevelMode1 == 4;
    const bool meter2 = LevelMode2 == 2 && LevelMode1 != 4;
    const bool quiet = (!meter1 || Level1 == 0) && (!meter2 || Level2 == 0)
        && std::all_of(recorded.begin() + 1, recorded.end(),
                       [](uint8_t b) { return b == kSilence; });
    if (quiet && QuietWaveDrawn) {
        // Nothing sounds before the next play: the capture rests until then, or until the
        // display is drawn again and the meters' rest must be drawn anew.
        if (PlayState == 1) {
            m_platform.waveIn->addBuffer();
            m_platform.waveIn->start();
        } else {
            WaveInputResting = true;
        }
        return;
    }

    const int x = DisplayLeft + kTraceArea.left();
    const int y = DisplayTop + kTraceArea.top();
    if (MainMode == 1) {
        AllImg.copyRect(x, y, DisImg, kTraceArea);
        // The wipe covers the minus bar, which the trace then crosses.
        if (MinusShown)
            AllImg.fillRect(layout::kMinusBar.translated(DisplayLeft, DisplayTop));
        AllImg.moveTo(x - 1, y + 8);
        for (int i = kTraceStride; i < kBufferSize; i += kTraceStride)
            AllImg.lineTo(x + i / kTraceStride, y + (recorded[size_t(i)] + 1) / 16);
    }
    const int peak = peakOf(recorded);

    if (LevelMode1 == 2 || LevelMode1 == 4) {
        const int v = nextMeterValue({Level1, PeakSpeed1, Logarithmic1}, peak);
        if (LevelMode1 == 2)
            SetBar1Height(barHeightOf(v));
        else
            DrawAnalogMeter(v);
    }
    // Forty buffers a second: only the display itself goes to the screen.
    RefreshScreen(QRect(DisplayLeft, DisplayTop, DisImg.width(), DisImg.height()));
    // The needle meter takes meter 2's place; bar 2 then keeps what it shows. Its new height
    // reaches the screen with the next refresh.
    if (meter2)
        SetBar2Height(barHeightOf(nextMeterValue({Level2, PeakSpeed2, Logarithmic2}, peak)));
    QuietWaveDrawn = quiet;

    m_platform.waveIn->addBuffer();
    m_platform.waveIn->start();
}

void TQvMainForm::WakeWaveInput()
{
    if (!std::exchange(WaveInputResting, false))
        return;
    WaveInput *input = m_platform.waveIn;
    if (input && input->isOpen()) {
        input->addBuffer();
        input->start();
    }
}

void TQvMainForm::SetBar1Height(int h)
{
    if (Bar1Height != h) {
        Bar1Height = h;
        DrawLevelBars();
    }
}

void TQvMainForm::SetBar2Height(int h)
{
    if (Bar2Height != h) {
        Bar2Height = h;
        DrawLevelBars();
    }
}

void TQvMainForm::DrawLevelBars()
{
    // Without an open device and a disc the bars stay dark, though the input may be open.
    if (DeviceState <= 1 || PlayState == 0)
        return;
    // The display under the bar, then the lower h rows of its lit cell: the bar grows upward
    // from the area's bottom row, striped on every second row.
    const auto drawBar = [this](int bar, int h) {
        const QRect area = layout::kLevelBars[size_t(bar)];
        const QPoint lit = layout::kAtlasLitBars[size_t(bar)];
        const int x = DisplayLeft + area.x();
        AllImg.copyRect(x, DisplayTop + area.y(), DisImg, area);
        AllImg.copyRect(x, DisplayTop + area.y() + area.height() - h, DgImage,
                        QRect(lit.x(), lit.y() + area.height() - h, area.width(), h));
    };
    if (LevelMode1 == 2 || LevelMode1 == 3)
        drawBar(0, Bar1Height);
    if (LevelMode2 != 0)
        drawBar(1, Bar2Height);
}

void TQvMainForm::DrawAnalogMeter(int v)
{
    if (LevelMode1 != 4)
        return;
    Bitmap scratch(kMeterArea.width(), kMeterScratchHeight);
    scratch.copyRect(0, 0, old2, old2.rect());
    const double a = v * kAnglePerLevel + kAngleAtZero;
    scratch.setPenColor(AllImg.penColor());
    scratch.moveTo(kPivotX, kPivotY);
    scratch.lineTo(int(std::trunc(std::cos(a) * kNeedleLength + kPivotX)),
                   int(std::trunc(std::sin(a) * kNeedleLength)) + kPivotY);
    AllImg.copyRect(DisplayLeft + kMeterArea.left(), DisplayTop + kMeterArea.top(), scratch,
                    QRect(0, 0, kMeterArea.width(), kMeterArea.height()));
}

void TQvMainForm::BuildMeterFace()
{
    old2.copyRect(0, 0, DisImg, kMeterArea);
    old2.setPenColor(AllImg.penColor());
    for (const Line &line : kScaleLines) {
        old2.moveTo(line.x1, line.y1);
        old2.lineTo(line.x2, line.y2);
    }
    for (const QPoint &tip : kScaleTips)
        old2.setPixel(tip.x(), tip.y(), AllImg.penColor());
}

} // namespace quavelin
