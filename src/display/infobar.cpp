// The info bar: one line of text under the display. A text wider than the strip scrolls back
// and forth; a shorter one is centred, and when the width changes it slides to its new centre
// 4 pixels per tick.

#include "display/DisplayLayout.h"
#include "platform/Fonts.h"
#include "platform/Timers.h"
#include "player/QvMain.h"

namespace quavelin {

using namespace layout;

namespace {

constexpr int kStripWidth = kColumnWidth;
constexpr int kStripCentre = kStripWidth / 2;
constexpr int kStep = 4; // pixels per tick, sliding and scrolling alike
constexpr int kLongTextSlowdown = 8; // a long text scrolls at 8 times the tick

// Half of a width rounded to the nearest whole pixel, a tie going to the even neighbour.
int halfRoundedToEven(int width)
{
    const int half = width / 2;
    return (width % 2 != 0 && half % 2 != 0) ? half + 1 : half;
}

} // namespace

void TQvMainForm::SetInfoText(const QString &text)
{
    InfoText = text;
    // The label sizes itself to its text only while the text scrolls.
    if (InfobarOn)
        InfoWidth = m_platform.fonts->textWidth(InfoText, InfoFont);
    WakeInfoBar();
    DrawInfoBar();
}

bool TQvMainForm::InfoBarAtRest() const
{
    const int centre = kStripCentre - InfoWidth / 2;
    return InfoWidth == InfoSettledWidth && !(InfoWidth < kStripWidth && InfoLeft != centre)
        && !(InfoMode == 0 && InfoSettledWidth > kStripWidth);
}

void TQvMainForm::WakeInfoBar()
{
    if (ScrollTimer && !InfoBarAtRest())
        ScrollTimer->wake();
}

void TQvMainForm::DrawInfoBar()
{
    // With the title bar shown the display covers the strip.
    if (DisplayTop != 0)
        return;
    Fonts &fonts = *m_platform.fonts;
    const int x = InfobarOn ? InfoLeft
                            : kStripCentre - halfRoundedToEven(fonts.textWidth(InfoText, InfoFont));
    // The same text at the same place over the same background is the same strip: the poll
    // puts the line again every tick, and laying out text is the dearest part of a tick.
    InfoStripDrawing &last = LastInfoStrip;
    const FontSpec &font = InfoFont;
    const bool same = !last.strip.isEmpty() && last.text == InfoText && last.x == x
        && last.font.family == font.family && last.font.pixelSize == font.pixelSize
        && last.font.bold == font.bold && last.color == InfoFontColor
        && klad2.holds(kInfoBar, last.background);
    if (!same) {
        last.background = Bitmap(kInfoBar.width(), kInfoBar.height());
        last.background.copyRect(0, 0, klad2, kInfoBar);
        last.strip = last.background;
        fonts.drawText(last.strip, x, 0, InfoText, InfoFont, InfoFontColor);
        last.text = InfoText;
        last.x = x;
        last.font = font;
        last.color = InfoFontColor;
    }
    AllImg.copyRect(DisplayLeft, kInfoBarTop, last.strip, last.strip.rect());
    RefreshScreen(last.strip.rect().translated(DisplayLeft, kInfoBarTop));
}

void TQvMainForm::ScrollTimerTimer()
{
    const int width = InfoWidth;
    int32_t &settled = InfoSettledWidth;
    int32_t &left = InfoLeft;
    const int32_t leftBefore = left;
    const int centre = kStripCentre - width / 2; // where the centred text's left end goes
    const auto tickEvery = [this](int ms) {
        if (ScrollTimer->Interval() != ms)
            ScrollTimer->SetInterval(ms);
    };

    // A narrower text slides right to its centre, a wider one left; a text wider than the
    // strip settles at once at its left end.
    if (width < settled) {
        tickEvery(InfobarResolution);
        if (width <= kStripWidth) {
            if (left < 0)
                left = 0;
            if (left < centre)
                left += kStep;
            else
                settled = width;
            if (width == settled)
                left = centre;
        } else {
            left = 0;
            settled = width;
        }
    }
    if (width > settled) {
        tickEvery(InfobarResolution);
        if (width <= kStripWidth) {
            if (left > centre)
                left -= kStep;
            else
                settled = width;
            if (width == settled)
                left = centre;
        } else {
            left = 0;
            settled = width;
        }
    }
    // A settled short text off its centre: it counts as settled at the width that would be
    // centred where it stands, and the steps above slide it over the next ticks.
    if (width < kStripWidth && width == settled && left != centre) {
        tickEvery(InfobarResolution);
        settled = 2 * (kStripCentre - left);
    }
    // A settled long track line scrolls left until its right end is inside the strip, then
    // right until its left end has passed the strip's; a hover line stays still.
    if (InfoMode == 0 && width == settled && settled > kStripWidth) {
        tickEvery(kLongTextSlowdown * InfobarResolution);
        if (InfoScrollBack && left <= 0)
            left += kStep;
        else
            InfoScrollBack = false;
        if (!InfoScrollBack) {
            if (width + left < kStripWidth)
                InfoScrollBack = true;
            else
                left -= kStep;
        }
    }
    // A text that stands still is already drawn: the tick redraws only what moved.
    if (left != leftBefore)
        DrawInfoBar();
    // Until something moves it, every tick would find the text where it is.
    if (InfoBarAtRest())
        ScrollTimer->rest();
}

void TQvMainForm::InfImgClick()
{
    InfobarOn = !InfobarOn;
    ScrollTimer->SetEnabled(InfobarOn);
    // Switched off, the label keeps its place and width; drawing centres the text by its
    // measured width.
    if (InfobarOn)
        InfoWidth = m_platform.fonts->textWidth(InfoText, InfoFont);
    WakeInfoBar();
}

void TQvMainForm::InfImgMouseMove(int /*x*/, int /*y*/)
{
    InfoMode = 0;
    WakeInfoBar();
}

} // namespace quavelin
