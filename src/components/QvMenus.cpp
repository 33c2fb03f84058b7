/*
 * Turns a tree of menu items into a picture of a popup. Layout walks the visible children of one
 * parent, fixes the two text columns they share, then measures and stacks them; PaintMenu draws
 * the border and passes each entry of that layout to PaintEntry, which paints the left margin
 * where there is one and leaves the rest to paintItem. Handlers set on the menu can change or
 * replace steps on the way. Layout is computed afresh on each call, and only text widths are kept
 * between calls, so SetMetrics has to come before measuring or painting.
 */
#include "components/QvMenus.h"

#include "display/pixelart.h"
#include "ui/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace quavelin {

namespace {

// The metrics and the menu colours are plain 0xRRGGBB; this adds the alpha byte where a pixel
// value is needed.
constexpr uint32_t kOpaque = 0xFF000000;

// Monochrome glyphs the desktop draws in the text colour: the check mark, the bullet of a radio
// item and the arrow of an entry that opens a submenu.
constexpr std::string_view kCheckRows[] = {
    "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#....",
};
constexpr std::string_view kBulletRows[] = {".###.", "#####", "#####", "#####", ".###."};
constexpr std::string_view kArrowRows[] = {"#...", "##..", "###.", "####", "###.", "##..", "#..."};

// Centres a glyph in a cell.
void drawGlyphIn(Bitmap &target, const QRect &cell, const pixelart::Mask &glyph, uint32_t color)
{
    // Integer division puts an odd spare pixel on the right or at the bottom: the arrow, 4 wide in
    // a cell of 13, starts at column 4 and leaves 5 behind it.
    pixelart::drawMask(target, cell.left() + (cell.width() - glyph.width()) / 2,
                       cell.top() + (cell.height() - glyph.height) / 2, glyph, color);
}

// Children count even when they are not Visible, although Layout leaves those out.
bool hasSubmenu(const MenuItem &item)
{
    return !item.Items.empty();
}

// The gradient's ends, 0xRRGGBB: the platform's colour 16711680 (blue, as it stores colours)
// and the same with each of its parts divided by 4.
constexpr uint32_t kMarginTop = 0x0000FF;
// 255 / 4 is 63, or 0x3F; red and green stay 0.
constexpr uint32_t kMarginBottom = 0x00003F;
constexpr int kMarginBands = 32;

} // namespace

// Compares by address, so another item with the same caption does not match, and a hidden item
// gives -1 because Layout made no entry for it.
int MenuLayout::indexOf(const MenuItem *item) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].item == item)
            return int(i);
    return -1;
}

TQvPopupMenu::TQvPopupMenu() = default;

// Owner drawing ends with the menu.
TQvPopupMenu::~TQvPopupMenu()
{
    SetStyle(TRxMenuStyle::msStandard);
}

void TQvPopupMenu::SetStyle(TRxMenuStyle style)
{
    // An unchanged style returns before the flag is touched, so a value set directly through
    // UpdateOwnerDraw stays.
    if (m_style == style)
        return;
    m_style = style;
    UpdateOwnerDraw(OwnerDrawNeeded());
}

void TQvPopupMenu::Popup(int x, int y)
{
    // Stored before OnPopup runs, so that the handler can already read PopupPoint.
    m_popupPoint = QPoint(x, y);
    if (OnPopup)
        OnPopup();
    // Checked after OnPopup, which may have changed the style. This only switches the flag on;
    // switching it off is left to SetStyle.
    if (OwnerDrawNeeded())
        UpdateOwnerDraw(true);
    if (Track)
        Track(QPoint(x, y));
}

void TQvPopupMenu::MenuSelect(const MenuItem *item)
{
    // A null item sends an empty string, which lets the receiver clear the previous hint.
    if (OnHint)
        OnHint(item ? item->Hint : QString());
}

// disabled and grayed both come from Enabled and so agree here; focused keeps its default, false.
TOwnerDrawState TQvPopupMenu::StateOf(const MenuItem &item, bool selected)
{
    TOwnerDrawState state;
    state.selected = selected;
    state.disabled = !item.Enabled;
    state.grayed = !item.Enabled;
    state.checked = item.Checked;
    state.isDefault = item.Default;
    return state;
}

// "Save && E&xit" becomes "Save & Exit" with mnemonic 8: the doubled mark adds one "&", and at the
// single one the text so far, "Save & E", has 8 characters, which is the index the x is about to
// take.
TQvPopupMenu::ShownCaption TQvPopupMenu::shownCaption(const QString &caption)
{
    ShownCaption shown;
    shown.text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&')) {
            shown.text += caption.at(i);
            continue;
        }
        // A lone "&" at the very end marks nothing and is dropped.
        if (++i >= caption.size())
            break;
        // The first marked letter wins; later marks are still removed from the text but underline
        // nothing.
        if (caption.at(i) != QLatin1Char('&') && shown.mnemonic < 0)
            shown.mnemonic = int(shown.text.size());
        shown.text += caption.at(i);
    }
    return shown;
}

int TQvPopupMenu::CheckIndent() const
{
    // With the default width of 13 this is 3.9, rounded to 4.
    return int(std::lround(m_metrics.checkWidth * 0.3));
}

int TQvPopupMenu::textWidth(const QString &text) const
{
    // Returns before the cache is touched, so a width of 0 is not kept for the time when fonts are
    // set.
    if (!m_metrics.fonts)
        return 0;
    const auto kept = m_widths.constFind(text);
    if (kept != m_widths.constEnd())
        return *kept;
    const int width = m_metrics.fonts->textWidth(text, m_metrics.font);
    m_widths.insert(text, width);
    return width;
}

int TQvPopupMenu::textWidth(const QString &text, const FontSpec &font) const
{
    const FontSpec &own = m_metrics.font;
    // The cache is keyed by text alone and so holds widths of the menu font only; a font that
    // differs in family, size or weight is measured anew each time.
    if (font.family == own.family && font.pixelSize == own.pixelSize && font.bold == own.bold)
        return textWidth(text);
    return m_metrics.fonts ? m_metrics.fonts->textWidth(text, font) : 0;
}

int TQvPopupMenu::ownCaptionColumn(const MenuItem &item) const
{
    return textWidth(shownCaption(item.Caption).text) + 2 * m_metrics.tabWidth;
}

// Reads only the two columns and the parent of the layout, which lets Layout call it before the
// rectangles exist. With default metrics, a 60-pixel caption, no shortcut and a 4-pixel space: 8
// for the indents + 92 + 4 + 13 for the check mark = 117 wide, and 17 high.
QSize TQvPopupMenu::measure(const MenuItem &item, const MenuLayout &columns) const
{
    int height = m_metrics.menuHeight - 2;
    int width = 2 * CheckIndent();
    const bool shortcut = !item.ShortCut.isEmpty();
    // An item with a shortcut needs the shared columns, since its shortcut starts where the widest
    // caption ends; one without needs only its own caption.
    const int t1 = shortcut ? columns.captionColumn : ownCaptionColumn(item);
    const int t2 = shortcut ? columns.shortcutColumn : textWidth(QStringLiteral(" "));
    width += t1 + t2 + (hasSubmenu(item) ? 2 * m_metrics.tabWidth : 0);
    if (m_showCheckMarks)
        width += m_metrics.checkWidth;
    // Separators leave before the minimum offset, the handler and the left margin are applied.
    // Default metrics give max(13 / 2, 9) = 9 rows.
    if (item.Separator)
        return {width, std::max(m_metrics.textHeight / 2, 9)};
    height = std::max(height, m_metrics.textHeight);
    width += int(m_minTextOffset);
    // The handler sees the width without the left margin, which is added afterwards, so it need
    // not allow for it.
    if (OnMeasureItem)
        OnMeasureItem(item, width, height);
    // Must match the shift PaintEntry gives the left edge, the extra pixel included, or the
    // content would lose that much room.
    if (isTopLevel(*columns.parent))
        width += int(m_leftMargin) + 1;
    return {width, height};
}

QSize TQvPopupMenu::MeasureItem(const MenuItem &item, const MenuItem &parent) const
{
    // The size depends on the siblings through the shared columns, so the whole popup is laid out
    // first. OnMeasureItem therefore runs for the siblings too. The width returned is the item's
    // own, not the widened one.
    const MenuLayout layout = Layout(parent);
    return measure(item, layout);
}

MenuLayout TQvPopupMenu::Layout(const MenuItem &parent) const
{
    MenuLayout layout;
    layout.parent = &parent;
    const QString eleven(11, QLatin1Char(' '));
    // Both columns must be complete before anything is measured, hence a pass of its own. The
    // entries point into the item tree without owning it, so a layout must not outlive its items.
    for (const auto &entry : parent.Items) {
        if (!entry->Visible)
            continue;
        layout.entries.push_back({entry.get(), {}});
        layout.captionColumn = std::max(layout.captionColumn, ownCaptionColumn(*entry));
        layout.shortcutColumn =
            std::max(layout.shortcutColumn, textWidth(entry->ShortCut + eleven));
    }
    const int frame = m_metrics.frameWidth;
    int width = 0;
    int y = frame;
    // Stacks the entries from below the top border: with a frame of 3 and entries 17 high, the
    // first starts at 3, the second at 20, and a popup of two is 40 high.
    for (auto &entry : layout.entries) {
        const QSize size = measure(*entry.item, layout);
        entry.rect = QRect(frame, y, size.width(), size.height());
        width = std::max(width, size.width());
        y += size.height();
    }
    // Every entry takes the widest width, so backgrounds, frames and submenu arrows line up at the
    // right edge.
    for (auto &entry : layout.entries)
        entry.rect.setWidth(width);
    layout.size = QSize(width + 2 * frame, y + frame);
    return layout;
}

Bitmap TQvPopupMenu::PaintMenu(const MenuItem &parent, int selected) const
{
    const MenuLayout layout = Layout(parent);
    Bitmap picture(layout.size.width(), layout.size.height(), kOpaque | m_backColor);
    drawBorder(picture);
    for (size_t i = 0; i < layout.entries.size(); ++i)
        PaintEntry(picture, layout, int(i), StateOf(*layout.entries[i].item, int(i) == selected));
    return picture;
}

void TQvPopupMenu::drawBorder(Bitmap &target) const
{
    // The desktop's popup border: a raised edge of two rings, then rings of the button face.
    const QRect all = target.rect();
    // The bottom and right lines are painted after the top and left ones, so the two corners they
    // share take the dark colour.
    for (int ring = 0; ring < m_metrics.frameWidth; ++ring) {
        const QRect r = all.adjusted(ring, ring, -ring, -ring);
        uint32_t light = m_metrics.btnFace;
        uint32_t dark = m_metrics.btnFace;
        if (ring == 0) {
            dark = m_metrics.btnDarkShadow;
        } else if (ring == 1) {
            light = m_metrics.btnHighlight;
            dark = m_metrics.btnShadow;
        }
        target.fill(QRect(r.left(), r.top(), r.width(), 1), kOpaque | light);
        target.fill(QRect(r.left(), r.top(), 1, r.height()), kOpaque | light);
        target.fill(QRect(r.left(), r.bottom(), r.width(), 1), kOpaque | dark);
        target.fill(QRect(r.right(), r.top(), 1, r.height()), kOpaque | dark);
    }
}

void TQvPopupMenu::PaintEntry(Bitmap &target, const MenuLayout &layout, int index,
                              const TOwnerDrawState &state) const
{
    // An index outside the layout, such as the -1 of indexOf, paints nothing.
    if (index < 0 || index >= int(layout.entries.size()))
        return;
    const MenuLayout::Entry &entry = layout.entries[size_t(index)];
    QRect rect = entry.rect;
    if (isTopLevel(*layout.parent)) {
        if (m_leftMargin != 0) {
            // The band runs down the whole popup; each entry paints its own rows of it.
            const int frame = m_metrics.frameWidth;
            const QRect band(frame, frame, int(m_leftMargin), layout.size.height() - 2 * frame);
            if (OnDrawMargin) {
                // A handler's painting is clipped to the entry.
                Bitmap cell(rect.width(), rect.height());
                // The entry's present pixels are copied in first, so whatever the handler leaves
                // unpainted survives the copy back.
                cell.copyRect(0, 0, target, rect);
                // The band is given in the cell's coordinates: for an entry at (3, 20) and a band
                // starting at (3, 3) it begins at (0, -17), so a drawing made relative to the band
                // continues from entry to entry.
                OnDrawMargin(cell, band.translated(-rect.topLeft()));
                target.copyRect(rect.left(), rect.top(), cell, cell.rect());
            } else {
                PaintMargin(target, band, rect);
            }
        }
        // setLeft keeps the right edge and narrows the rectangle, using up the width that measure
        // added for a top-level entry.
        rect.setLeft(rect.left() + int(m_leftMargin) + 1);
    }
    // Every part of an entry lies within its rectangle: the texts fit the widths and heights
    // they were measured with.
    paintItem(target, *entry.item, layout, rect, state);
}

void TQvPopupMenu::PaintMargin(Bitmap &target, const QRect &band, const QRect &rows) const
{
    // Cuts the height only; the columns stay as given.
    const auto within = [&](const QRect &r) {
        return r.intersected(QRect(r.left(), rows.top(), r.width(), rows.height()));
    };
    // Of a band 20 wide, columns 0 to 16 carry the gradient, 17 keeps what was there, and 18 and
    // 19 take the shadow and highlight lines.
    const QRect gradient = band.adjusted(0, 0, -3, 0);
    for (int i = 0; i < kMarginBands; ++i) {
        // Each edge is computed from the full height, so rounding does not add up: 100 rows give
        // edges at 0, 3, 6, 9 and so on, each band starts where the last one ended, and the final
        // edge is exactly 100.
        const int top = band.top() + band.height() * i / kMarginBands;
        const int bottom = band.top() + band.height() * (i + 1) / kMarginBands;
        target.fill(within(QRect(gradient.left(), top, gradient.width(), bottom - top)),
                    pixelart::mix(kMarginTop, kMarginBottom, i, kMarginBands - 1));
    }
    target.fill(within(QRect(band.right() - 1, band.top(), 1, band.height())),
                kOpaque | m_metrics.btnShadow);
    target.fill(within(QRect(band.right(), band.top(), 1, band.height())),
                kOpaque | m_metrics.btnHighlight);
}

void TQvPopupMenu::drawText(Bitmap &target, int x, int y, const ShownCaption &text,
                            const FontSpec &font, uint32_t color) const
{
    if (!m_metrics.fonts)
        return;
    m_metrics.fonts->drawText(target, x, y, text.text, font, color);
    if (text.mnemonic < 0)
        return;
    // The underline covers the difference between the text up to the letter and the text including
    // it, which places it correctly in a proportional font.
    const int from = textWidth(text.text.left(text.mnemonic), font);
    const int to = textWidth(text.text.left(text.mnemonic + 1), font);
    target.fill(QRect(x + from, y + m_metrics.ascent + 1, to - from, 1), kOpaque | color);
}

void TQvPopupMenu::paintItem(Bitmap &target, const MenuItem &item, const MenuLayout &layout,
                             const QRect &itemRect, const TOwnerDrawState &state) const
{
    // The handler changes local copies, so what it sets holds for this item and this painting
    // only.
    FontSpec font = m_metrics.font;
    uint32_t background = m_backColor;
    if (OnGetItemParams)
        OnGetItemParams(item, state, font, background);
    // SetMenuBackColor strips the top byte, so black as the menu's colour stays distinct from
    // kNoColor; only the handler can ask for no filling.
    if (background != kNoColor)
        target.fill(itemRect, kOpaque | background);
    // The handler starts on the filled background and replaces all the rest, the selection frame
    // included.
    if (OnDrawItem) {
        OnDrawItem(target, item, itemRect, state);
        return;
    }

    const bool framed =
        m_style == TRxMenuStyle::msBtnLowered || m_style == TRxMenuStyle::msBtnRaised;
    const bool frameShown = state.selected && framed;
    // With the frame the content moves one pixel right and down, as a pressed button's does.
    const QRect rect = frameShown ? itemRect.translated(1, 1) : itemRect;
    const int indent = CheckIndent();
    // With default metrics the text starts 21 pixels in with the check column and 10 without it.
    const int left = m_showCheckMarks ? m_metrics.checkWidth + 2 * indent : 2 + 2 * indent;

    if (item.Separator) {
        // For 9 rows the shadow line is the fourth and the highlight the fifth. The return below
        // also means that a separator gets no selection frame.
        const int middle = rect.top() + rect.height() / 2;
        target.fill(QRect(itemRect.left(), middle - 1, itemRect.width(), 1),
                    kOpaque | m_metrics.btnShadow);
        target.fill(QRect(itemRect.left(), middle, itemRect.width(), 1),
                    kOpaque | m_metrics.btnHighlight);
        return;
    }

    if (state.checked && m_showCheckMarks) {
        const QRect cell(rect.left() + indent,
                         rect.top() + (rect.height() - m_metrics.checkHeight) / 2,
                         m_metrics.checkWidth, m_metrics.checkHeight);
        if (item.RadioItem)
            drawGlyphIn(target, cell, pixelart::mask(kBulletRows), m_fontColor);
        else
            drawGlyphIn(target, cell, pixelart::mask(kCheckRows), m_fontColor);
    }

    const int x = rect.left() + left;
    const int y = rect.top() + (rect.height() - m_metrics.textHeight) / 2;
    const ShownCaption caption = shownCaption(item.Caption);
    const ShownCaption shortcut {item.ShortCut, -1};
    // An item that opens a submenu shows the arrow at its right and no shortcut, even if it has
    // one.
    const bool drawsShortcut = !item.ShortCut.isEmpty() && !hasSubmenu(item);
    const auto drawTexts = [&](int dx, int dy, uint32_t color) {
        drawText(target, x + dx, y + dy, caption, font, color);
        if (drawsShortcut)
            drawText(target, x + dx + layout.captionColumn, y + dy, shortcut, font, color);
    };
    if (state.disabled) {
        // Embossed: a highlight one pixel right and down, the shadow over it.
        drawTexts(1, 1, m_metrics.btnHighlight);
        // Gray text is used only for a selected item in a style without a frame; otherwise the
        // shadow colour serves.
        drawTexts(0, 0, state.selected && !framed ? m_metrics.grayText : m_metrics.btnShadow);
    } else {
        drawTexts(0, 0, m_fontColor);
    }

    if (hasSubmenu(item)) {
        const int cellWidth = m_metrics.checkWidth;
        // right() is the last column inside the rectangle, hence the + 1 that makes the cell end
        // flush with it.
        const QRect cell(rect.right() + 1 - cellWidth, rect.top(), cellWidth, rect.height());
        drawGlyphIn(target, cell, pixelart::mask(kArrowRows),
                    state.disabled ? m_metrics.btnShadow : m_fontColor);
    }

    if (frameShown) {
        const bool lowered = m_style == TRxMenuStyle::msBtnLowered;
        const uint32_t topLeft = lowered ? m_metrics.btnShadow : m_metrics.btnHighlight;
        const uint32_t bottomRight = lowered ? m_metrics.btnHighlight : m_metrics.btnShadow;
        // The frame follows the unmoved rectangle and is drawn last, so the shifted content cannot
        // cover it.
        const QRect r = itemRect;
        target.fill(QRect(r.left(), r.top(), r.width(), 1), kOpaque | topLeft);
        target.fill(QRect(r.left(), r.top(), 1, r.height()), kOpaque | topLeft);
        target.fill(QRect(r.left(), r.bottom(), r.width(), 1), kOpaque | bottomRight);
        target.fill(QRect(r.right(), r.top(), 1, r.height()), kOpaque | bottomRight);
    }
}

} // namespace quavelin
