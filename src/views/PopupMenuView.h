#pragma once

#include "components/QvMenus.h"

#include <QList>
#include <QObject>
#include <QMenu>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace quavelin {

class PopupMenuStyle;

// The desktop's menu metrics for the popup menu's rules: the menu font made bold, the height
// of the style's menu line, its check indicator and the palette's 3D colours.
[[nodiscard]] MenuMetrics desktopMenuMetrics(Fonts *fonts);

// Shows a TQvPopupMenu as real Qt popups: a QMenu for the menu and one for each submenu, laid
// out and painted by the menu's own rules (the view only copies the pictures the menu paints),
// with Qt's keyboard navigation, mnemonics after "&", submenus and closing on a click
// elsewhere. A chosen entry's click runs from the event loop after the popup has closed and
// its own event handling has returned. Main thread only.
class PopupMenuView : public QObject
{
    Q_OBJECT
public:
    // Takes over the menu's Track: every Popup of the menu opens here. `owner` parents the
    // popups; `fonts` measures and draws their texts.
    PopupMenuView(TQvPopupMenu &menu, Fonts *fonts, QWidget *owner);
    ~PopupMenuView() override;

    // Metrics other than the desktop's, for tests; kept until the next call.
    void setMetrics(const MenuMetrics &metrics);

    // The popup of the last opening while it shows (null before the first and once it has
    // gone).
    [[nodiscard]] QMenu *shownMenu() const { return m_shown; }
    // Opens the menu's popup at a screen point, built afresh from the item tree.
    void open(QPoint screenPos);

private:
    QMenu *build(const MenuItem &model, QWidget *parent);

    TQvPopupMenu &m_menu;
    Fonts *m_fonts;
    QWidget *m_owner;
    PopupMenuStyle *m_style = nullptr; // owned as a child
    QPointer<QMenu> m_shown;
    QList<QPointer<QMenu>> m_built; // popups not yet gone
    bool m_metricsFixed = false;
};

} // namespace quavelin
