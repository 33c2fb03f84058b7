#include "views/MainWindow.h"

#include "player/QvMain.h"
#include "views/MenuBuilder.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>

namespace quavelin {

MainWindow::MainWindow(TQvMainForm &form)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_form(form)
{
    setWindowTitle(QStringLiteral("Quavelin 2.12"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(m_form.AllImg.width(), m_form.AllImg.height());
    m_form.AllImgChanged = [this] { update(); };
    m_form.PositionChanged = [this] { applyPosition(); };
    m_form.RequestClose = [this] { close(); };
    applyPosition();
}

void MainWindow::applyPosition()
{
    if (pos() != QPoint(m_form.Left, m_form.Top))
        move(m_form.Left, m_form.Top);
}

void MainWindow::paintEvent(QPaintEvent *)
{
    const Bitmap &face = m_form.AllImg;
    const QImage image(reinterpret_cast<const uchar *>(face.bits()), face.width(), face.height(),
                       face.stride(), QImage::Format_RGB32);
    QPainter painter(this);
    // Whole pixels only: the picture is drawn with nearest-neighbour sampling.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), image);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    bool closes = false;
    m_form.Guarded([&] { closes = m_form.FormClose(); });
    if (closes)
        event->accept();
    else
        event->ignore();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    m_form.Left = x();
    m_form.Top = y();
}

void MainWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_form.Guarded([this] { m_form.FormActivate(); });
}

void MainWindow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    fillMenu(menu, m_form.QvMainMenu);
    menu.exec(event->globalPos());
}

} // namespace quavelin
