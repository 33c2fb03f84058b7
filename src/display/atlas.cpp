// The glyph atlas: each digit and indicator cell prepared once per skin over the display
// background it will cover, so that drawing one is a single opaque copy. The colour-key tests
// of the glyph pictures all happen here.

#include "display/DisplayLayout.h"
#include "player/QvMain.h"

namespace quavelin {

using namespace layout;

namespace {

// A glyph picture's transparent colour: the pixel in its bottom-right corner.
uint32_t keyOf(const Bitmap &picture, QSize size)
{
    return picture.pixel(size.width() - 1, size.height() - 1);
}

} // namespace

void TQvMainForm::BuildGlyphAtlas()
{
    DgImage = Bitmap(kAtlasSize.width(), kAtlasSize.height());

    // The display background under every place a cell will be drawn.
    for (int d = 0; d < 10; ++d) {
        for (size_t b = 0; b < kLargeDigitX.size(); ++b)
            DgImage.copyRect(kLargeGlyph.width() * d, kAtlasLargeBandHeight * int(b), DisImg,
                             QRect(QPoint(kLargeDigitX[b], kLargeDigitY), kLargeGlyph));
        for (size_t j = 0; j < kSmallDigitX.size(); ++j)
            DgImage.copyRect(kSmallGlyph.width() * d,
                             kAtlasSmallTop + kAtlasSmallBandHeight * int(j), DisImg,
                             QRect(QPoint(kSmallDigitX[j], kSmallDigitY), kSmallGlyph));
    }
    for (const QPoint cell : {kAtlasRepeatOn, kAtlasRepeatOff})
        DgImage.copyRect(cell.x(), cell.y(), DisImg, QRect(kRepeatCell, kRepeatGlyph));
    for (int s = 0; s < 3; ++s)
        DgImage.copyRect(kAtlasState.x() + kStateGlyph.width() * s, kAtlasState.y(), DisImg,
                         QRect(kStateCell, kStateGlyph));

    // Both repeat glyphs at once: they lie side by side in the picture as in the atlas.
    DgImage.copyTransparent(kAtlasRepeatOn.x(), kAtlasRepeatOn.y(), RepImg,
                            QRect(0, 0, 2 * kRepeatGlyph.width(), kRepeatGlyph.height()),
                            keyOf(RepImg, {2 * kRepeatGlyph.width(), kRepeatGlyph.height()}));

    // The state picture holds idle, stopped, playing (A, B, C); the atlas takes them in
    // PlayState order: idle, playing, stopped (A, C, B).
    const uint32_t stateKey = keyOf(StavImg, {3 * kStateGlyph.width(), kStateGlyph.height()});
    constexpr int kGlyphForState[] = {0, 2, 1};
    for (int s = 0; s < 3; ++s)
        DgImage.copyTransparent(
            kAtlasState.x() + kStateGlyph.width() * s, kAtlasState.y(), StavImg,
            QRect(kStateGlyph.width() * kGlyphForState[s], 0, kStateGlyph.width(), kStateGlyphRows),
            stateKey);

    const QSize large(10 * kLargeGlyph.width(), kLargeGlyph.height());
    for (size_t b = 0; b < kLargeDigitX.size(); ++b)
        DgImage.copyTransparent(0, kAtlasLargeBandHeight * int(b), Digits1, QRect({0, 0}, large),
                                keyOf(Digits1, large));
    const QSize small(10 * kSmallGlyph.width(), kSmallGlyph.height());
    for (size_t j = 0; j < kSmallDigitX.size(); ++j)
        DgImage.copyTransparent(0, kAtlasSmallTop + kAtlasSmallBandHeight * int(j), Digits2,
                                QRect({0, 0}, small), keyOf(Digits2, small));

    // The lit bars: their background with a stripe in the drawing colour on every second row.
    // One line per stripe runs across both cells.
    DgImage.setPenColor(AllImg.penColor());
    for (size_t i = 0; i < kLevelBars.size(); ++i)
        DgImage.copyRect(kAtlasLitBars[i].x(), kAtlasLitBars[i].y(), DisImg, kLevelBars[i]);
    const int stripeStart = kAtlasLitBars[0].x();
    const int stripeEnd = kAtlasLitBars[1].x() + kLevelBars[1].width();
    for (int l = 0; l < kStripeCount; ++l) {
        DgImage.moveTo(stripeStart, kAtlasLitBars[0].y() + 2 * l);
        DgImage.lineTo(stripeEnd, kAtlasLitBars[0].y() + 2 * l);
    }
}

} // namespace quavelin
