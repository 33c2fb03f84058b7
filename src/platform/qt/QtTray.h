#pragma once

#include "platform/Tray.h"

#include <QObject>
#include <map>
#include <memory>

class QSystemTrayIcon;

namespace quavelin {

// The notification area through QSystemTrayIcon: a StatusNotifierItem on desktops whose
// session bus has a watcher, the XEmbed tray otherwise. On a desktop with neither the icons
// are kept but nothing shows. Mouse actions are handed on from the event loop, after Qt's own
// handling of them has returned. Needs a QApplication; main thread only.
class QtTray : public Tray
{
public:
    QtTray();
    ~QtTray() override;

    void add(const TrayIconData &data) override;
    void modify(const TrayIconData &data, unsigned parts) override;
    void remove(int id) override;
    // The application's window icon, or a picture of our own when it has none.
    Bitmap applicationIcon() override;

    // The Qt icon of an identifier; null when none was added.
    [[nodiscard]] QSystemTrayIcon *icon(int id) const;

private:
    std::map<int, std::unique_ptr<QSystemTrayIcon>> m_icons;
    // Where the handed-on mouse actions wait, so that an icon may go while one waits.
    QObject m_queue;
};

} // namespace quavelin
