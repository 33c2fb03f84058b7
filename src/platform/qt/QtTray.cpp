#include "platform/qt/QtTray.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

namespace quavelin {

namespace {

constexpr int kIconSize = 32;

QIcon qtIcon(const Bitmap &picture)
{
    const QImage image(reinterpret_cast<const uchar *>(picture.bits()), picture.width(),
                       picture.height(), picture.stride(), QImage::Format_RGB32);
    return QIcon(QPixmap::fromImage(image.copy()));
}

Bitmap bitmapOf(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Bitmap picture(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(rgb.constScanLine(y));
        std::copy_n(row, rgb.width(), picture.bits() + y * rgb.width());
    }
    return picture;
}

// A disc on a dark panel, for a program that has no icon of its own.
Bitmap discPicture()
{
    QImage image(kIconSize, kIconSize, QImage::Format_RGB32);
    image.fill(QColor(0x1B, 0x1E, 0x23));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF8, 0xAC, 0x10));
    painter.drawEllipse(QRectF(3, 3, 26, 26));
    painter.setBrush(QColor(0xFF, 0xD8, 0x7A));
    painter.drawEllipse(QRectF(11, 11, 10, 10));
    painter.setBrush(QColor(0x1B, 0x1E, 0x23));
    painter.drawEllipse(QRectF(14, 14, 4, 4));
    painter.end();
    return bitmapOf(image);
}

TrayMouse actionOf(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        return TrayMouse::LeftDoubleClick;
    case QSystemTrayIcon::Context:
        return TrayMouse::RightDown;
    default:
        return TrayMouse::Other;
    }
}

} // namespace

QtTray::QtTray() = default;

QtTray::~QtTray() = default;

void QtTray::add(const TrayIconData &data)
{
    auto icon = std::make_unique<QSystemTrayIcon>(qtIcon(data.icon));
    icon->setToolTip(data.tip);
    const int id = data.id;
    QObject::connect(icon.get(), &QSystemTrayIcon::activated, &m_queue,
                     [this, id](QSystemTrayIcon::ActivationReason reason) {
                         QTimer::singleShot(0, &m_queue, [this, id, reason] {
                             if (!OnMouse)
                                 return;
                             // A click is a press and a release; Qt reports it once.
                             if (reason == QSystemTrayIcon::Trigger) {
                                 OnMouse(id, TrayMouse::LeftDown);
                                 if (OnMouse)
                                     OnMouse(id, TrayMouse::LeftUp);
                                 return;
                             }
                             OnMouse(id, actionOf(reason));
                         });
                     });
    icon->show();
    m_icons[id] = std::move(icon);
}

void QtTray::modify(const TrayIconData &data, unsigned parts)
{
    QSystemTrayIcon *shown = icon(data.id);
    if (!shown)
        return;
    if (parts & TrayPartIcon)
        shown->setIcon(qtIcon(data.icon));
    if (parts & TrayPartTip)
        shown->setToolTip(data.tip);
}

void QtTray::remove(int id)
{
    const auto found = m_icons.find(id);
    if (found == m_icons.end())
        return;
    // Never inside the icon's own signal: its actions are handed on from the event loop.
    found->second->hide();
    m_icons.erase(found);
}

Bitmap QtTray::applicationIcon()
{
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        return discPicture();
    return bitmapOf(icon.pixmap(kIconSize, kIconSize).toImage().scaled(kIconSize, kIconSize));
}

QSystemTrayIcon *QtTray::icon(int id) const
{
    const auto found = m_icons.find(id);
    return found == m_icons.end() ? nullptr : found->second.get();
}

} // namespace quavelin
