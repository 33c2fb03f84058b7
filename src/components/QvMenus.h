#pragma once

#include "platform/Fonts.h"
#include "ui/Controls.h"

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace quavelin {

class Bitmap;

// The look of the items: the platform's own (msStandard), painted by the menu without a mark
// for the selected item (msOwnerDraw), or with a lowered or raised one-pixel frame around it.
enum class TRxMenuStyle { msStandard, msOwnerDraw, msBtnLowered, msBtnRaised };

// The owner-draw state of an item, as the measuring and painting callbacks see it.
struct TOwnerDrawState
{
    bool selected = false;
    bool grayed = false;
    bool disabled = false;
    bool checked = false;
    bool focused = false;
    bool isDefault = false;
};

// What the rules take from the desktop: the menu font (bold), the height of a menu line, the
// check mark's size and the 3D colours. Colours are 0xRRGGBB. Widths of texts come from
// `fonts`, which must be set before anything is measured or painted.
struct MenuMetrics
{
    Fonts *fonts = nullptr;
    FontSpec font;
    int textHeight = 13; // a line of the font, top to bottom
    int ascent = 10; // from the top of a line to its baseline
    int tabWidth = 16; // what a tab character measures
    int menuHeight = 19; // the desktop's menu line
    int checkWidth = 13;
    int checkHeight = 13;
    int frameWidth = 3; // the popup's border, painted by the platform around the items
    uint32_t btnFace = 0xC0C0C0;
    uint32_t btnShadow = 0x808080;
    uint32_t btnHighlight = 0xFFFFFF;
    uint32_t btnDarkShadow = 0x000000;
    uint32_t grayText = 0x808080;
};

// The places of a popup's items: its visible entries in order, each with its rectangle in the
// popup's own coordinates, the popup's size with its border, and the two text columns that
// every entry of the popup shares.
struct MenuLayout
{
    struct Entry
    {
        const MenuItem *item = nullptr;
        QRect rect;
    };
    const MenuItem *parent = nullptr;
    std::vector<Entry> entries;
    QSize size;
    // The widest caption without "&" followed by two tabs: where the shortcuts start.
    int captionColumn = 0;
    // The widest shortcut followed by eleven spaces.
    int shortcutColumn = 0;

    // The entry of that item, or -1.
    [[nodiscard]] int indexOf(const MenuItem *item) const;
};

// A popup menu whose items it measures and paints itself. It is the root of its item tree: the
// entries are its Items. Popup runs OnPopup, so that entries made afresh at every opening are
// there before anything is measured, then hands the menu to the view through Track. Measuring
// and painting are pure functions of the tree, the properties and the metrics. Main thread
// only.
class TQvPopupMenu : public MenuItem
{
public:
    TQvPopupMenu();
    ~TQvPopupMenu();
    TQvPopupMenu(const TQvPopupMenu &) = delete;
    TQvPopupMenu &operator=(const TQvPopupMenu &) = delete;

    // --- Properties ---
    [[nodiscard]] int Cursor() const { return m_cursor; }
    void SetCursor(int cursor) { m_cursor = cursor; }
    [[nodiscard]] uint32_t LeftMargin() const { return m_leftMargin; }
    void SetLeftMargin(uint32_t pixels) { m_leftMargin = pixels; }
    [[nodiscard]] uint32_t MinTextOffset() const { return m_minTextOffset; }
    void SetMinTextOffset(uint32_t pixels) { m_minTextOffset = pixels; }
    [[nodiscard]] TRxMenuStyle Style() const { return m_style; }
    void SetStyle(TRxMenuStyle style);
    [[nodiscard]] bool ShowCheckMarks() const { return m_showCheckMarks; }
    void SetShowCheckMarks(bool show) { m_showCheckMarks = show; }
    // Whether the items are painted by this menu; set by UpdateOwnerDraw.
    [[nodiscard]] bool OwnerDraw() const { return m_ownerDraw; }
    [[nodiscard]] uint32_t MenuBackColor() const { return m_backColor; }
    void SetMenuBackColor(uint32_t color) { m_backColor = color & 0xFFFFFF; }
    [[nodiscard]] uint32_t MenuFontColor() const { return m_fontColor; }
    void SetMenuFontColor(uint32_t color) { m_fontColor = color & 0xFFFFFF; }

    // --- Events ---
    std::function<void()> OnPopup;
    // Paints an item instead of the menu: target, item, rectangle, state.
    std::function<void(Bitmap &, const MenuItem &, const QRect &, const TOwnerDrawState &)>
        OnDrawItem;
    // Paints the left margin instead of the menu: target, band.
    std::function<void(Bitmap &, const QRect &)> OnDrawMargin;
    // Adjusts the font and the background colour (0xRRGGBB, or kNoColor for none) per item.
    std::function<void(const MenuItem &, const TOwnerDrawState &, FontSpec &, uint32_t &)>
        OnGetItemParams;
    // Adjusts an item's measured width and height.
    std::function<void(const MenuItem &, int &, int &)> OnMeasureItem;
    // The selected item's hint, empty when nothing with a hint is selected.
    std::function<void(const QString &)> OnHint;

    // For the view: shows the menu at the screen point; it closes by itself later.
    std::function<void(QPoint)> Track;

    static constexpr uint32_t kNoColor = 0xFF000000; // clNone: the rectangle is not filled

    // Shows the menu at the screen point: OnPopup first, then the owner drawing as needed,
    // then the view's Track.
    void Popup(int x, int y);
    [[nodiscard]] QPoint PopupPoint() const { return m_popupPoint; }

    // The owner drawing is needed for any style but msStandard.
    [[nodiscard]] bool OwnerDrawNeeded() const { return m_style != TRxMenuStyle::msStandard; }
    void UpdateOwnerDraw(bool flag) { m_ownerDraw = flag; }

    // The item under selection changed (null when none is): the hint follows it.
    void MenuSelect(const MenuItem *item);

    // --- Measuring and painting ---
    void SetMetrics(const MenuMetrics &metrics)
    {
        m_metrics = metrics;
        m_widths.clear();
    }
    [[nodiscard]] const MenuMetrics &Metrics() const { return m_metrics; }
    // The check column's indent: the check mark's width x 0.3, rounded.
    [[nodiscard]] int CheckIndent() const;
    // The size of an entry of `parent`, a submenu of this menu's tree or the menu itself.
    [[nodiscard]] QSize MeasureItem(const MenuItem &item, const MenuItem &parent) const;
    // Where the entries of `parent` go: one column as wide as the widest entry, inside the
    // popup's border.
    [[nodiscard]] MenuLayout Layout(const MenuItem &parent) const;
    // The whole popup of `parent` as the desktop shows it: its border and every entry, the
    // entry `selected` (an index of its layout, -1 for none) under the pointer.
    [[nodiscard]] Bitmap PaintMenu(const MenuItem &parent, int selected = -1) const;
    // Paints entry `index` of a layout into a picture of the whole popup, in that state; the
    // left margin of a top-level entry included.
    void PaintEntry(Bitmap &target, const MenuLayout &layout, int index,
                    const TOwnerDrawState &state) const;
    // The left margin: a gradient of 32 bands from blue down to a quarter of it, and a
    // lowered line at its right edge; only its rows within `rows` are painted.
    virtual void PaintMargin(Bitmap &target, const QRect &band, const QRect &rows) const;
    // The state an entry is painted in, from its item.
    [[nodiscard]] static TOwnerDrawState StateOf(const MenuItem &item, bool selected);

    // A caption as shown, every "&" that marks a mnemonic removed ("&&" shows one "&"), and the
    // index of the underlined letter in the shown text (-1 for none).
    struct ShownCaption
    {
        QString text;
        int mnemonic = -1;
    };
    [[nodiscard]] static ShownCaption shownCaption(const QString &caption);

private:
    // In the menu font; widths are kept, since every opening measures the same texts.
    [[nodiscard]] int textWidth(const QString &text) const;
    [[nodiscard]] int textWidth(const QString &text, const FontSpec &font) const;
    [[nodiscard]] int ownCaptionColumn(const MenuItem &item) const;
    [[nodiscard]] QSize measure(const MenuItem &item, const MenuLayout &columns) const;
    [[nodiscard]] bool isTopLevel(const MenuItem &parent) const { return &parent == this; }
    // The item's content in `rect` of a picture of the item alone.
    void paintItem(Bitmap &target, const MenuItem &item, const MenuLayout &layout,
                   const QRect &rect, const TOwnerDrawState &state) const;
    void drawText(Bitmap &target, int x, int y, const ShownCaption &text, const FontSpec &font,
                  uint32_t color) const;
    void drawBorder(Bitmap &target) const;

    int m_cursor = 0;
    uint32_t m_leftMargin = 0;
    uint32_t m_minTextOffset = 0;
    TRxMenuStyle m_style = TRxMenuStyle::msStandard;
    bool m_showCheckMarks = true;
    bool m_ownerDraw = false;
    uint32_t m_backColor = 0;
    uint32_t m_fontColor = 0;
    QPoint m_popupPoint {-1, -1};
    MenuMetrics m_metrics;
    mutable QHash<QString, int> m_widths;
};

} // namespace quavelin
