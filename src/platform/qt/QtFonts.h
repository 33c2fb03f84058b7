#pragma once

#include "platform/Fonts.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <optional>

namespace quavelin {

// Text through Qt: measured and painted with QPainter straight into the Bitmap's memory.
// "Arial" comes from whatever the font configuration gives for it (Liberation Sans, which has
// Arial's metrics). Text is drawn without antialiasing: the skins are pixel art, shown scaled
// by whole factors, and a smoothed edge would blend with a background it was not drawn for.
// Needs a QGuiApplication; main thread only.
class QtFonts : public Fonts
{
public:
    QtFonts();

    int textWidth(const QString &text, const FontSpec &font) override;
    void drawText(Bitmap &target, int x, int y, const QString &text, const FontSpec &font,
                  uint32_t color) override;

    // The Qt font of a FontSpec, as measuring and drawing use it.
    [[nodiscard]] static QFont qtFont(const FontSpec &font);

private:
    void useFont(const FontSpec &font);

    // Measuring happens on an image, as drawing does, so that both see the same metrics.
    QImage m_probe;
    // The last font asked for, with its metrics: the program uses one. Laying out a text
    // costs some microseconds, and the info bar measures the same text on every poll, so the
    // last width is kept too.
    std::optional<FontSpec> m_spec;
    QFont m_font;
    std::optional<QFontMetrics> m_metrics;
    QString m_measuredText;
    int m_measuredWidth = 0;
};

} // namespace quavelin
