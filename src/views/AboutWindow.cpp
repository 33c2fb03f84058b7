#include "views/AboutWindow.h"

#include <QEventLoop>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace quavelin {

namespace {

QFont creditsFont()
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(19);
    // Sharp, as the rest of the program's pictures: the shadow is one pixel.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

// A batch's runs as the region keeps its rectangles: rows whose runs are alike and adjacent
// make one band. The runs come row by row, left to right, and never overlap.
std::vector<QRect> bandsOf(const std::vector<QRect> &runs)
{
    std::vector<QRect> bands;
    size_t band = 0; // where the last band starts in `bands`
    for (size_t i = 0; i < runs.size();) {
        size_t end = i;
        while (end < runs.size() && runs[end].top() == runs[i].top())
            ++end;
        const size_t count = end - i;
        const bool extends = bands.size() - band == count && count > 0
            && bands[band].bottom() + 1 == runs[i].top()
            && std::equal(runs.begin() + i, runs.begin() + end, bands.begin() + band,
                          [](const QRect &run, const QRect &in) {
                              return run.left() == in.left() && run.right() == in.right();
                          });
        if (extends) {
            for (size_t k = band; k < bands.size(); ++k)
                bands[k].setBottom(runs[i].top());
        } else {
            band = bands.size();
            bands.insert(bands.end(), runs.begin() + i, runs.begin() + end);
        }
        i = end;
    }
    return bands;
}

QRegion regionOf(const RegionBatches &batches)
{
    QRegion region;
    for (const std::vector<QRect> &batch : batches) {
        const std::vector<QRect> bands = bandsOf(batch);
        QRegion part;
        part.setRects(bands.data(), int(bands.size()));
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
