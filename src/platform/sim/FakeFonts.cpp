#include "platform/sim/FakeFonts.h"

#include "ui/Bitmap.h"

namespace quavelin::sim {

int FakeFonts::textWidth(const QString &text, const FontSpec &)
{
    return widths.value(text, int(text.size()) * charWidth);
}

void FakeFonts::drawText(Bitmap &target, int x, int y, const QString &text, const FontSpec &font,
                         uint32_t color)
{
    drawn.push_back({text, x, y, font, color});
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) != QLatin1Char(' '))
            target.fill(glyphRect(x, y, i), 0xFF000000 | color);
}

} // namespace quavelin::sim
