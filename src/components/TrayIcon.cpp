#include "components/TrayIcon.h"

#include "components/QvMenus.h"
#include "platform/Desktop.h"

namespace quavelin {

namespace {

void fire(const std::function<void()> &event)
{
    if (event)
        event();
}

} // namespace

TTrayIcon::TTrayIcon(Tray *tray, Desktop *desktop)
    : m_tray(tray)
    , m_desktop(desktop)
{
    if (!m_tray)
        return;
    m_icon = m_tray->applicationIcon();
    m_tray->OnMouse = [this](int id, TrayMouse action) {
        if (id == Tag)
            MouseAction(action);
    };
}

TTrayIcon::~TTrayIcon()
{
    if (!m_tray)
        return;
    m_tray->OnMouse = nullptr;
    if (m_iconAdded)
        m_tray->remove(Tag);
}

void TTrayIcon::SetIcon(const Bitmap &icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    UpdateIcon(TrayPartIcon);
}

void TTrayIcon::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    UpdateIcon(TrayPartAll);
}

void TTrayIcon::SetHint(const QString &hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    UpdateIcon(TrayPartTip);
}

TrayIconData TTrayIcon::data() const
{
    return {Tag, kCallbackMessage, m_icon, m_hint.left(kTipLength)};
}

void TTrayIcon::UpdateIcon(unsigned parts)
{
    if (!m_tray)
        return;
    if (!m_icon.isEmpty() && m_enabled) {
        if (m_iconAdded) {
            m_tray->modify(data(), parts);
        } else {
            m_tray->add(data());
            m_iconAdded = true;
        }
    } else if (m_iconAdded) {
        // An icon that was never added is not removed.
        m_tray->remove(Tag);
        m_iconAdded = false;
    }
}

void TTrayIcon::MouseAction(TrayMouse action)
{
    const bool hasEntry = PopupMenu && !PopupMenu->Items.empty();
    switch (action) {
    case TrayMouse::Move:
        fire(OnMouseMove);
        break;
    case TrayMouse::LeftDown:
        fire(OnLeftBtnClick);
        break;
    case TrayMouse::LeftUp:
        fire(OnLeftBtnUP);
        break;
    case TrayMouse::LeftDoubleClick:
        fire(OnLeftBtnDblClick);
        if (hasEntry && AutoShow)
            PopupMenu->Items.front()->Click();
        break;
    case TrayMouse::RightDown: {
        fire(OnRightBtnClick);
        if (!PopupMenu)
            break;
        const QPoint at = m_desktop ? m_desktop->cursorPos() : QPoint();
        if (hasEntry && AutoShow)
            PopupMenu->Items.front()->Default = true;
        PopupMenu->Popup(at.x(), at.y());
        break;
    }
    case TrayMouse::Other:
        break;
    }
}

} // namespace quavelin
