#pragma once

// Where the display's elements sit and where their cells lie in the glyph atlas. Display
// positions are relative to the display's top-left corner (DisplayLeft, DisplayTop); atlas
// positions are in DgImage.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

namespace quavelin::layout {

// The display column of the skin's window picture starts here; the column's drawn parts are
// cut from klad2 at this x whatever DisplayLeft is.
constexpr int kSkinColumnLeft = 87;
constexpr int kColumnWidth = 140;

// --- The display (140x25) ---
constexpr QRect kDisplay {0, 0, 140, 25};
constexpr QRect kMinusBar {23, 12, 6, 2};
constexpr std::array<QRect, 2> kColonDots {QRect(65, 9, 2, 2), QRect(65, 14, 2, 2)};
constexpr QPoint kStateCell {5, 2};
constexpr QPoint kRepeatCell {4, 11};
// The four large digits (minutes, seconds) at row 1 and the three small ones at row 8; the
// small cells are 9 apart and 10 wide, so each covers its left neighbour's last column.
constexpr std::array<int, 4> kLargeDigitX {33, 48, 68, 83};
constexpr int kLargeDigitY = 1;
constexpr std::array<int, 3> kSmallDigitX {105, 114, 123};
constexpr int kSmallDigitY = 8;
// The two level bars: 10 wide over rows 3..22.
constexpr std::array<QRect, 2> kLevelBars {QRect(110, 3, 10, 20), QRect(122, 3, 10, 20)};

// --- Skin picture cells ---
constexpr QSize kLargeGlyph {15, 23};
constexpr QSize kSmallGlyph {10, 15};
constexpr QSize kStateGlyph {9, 10};
// Only nine rows of a state glyph are shown: its tenth row is never used.
constexpr int kStateGlyphRows = 9;
constexpr QSize kRepeatGlyph {13, 12};

// --- The glyph atlas DgImage (150x137) ---
constexpr QSize kAtlasSize {150, 137};
// Band b (one per large-digit place) holds digit d at (15d, 23b).
constexpr int kAtlasLargeBandHeight = 23;
// Band j (one per small-digit place) holds digit d at (10d, 92 + 15j).
constexpr int kAtlasSmallTop = 92;
constexpr int kAtlasSmallBandHeight = 15;
// Repeat on at x 100, repeat off at x 113.
constexpr QPoint kAtlasRepeatOn {100, 92};
constexpr QPoint kAtlasRepeatOff {113, 92};
// The state cell of PlayState s at (100 + 9s, 107).
constexpr QPoint kAtlasState {100, 107};
// The lit level bars, 10x20: background with a stripe on every second row from the top.
constexpr std::array<QPoint, 2> kAtlasLitBars {QPoint(100, 117), QPoint(112, 117)};
constexpr int kStripeCount = 10;

// --- Track bar ---
constexpr int kTrackBarTop = 41;
constexpr QRect kTrackBar {kSkinColumnLeft, kTrackBarTop, kColumnWidth, 16};
constexpr QSize kThumb {35, 15};

// --- Info bar ---
constexpr int kInfoBarTop = 25;
constexpr QRect kInfoBar {kSkinColumnLeft, kInfoBarTop, kColumnWidth, 15};

} // namespace quavelin::layout
