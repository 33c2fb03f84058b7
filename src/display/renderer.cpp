// The window's face: the skin's window picture, the track bar and the display with its
// digits and indicators, each painted into AllImg by opaque copies from the skin pictures and
// the glyph atlas. The display's mode clicks live here too.

#include "display/DisplayLayout.h"
#include "options/QvOpts.h"
#include "player/QvMain.h"

#include <algorithm>

namespace quavelin {

using namespace layout;

namespace {

// The digit at `index` of the "mmssfff" digit text, 0..9.
int digitAt(const QString &digits, int index)
{
    const int value = index < digits.size() ? digits.at(index).unicode() - u'0' : 0;
    return std::clamp(value, 0, 9);
}

// The entry after the selected one of a mode list, wrapping, selected in the list without
// running its change handler. Without a selection the list counts as showing `mode`.
int selectNextEntry(ComboBox &list, int mode)
{
    const int count = std::max(list.Count(), 1);
    const int current = list.ItemIndex >= 0 ? list.ItemIndex : mode;
    const int next = (current + 1) % count;
    list.SetItemIndex(next);
    return next;
}

} // namespace

void TQvMainForm::RefreshScreen(const QRect &area)
{
    if (AllImgChanged)
        AllImgChanged(area);
}

void TQvMainForm::DrawWindow()
{
    AllImg.copyRect(0, 0, klad2, QRect(kSkinColumnLeft - DisplayLeft, 0, 314, 91));
    DrawTrackBar();
    DrawDisplayColumn();
    RefreshScreen();
}

void TQvMainForm::DrawDisplayColumn()
{
    DrawDisplay();
    DrawTitleBar();
    DrawInfoBar();
}

void TQvMainForm::DrawDisplay()
{
    QuietWaveDrawn = false; // the trace is gone
    WakeWaveInput();
    const QPoint origin(DisplayLeft, DisplayTop);
    AllImg.copyRect(origin.x(), origin.y(), DisImg, kDisplay);
    if (MinusShown)
        AllImg.fillRect(kMinusBar.translated(origin));
    if (MainMode == 0)
        for (const QRect &dot : kColonDots)
            AllImg.fillRect(dot.translated(origin));
    DrawStateIndicator();
    DrawRepeatIndicator();
    DrawLevelBars();
    DrawAnalogMeter(Level1);
    DrawDigits();
    RefreshScreen();
}

void TQvMainForm::DrawDigits()
{
    const bool large = MainMode == 0;
    const bool small = LevelMode1 < 2;
    if (large) {
        for (size_t k = 0; k < kLargeDigitX.size(); ++k)
            AllImg.copyRect(DisplayLeft + kLargeDigitX[k], DisplayTop + kLargeDigitY, DgImage,
                            QRect(kLargeGlyph.width() * digitAt(ShownDigits, int(k)),
                                  kAtlasLargeBandHeight * int(k), kLargeGlyph.width(),
                                  kLargeGlyph.height()));
    }
    if (small) {
        // Left to right: each cell covers the last column of the one before.
        for (size_t k = 0; k < kSmallDigitX.size(); ++k)
            AllImg.copyRect(DisplayLeft + kSmallDigitX[k], DisplayTop + kSmallDigitY, DgImage,
                            QRect(kSmallGlyph.width() * digitAt(ShownDigits, 4 + int(k)),
                                  kAtlasSmallTop + kAtlasSmallBandHeight * int(k),
                                  kSmallGlyph.width(), kSmallGlyph.height()));
    }
    if (large || small)
        RefreshScreen();
}

void TQvMainForm::DrawStateIndicator()
{
    AllImg.copyRect(
        DisplayLeft + kStateCell.x(), DisplayTop + kStateCell.y(), DgImage,
        QRect(kAtlasState + QPoint(kStateGlyph.width() * std::min<int>(PlayState, 2), 0),
              kStateGlyph));
    RefreshScreen();
}

void TQvMainForm::DrawRepeatIndicator()
{
    AllImg.copyRect(DisplayLeft + kRepeatCell.x(), DisplayTop + kRepeatCell.y(), DgImage,
                    QRect(LoopPlay ? kAtlasRepeatOn : kAtlasRepeatOff, kRepeatGlyph));
    RefreshScreen();
}

void TQvMainForm::DrawTrackBar()
{
    AllImg.copyRect(DisplayLeft, kTrackBarTop, klad2, kTrackBar);
    // The thumb's bottom-left pixel gives its transparent colour.
    const Bitmap &thumb = TrackBarDragging ? tr2 : tr1;
    AllImg.copyTransparent(DisplayLeft + TrackBarPos, kTrackBarTop, thumb, QRect({0, 0}, kThumb),
                           thumb.pixel(0, thumb.height() - 1));
    RefreshScreen();
}

void TQvMainForm::SetTrackBarPos(int pos)
{
    if (TrackBarPos == pos)
        return;
    TrackBarPos = pos;
    DrawTrackBar();
}

void TQvMainForm::SetTrackBarDragging(bool dragging)
{
    TrackBarDragging = dragging;
    DrawTrackBar();
}

void TQvMainForm::DispImgMouseDown(MouseButton button, int x, int /*y*/)
{
    // The part over the time digits ends at x 100; the rest belongs to the level display.
    const bool overDigits = x <= 100;
    if (button == MouseButton::Left && overDigits) {
        CycleTrackFormat();
        return;
    }
    if (button != MouseButton::Right || !QvOptionsForm)
        return;
    if (overDigits)
        SetMainMode(selectNextEntry(QvOptionsForm->mode3cb, MainMode));
    else
        SetLevelMode1(selectNextEntry(QvOptionsForm->mode1cb, LevelMode1));
    UpdateWaveInput();
}

} // namespace quavelin
