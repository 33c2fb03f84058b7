#pragma once

#include "platform/Fonts.h"

#include <QHash>
#include <QRect>
#include <vector>

namespace quavelin::sim {

// Fixed-width text for tests: every character is `charWidth` pixels wide, and a text listed in
// `widths` measures what it says there instead. Drawing paints one solid block per character
// other than a space, so a test sees where each character went: character i of a text drawn
// at (x, y) fills glyphRect(x, y, i). Every drawing is recorded.
class FakeFonts : public Fonts
{
public:
    struct Drawn
    {
        QString text;
        int x;
        int y;
        FontSpec font;
        uint32_t color; // 0xRRGGBB
    };

    int textWidth(const QString &text, const FontSpec &font) override;
    void drawText(Bitmap &target, int x, int y, const QString &text, const FontSpec &font,
                  uint32_t color) override;

    // The block of character i: the cell's columns but its last, rows 2..10 below y.
    [[nodiscard]] QRect glyphRect(int x, int y, int i) const
    {
        return {x + i * charWidth, y + kGlyphTop, charWidth - 1, kGlyphHeight};
    }

    static constexpr int kGlyphTop = 2;
    static constexpr int kGlyphHeight = 9;
    int charWidth = 7;
    QHash<QString, int> widths;
    std::vector<Drawn> drawn;
};

} // namespace quavelin::sim
