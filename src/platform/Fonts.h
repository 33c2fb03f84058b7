#pragma once

#include <QString>

#include <cstdint>

namespace quavelin {

class Bitmap;

struct FontSpec
{
    QString family = QStringLiteral("Arial");
    int pixelSize = 12;
    bool bold = true;
};

// Text measuring and drawing into a Bitmap. Main thread only.
class Fonts
{
public:
    virtual ~Fonts() = default;
    [[nodiscard]] virtual int textWidth(const QString &text, const FontSpec &font) = 0;
    // Draws the text with its top-left corner at (x, y), clipped to the bitmap; `color` is
    // 0xRRGGBB. The background is left as it was.
    virtual void drawText(Bitmap &target, int x, int y, const QString &text, const FontSpec &font,
                          uint32_t color) = 0;
};

} // namespace quavelin
