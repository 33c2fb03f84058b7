#include "views/PopupMenuView.h"

#include "platform/qt/QtFonts.h"
#include "ui/Bitmap.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <map>
#include <optional>

namespace quavelin {

namespace {

uint32_t rgbOf(const QColor &color)
{
    return color.rgb() & 0xFFFFFF;
}

} // namespace

MenuMetrics desktopMenuMetrics(Fonts *fonts)
{
    MenuMetrics metrics;
    metrics.fonts = fonts;
    const QFont menuFont = QApplication::font("QMenu");
    metrics.font.family = QFontInfo(menuFont).family();
    metrics.font.pixelSize = QFontInfo(menuFont).pixelSize();
    metrics.font.bold = true;
    const QFontMetrics text(QtFonts::qtFont(metrics.font));
    metrics.textHeight = text.height();
    metrics.ascent = text.ascent();
    metrics.tabWidth = 2 * text.averageCharWidth();

    const QStyle *style = QApplication::style();
    QStyleOptionMenuItem line;
    line.menuItemType = QStyleOptionMenuItem::Normal;
    line.text = QStringLiteral("Ay");
    line.font = QtFonts::qtFont(metrics.font);
    line.fontMetrics = text;
    metrics.menuHeight =
        style->sizeFromContents(QStyle::CT_MenuItem, &line, QSize(0, text.height()), nullptr)
            .height();
    metrics.checkWidth = style->pixelMetric(QStyle::PM_IndicatorWidth);
    metrics.checkHeight = style->pixelMetric(QStyle::PM_IndicatorHeight);

    const QPalette palette = QApplication::palette("QMenu");
    metrics.btnFace = rgbOf(palette.color(QPalette::Button));
    metrics.btnShadow = rgbOf(palette.color(QPalette::Dark));
    metrics.btnHighlight = rgbOf(palette.color(QPalette::Light));
    metrics.btnDarkShadow = rgbOf(palette.color(QPalette::Shadow));
    metrics.grayText = rgbOf(palette.color(QPalette::Disabled, QPalette::WindowText));
    return metrics;
}

// Lays out and paints the popups of one TQvPopupMenu by its rules. Every item's rectangle in a
// QMenu is the one the rules give, so painting is copying the rules' picture of the popup.
class PopupMenuStyle : public QProxyStyle
{
public:
    explicit PopupMenuStyle(const TQvPopupMenu &menu)
        : m_menu(menu)
    { }

    void attach(const QMenu *menu, const MenuItem *model) { m_popups[menu] = {model, {}, {}}; }
    void forget(const QMenu *menu) { m_popups.erase(menu); }

    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        switch (metric) {
        case PM_MenuPanelWidth:
            return m_menu.Metrics().frameWidth;
        case PM_MenuHMargin:
        case PM_MenuVMargin:
        case PM_MenuDesktopFrameWidth:
        case PM_MenuTearoffHeight:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        switch (hint) {
        case SH_Menu_AllowActiveAndDisabled: // the pointer selects disabled entries too
        case SH_Menu_MouseTracking:
            return 1;
        case SH_Menu_FlashTriggeredItem:
        case SH_Menu_FadeOutOnHide:
        case SH_Menu_Scrollable:
            return 0;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        const Popup *popup = popupOf(widget);
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (type == CT_Menu && popup)
            return size;
        if (type != CT_MenuItem || !popup || !item)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        // Every entry is as wide as the widest; only separators differ in height.
        const MenuLayout &layout = layoutOf(*popup);
        for (const MenuLayout::Entry &entry : layout.entries)
            if (entry.item->Separator == (item->menuItemType == QStyleOptionMenuItem::Separator))
                return entry.rect.size();
        return size;
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const Popup *popup = popupOf(widget);
        if (popup && (element == PE_PanelMenu || element == PE_FrameMenu)) {
            blit(*popup, -1, option->rect, painter);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const Popup *popup = popupOf(widget);
        if (popup && element == CE_MenuEmptyArea) {
            blit(*popup, -1, option->rect, painter);
            return;
        }
        if (popup && element == CE_MenuItem) {
            const auto *menu = static_cast<const QMenu *>(widget);
            const QAction *action = menu->actionAt(option->rect.center());
            const MenuLayout &layout = layoutOf(*popup);
            const int index = action ? layout.indexOf(static_cast<const MenuItem *>(
                                  action->data().value<const void *>()))
                                     : -1;
            const bool selected = option->state & State_Selected;
            blit(*popup, selected ? index : -1, option->rect, painter);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    struct Popup
    {
        const MenuItem *model = nullptr;
        mutable std::optional<MenuLayout> layout;
        // The popup painted with nothing selected, and with the last selected entry.
        mutable std::map<int, Bitmap> pictures;
    };

    const Popup *popupOf(const QWidget *widget) const
    {
        const auto found = m_popups.find(static_cast<const QMenu *>(widget));
        return found == m_popups.end() ? nullptr : &found->second;
    }

    const MenuLayout &layoutOf(const Popup &popup) const
    {
        if (!popup.layout)
            popup.layout = m_menu.Layout(*popup.model);
        return *popup.layout;
    }

    void blit(const Popup &popup, int selected, const QRect &area, QPainter *painter) const
    {
        auto found = popup.pictures.find(selected);
        if (found == popup.pictures.end()) {
            if (selected >= 0)
                std::erase_if(popup.pictures, [](const auto &entry) { return entry.first >= 0; });
            found =
                popup.pictures.emplace(selected, m_menu.PaintMenu(*popup.model, selected)).first;
        }
        const Bitmap &picture = found->second;
        const QImage image(reinterpret_cast<const uchar *>(picture.bits()), picture.width(),
                           picture.height(), picture.stride(), QImage::Format_RGB32);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->drawImage(area, image, area);
        painter->restore();
    }

    const TQvPopupMenu &m_menu;
    std::map<const QMenu *, Popup> m_popups;
};

PopupMenuView::PopupMenuView(TQvPopupMenu &menu, Fonts *fonts, QWidget *owner)
    : QObject(owner)
    , m_menu(menu)
    , m_fonts(fonts)
    , m_owner(owner)
    , m_style(new PopupMenuStyle(menu))
{
    m_style->setParent(this);
    m_menu.Track = [this](QPoint at) { open(at); };
}

PopupMenuView::~PopupMenuView()
{
    m_menu.Track = nullptr;
    // The popups use this view's style: they go first.
    for (const QPointer<QMenu> &menu : std::as_const(m_built))
        delete menu.data();
}

void PopupMenuView::setMetrics(const MenuMetrics &metrics)
{
    m_menu.SetMetrics(metrics);
    m_metricsFixed = true;
}

void PopupMenuView::open(QPoint screenPos)
{
    if (!m_metricsFixed)
        m_menu.SetMetrics(desktopMenuMetrics(m_fonts));
    if (m_shown)
        m_shown->close();
    m_built.removeAll(nullptr);
    m_shown = build(m_menu, m_owner);
    m_built.append(m_shown);
    // Gone once closed and back in the event loop, never inside its own handlers; a chosen
    // entry runs later still.
    connect(m_shown, &QMenu::aboutToHide, m_shown, &QObject::deleteLater);
    m_shown->popup(screenPos);
}

QMenu *PopupMenuView::build(const MenuItem &model, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setSeparatorsCollapsible(false);
    if (m_menu.OwnerDrawNeeded()) {
        menu->setStyle(m_style);
        m_style->attach(menu, &model);
        connect(menu, &QObject::destroyed, m_style,
                [style = m_style, menu] { style->forget(menu); });
    }
    const bool standard = !m_menu.OwnerDrawNeeded();
    for (const auto &entry : model.Items) {
        const MenuItem *item = entry.get();
        if (!item->Visible)
            continue;
        if (item->Separator) {
            menu->addSeparator();
            continue;
        }
        QString text = item->Caption;
        if (standard && !item->ShortCut.isEmpty())
            text += QLatin1Char('\t') + item->ShortCut;
        QAction *action = nullptr;
        if (!item->Items.empty()) {
            QMenu *sub = build(*item, menu);
            sub->setTitle(text);
            action = menu->addMenu(sub);
        } else {
            action = menu->addAction(text);
            // After the popup has closed and its own event handling has returned: the click
            // may open a modal dialog or this menu again. It is copied, since the entries of
            // the model may be made afresh before it runs.
            connect(action, &QAction::triggered, this, [this, click = item->OnClick] {
                QMetaObject::invokeMethod(
                    this,
                    [click] {
                        if (click)
                            click();
                    },
                    Qt::QueuedConnection);
            });
        }
        action->setData(QVariant::fromValue(static_cast<const void *>(item)));
        action->setEnabled(item->Enabled);
        action->setCheckable(item->Checked);
        action->setChecked(item->Checked);
        if (item->Default)
            menu->setDefaultAction(action);
    }
    connect(menu, &QMenu::hovered, this, [this](QAction *action) {
        m_menu.MenuSelect(static_cast<const MenuItem *>(action->data().value<const void *>()));
    });
    connect(menu, &QMenu::aboutToHide, this, [this] { m_menu.MenuSelect(nullptr); });
    return menu;
}

} // namespace quavelin
