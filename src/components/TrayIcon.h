#pragma once

#include "platform/Tray.h"
#include "ui/Bitmap.h"

#include <QString>
#include <functional>

namespace quavelin {

class Desktop;
class TQvPopupMenu;

// An icon with a tip in the notification area that reports mouse actions on it and can open a
// popup menu: a right click opens PopupMenu at the pointer, and with AutoShow on a double
// click runs the menu's first entry, which the right click shows as the default. Shown while
// Enabled and an icon is set. Without a tray (null) nothing is shown and nothing breaks.
// Main thread only.
class TTrayIcon
{
public:
    TTrayIcon(Tray *tray, Desktop *desktop);
    ~TTrayIcon();
    TTrayIcon(const TTrayIcon &) = delete;
    TTrayIcon &operator=(const TTrayIcon &) = delete;

    [[nodiscard]] const Bitmap &Icon() const { return m_icon; }
    void SetIcon(const Bitmap &icon);
    [[nodiscard]] bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // The full text stays here; the tip shows its first 63 characters, all the tray holds.
    [[nodiscard]] const QString &Hint() const { return m_hint; }
    void SetHint(const QString &hint);

    TQvPopupMenu *PopupMenu = nullptr;
    bool AutoShow = true;
    int Tag = 0; // the icon's identifier
    std::function<void()> OnLeftBtnClick;
    std::function<void()> OnLeftBtnUP;
    std::function<void()> OnLeftBtnDblClick;
    std::function<void()> OnRightBtnClick;
    std::function<void()> OnMouseMove;

    // Whether the icon is registered with the notification area.
    [[nodiscard]] bool IconAdded() const { return m_iconAdded; }

    // A mouse action on the icon: the event first, then the built-in reaction.
    void MouseAction(TrayMouse action);

    static constexpr int kCallbackMessage = 1536; // WM_USER + 0x200
    static constexpr int kTipLength = 63;

private:
    void UpdateIcon(unsigned parts);
    [[nodiscard]] TrayIconData data() const;

    Tray *m_tray;
    Desktop *m_desktop;
    Bitmap m_icon;
    bool m_enabled = false;
    QString m_hint;
    bool m_iconAdded = false;
};

} // namespace quavelin
