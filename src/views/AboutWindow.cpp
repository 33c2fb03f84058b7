#include "views/AboutWindow.h"

#include <QEventLoop>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace quavelin {

namespace {

QFont creditsFont()
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(19);
    return font;
}

} // namespace

QRegion regionOf(const RegionBatches &batches)
{
    QRegion region;
    for (const std::vector<QRect> &batch : batches) {
        QRegion part;
        part.setRects(batch.data(), int(batch.size()));
        region += part;
    }
    return region;
}

AboutWindow::AboutWindow(TQvAboutForm &form)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_form(form)
{
    setWindowTitle(form.Caption);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(TQvAboutForm::Width, TQvAboutForm::Height);
    move(TQvAboutForm::Left, TQvAboutForm::Top);
    setCursor(Qt::PointingHandCursor);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setMask(regionOf(m_form.Region));
    m_form.VisibilityChanged = [this] { setVisible(m_form.Visible); };
    m_form.RunModal = [this] { runModal(); };
}

AboutWindow::~AboutWindow()
{
    m_form.VisibilityChanged = nullptr;
    m_form.RunModal = nullptr;
}

void AboutWindow::runModal()
{
    QPointer<AboutWindow> self(this);
    QEventLoop loop;
    const auto closed = [&] {
        if (!self || !m_form.Visible)
            loop.quit();
    };
    m_form.VisibilityChanged = [this, closed] {
        setVisible(m_form.Visible);
        closed();
    };
    if (m_form.Visible)
        loop.exec();
    if (self)
        m_form.VisibilityChanged = [this] { setVisible(m_form.Visible); };
}

void AboutWindow::paintEvent(QPaintEvent *)
{
    const Bitmap &picture = m_form.Image1;
    const QImage image(reinterpret_cast<const uchar *>(picture.bits()), picture.width(),
                       picture.height(), picture.stride(), QImage::Format_RGB32);
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(0, 0, image);
    painter.setFont(creditsFont());
    const QRect label = TQvAboutForm::kLabelRect;
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    painter.setPen(QColor::fromRgb(TQvAboutForm::kLabelShadow));
    painter.drawText(label.translated(1, 1), flags, m_form.RzLabel1.Caption);
    painter.setPen(QColor::fromRgb(TQvAboutForm::kLabelColor));
    painter.drawText(label, flags, m_form.RzLabel1.Caption);
}

void AboutWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (TQvAboutForm::kLabelRect.contains(event->position().toPoint()))
        m_form.RzLabel1Click();
    else
        m_form.Image1Click();
}

} // namespace quavelin
