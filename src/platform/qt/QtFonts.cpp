#include "platform/qt/QtFonts.h"

#include "ui/Bitmap.h"

#include <QFontMetrics>
#include <QPainter>

namespace quavelin {

QtFonts::QtFonts()
    : m_probe(1, 1, QImage::Format_RGB32)
{ }

QFont QtFonts::qtFont(const FontSpec &spec)
{
    QFont font(spec.family);
    font.setPixelSize(spec.pixelSize);
    font.setBold(spec.bold);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void QtFonts::useFont(const FontSpec &spec)
{
    if (m_spec && m_spec->family == spec.family && m_spec->pixelSize == spec.pixelSize
        && m_spec->bold == spec.bold)
        return;
    m_spec = spec;
    m_font = qtFont(spec);
    m_metrics.emplace(m_font, &m_probe);
    m_measuredText = QString();
    m_measuredWidth = 0;
}

int QtFonts::textWidth(const QString &text, const FontSpec &font)
{
    useFont(font);
    if (text != m_measuredText) {
        m_measuredText = text;
        m_measuredWidth = m_metrics->horizontalAdvance(text);
    }
    return m_measuredWidth;
}

void QtFonts::drawText(Bitmap &target, int x, int y, const QString &text, const FontSpec &font,
                       uint32_t color)
{
    if (target.isEmpty() || text.isEmpty())
        return;
    useFont(font);
    // Format_RGB32 is the Bitmap's own pixel layout, 0xFFRRGGBB, so the painter works in place.
    QImage image(reinterpret_cast<uchar *>(target.bits()), target.width(), target.height(),
                 target.stride(), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(m_font);
    painter.setPen(QColor::fromRgb(color | 0xFF000000));
    painter.drawText(x, y + m_metrics->ascent(), text);
}

} // namespace quavelin
