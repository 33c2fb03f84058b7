// The popup menu's measuring and painting rules over fixed metrics and the fixed-width test
// font (7 pixels a character, so a text's blocks show where its letters go), and the main
// menu's pictures pixel for pixel.

#include "components/MenuFixture.h"
#include "player/player_fixture.h"
#include "support/GoldenPicture.h"

#include <algorithm>

namespace quavelin::test {
namespace {

constexpr uint32_t kGrey = 0xFFDFDFDF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kShadow = 0xFF808080;
constexpr uint32_t kHighlight = 0xFFFFFFFF;
constexpr int kFrame = 3;
constexpr int kCheckIndent = 4; // 13 x 0.3, rounded
constexpr int kLine = 17; // the menu line of 19, less 2

class PopupMenuRules : public ::testing::Test
{
protected:
    PopupMenuRules()
    {
        menu.SetMetrics(fixedMenuMetrics(&fonts));
        menu.SetStyle(TRxMenuStyle::msBtnLowered);
        menu.SetMenuBackColor(0xDFDFDF);
        menu.SetMenuFontColor(0x000000);
    }

    // Where a text was drawn last in that colour (or in any colour).
    const sim::FakeFonts::Drawn *drawn(const QString &text, std::optional<uint32_t> color = {})
    {
        for (auto it = fonts.drawn.rbegin(); it != fonts.drawn.rend(); ++it)
            if (it->text == text && (!color || it->color == *color))
                return &*it;
        return nullptr;
    }

    sim::FakeFonts fonts;
    TQvPopupMenu menu;
};

TEST_F(PopupMenuRules, AnEntryMeasuresItsCaptionShortcutCheckColumnAndMargins)
{
    struct Case
    {
        const char *name;
        bool topLevel;
        bool submenu;
        bool checkMarks;
        uint32_t minTextOffset;
        uint32_t leftMargin;
        int width;
    };
    // 2 x indent 4, "Open" 28 + two tabs 28, a space 7, the check mark 13, and one pixel for a
    // top-level entry.
    const Case cases[] = {
        {"top level", true, false, true, 0, 0, 8 + 56 + 7 + 13 + 1},
        {"in a submenu", false, false, true, 0, 0, 8 + 56 + 7 + 13},
        {"opening a submenu", true, true, true, 0, 0, 8 + 56 + 7 + 28 + 13 + 1},
        {"without check marks", true, false, false, 0, 0, 8 + 56 + 7 + 1},
        {"with a text offset", false, false, true, 10, 0, 8 + 56 + 7 + 13 + 10},
        {"with a left margin", true, false, true, 0, 20, 8 + 56 + 7 + 13 + 20 + 1},
        {"margin only at the top", false, false, true, 0, 20, 8 + 56 + 7 + 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQvPopupMenu m;
        m.SetMetrics(fixedMenuMetrics(&fonts));
        m.SetStyle(TRxMenuStyle::msBtnLowered);
        m.SetShowCheckMarks(c.checkMarks);
        m.SetMinTextOffset(c.minTextOffset);
        m.SetLeftMargin(c.leftMargin);
        MenuItem *parent = c.topLevel ? &m : m.add(QStringLiteral("sub"), QStringLiteral("Sub"));
        MenuItem *item = parent->add(QStringLiteral("open"), QStringLiteral("&Open"));
        if (c.submenu)
            item->add(QStringLiteral("child"), QStringLiteral("Child"));
        EXPECT_EQ(m.MeasureItem(*item, *parent), QSize(c.width, kLine));
    }
}

TEST_F(PopupMenuRules, SeparatorsAreAtLeastNinePixelsHighAndLinesFollowTheFont)
{
    struct Case
    {
        int textHeight;
        int separator;
        int line;
    };
    const Case cases[] = {{4, 9, 17}, {13, 9, 17}, {19, 9, 19}, {20, 10, 20}, {31, 15, 31}};
    MenuItem *item = menu.add(QStringLiteral("item"), QStringLiteral("Item"));
    menu.addSeparator();
    const MenuItem &separator = *menu.Items.back();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.textHeight);
        MenuMetrics metrics = fixedMenuMetrics(&fonts);
        metrics.textHeight = c.textHeight;
        menu.SetMetrics(metrics);
        EXPECT_EQ(menu.MeasureItem(separator, menu).height(), c.separator);
        EXPECT_EQ(menu.MeasureItem(*item, menu).height(), c.line);
    }
}

TEST_F(PopupMenuRules, TheLayoutIsOneColumnAsWideAsItsWidestEntryInsideTheBorder)
{
    menu.add(QStringLiteral("a"), QStringLiteral("A"));
    menu.addSeparator();
    menu.add(QStringLiteral("b"), QStringLiteral("A longer one"))->Visible = false;
    menu.add(QStringLiteral("c"), QStringLiteral("Wider"));
    const MenuLayout layout = menu.Layout(menu);
    ASSERT_EQ(layout.entries.size(), 3u); // the hidden entry takes no place
    const int width = 8 + (35 + 28) + 7 + 13 + 1;
    EXPECT_EQ(layout.entries[0].rect, QRect(kFrame, kFrame, width, kLine));
    EXPECT_EQ(layout.entries[1].rect, QRect(kFrame, kFrame + kLine, width, 9));
    EXPECT_EQ(layout.entries[2].rect, QRect(kFrame, kFrame + kLine + 9, width, kLine));
    EXPECT_EQ(layout.size, QSize(width + 2 * kFrame, 2 * kLine + 9 + 2 * kFrame));
}

TEST_F(PopupMenuRules, AShortcutStartsAfterTheLongestCaptionOfItsSubmenu)
{
    MenuItem *playlist = menu.add(QStringLiteral("Playlist2"), QStringLiteral("&Playlist"));
    MenuItem *configure =
        playlist->add(QStringLiteral("Configure3"), QStringLiteral("Configure..."));
    configure->ShortCut = QStringLiteral("Ctrl+P");
    playlist->add(QStringLiteral("long"), QStringLiteral("A caption longer than the others"));
    (void)menu.PaintMenu(*playlist);

    const auto *caption = drawn(QStringLiteral("Configure..."));
    const auto *shortcut = drawn(QStringLiteral("Ctrl+P"));
    ASSERT_TRUE(caption && shortcut);
    EXPECT_EQ(caption->x, kFrame + 13 + 2 * kCheckIndent);
    EXPECT_EQ(shortcut->x, caption->x + 32 * 7 + 2 * 14);
    EXPECT_EQ(shortcut->y, caption->y);
    // The entry with the shortcut is as wide as the caption column and the shortcut column.
    EXPECT_EQ(menu.MeasureItem(*configure, *playlist).width(),
              8 + (32 * 7 + 28) + (6 + 11) * 7 + 13);
}

TEST_F(PopupMenuRules, ACheckedEntryShowsTheCheckInTheTextColourOnTheBackground)
{
    menu.add(QStringLiteral("Repeat1"), QStringLiteral("&Repeat CD"))->Checked = true;
    MenuItem *radio = menu.add(QStringLiteral("skin"), QStringLiteral("Skin"));
    radio->Checked = true;
    radio->RadioItem = true;
    const Bitmap picture = menu.PaintMenu(menu);
    // The 13 x 13 cell at the entry's left + 1 + indent, its 7 x 7 check centred in it.
    const QPoint check(kFrame + 1 + kCheckIndent + 3, kFrame + 2 + 3);
    EXPECT_EQ(picture.pixel(check.x() + 6, check.y()), kBlack); // the tip of the long stroke
    EXPECT_EQ(picture.pixel(check.x(), check.y() + 2), kBlack); // the short stroke
    EXPECT_EQ(picture.pixel(check.x(), check.y()), kGrey);
    EXPECT_EQ(picture.pixel(check.x() + 6, check.y() + 6), kGrey);
    // A radio item's 5 x 5 bullet, its corners left out.
    const QPoint bullet(kFrame + 1 + kCheckIndent + 4, kFrame + kLine + 2 + 4);
    EXPECT_EQ(picture.pixel(bullet.x() + 2, bullet.y() + 2), kBlack);
    EXPECT_EQ(picture.pixel(bullet.x(), bullet.y()), kGrey);

    menu.SetShowCheckMarks(false);
    fonts.drawn.clear();
    const Bitmap unmarked = menu.PaintMenu(menu);
    EXPECT_EQ(unmarked.pixel(check.x(), check.y() + 2), kGrey);
    EXPECT_EQ(drawn(QStringLiteral("Repeat CD"))->x, kFrame + 1 + 2 + 2 * kCheckIndent);
}

TEST_F(PopupMenuRules, ADisabledEntryIsEmbossedAndGreyWhenSelectedWithoutAFrame)
{
    menu.add(QStringLiteral("Deactivate1"), QStringLiteral("Deactivate"))->Enabled = false;
    struct Case
    {
        TRxMenuStyle style;
        bool selected;
        uint32_t top;
    };
    const Case cases[] = {
        {TRxMenuStyle::msBtnLowered, false, 0x808080},
        {TRxMenuStyle::msBtnLowered, true, 0x808080},
        {TRxMenuStyle::msOwnerDraw, true, 0xA0A0A0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.style) * 10 + c.selected);
        MenuMetrics metrics = fixedMenuMetrics(&fonts);
        metrics.grayText = 0xA0A0A0;
        menu.SetMetrics(metrics);
        menu.SetStyle(c.style);
        fonts.drawn.clear();
        const Bitmap picture = menu.PaintMenu(menu, c.selected ? 0 : -1);
        ASSERT_EQ(fonts.drawn.size(), 2u);
        const auto &under = fonts.drawn[0];
        const auto &over = fonts.drawn[1];
        EXPECT_EQ(under.color, 0xFFFFFFu);
        EXPECT_EQ(over.color, c.top);
        EXPECT_EQ(QPoint(under.x, under.y), QPoint(over.x + 1, over.y + 1));
        // Where the letters overlap the shadow lies on top; the highlight shows below right.
        const QRect first = fonts.glyphRect(over.x, over.y, 0);
        EXPECT_EQ(picture.pixel(first.left(), first.top()), 0xFF000000 | c.top);
        EXPECT_EQ(picture.pixel(first.right() + 1, first.bottom() + 1), kHighlight);
    }
}

TEST_F(PopupMenuRules, TheSelectedEntryGetsItsFrameAndItsContentMovesOnePixel)
{
    menu.add(QStringLiteral("about2"), QStringLiteral("&About..."));
    struct Case
    {
        TRxMenuStyle style;
        uint32_t topLeft;
        uint32_t bottomRight;
        int shift;
    };
    const Case cases[] = {
        {TRxMenuStyle::msBtnLowered, kShadow, kHighlight, 1},
        {TRxMenuStyle::msBtnRaised, kHighlight, kShadow, 1},
        {TRxMenuStyle::msOwnerDraw, kGrey, kGrey, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.style));
        menu.SetStyle(c.style);
        fonts.drawn.clear();
        (void)menu.PaintMenu(menu);
        const auto plain = fonts.drawn.back();
        fonts.drawn.clear();
        const Bitmap picture = menu.PaintMenu(menu, 0);
        const auto selected = fonts.drawn.back();
        EXPECT_EQ(selected.color, 0u); // black on grey in every style
        EXPECT_EQ(QPoint(selected.x, selected.y), QPoint(plain.x + c.shift, plain.y + c.shift));
        // A top-level entry starts one pixel after the margin.
        const QRect entry = menu.Layout(menu).entries[0].rect.adjusted(1, 0, 0, 0);
        EXPECT_EQ(picture.pixel(entry.left(), entry.top()), c.topLeft);
        EXPECT_EQ(picture.pixel(entry.left(), entry.bottom() - 1), c.topLeft);
        EXPECT_EQ(picture.pixel(entry.right(), entry.bottom()), c.bottomRight);
        EXPECT_EQ(picture.pixel(entry.right(), entry.top() + 1), c.bottomRight);
        EXPECT_EQ(picture.pixel(entry.left() + 1, entry.top() + 1), kGrey);
    }
}

TEST_F(PopupMenuRules, TheLeftMarginIsAGradientOf32BandsWithALoweredEdge)
{
    menu.SetLeftMargin(20);
    for (const char *caption : {"One", "Two", "Three"})
        menu.add(QString(), QString::fromLatin1(caption));
    const Bitmap picture = menu.PaintMenu(menu, 1);
    // 51 rows of items: the first band is row 0 alone, the last rows 49 and 50.
    const int top = kFrame;
    const int bottom = kFrame + 3 * kLine - 1;
    EXPECT_EQ(picture.pixel(kFrame, top), 0xFF0000FFu);
    EXPECT_EQ(picture.pixel(kFrame + 16, top + 1), 0xFF0000F9u); // the second band
    EXPECT_EQ(picture.pixel(kFrame, bottom), 0xFF00003Fu);
    EXPECT_EQ(picture.pixel(kFrame + 16, bottom - 1), 0xFF00003Fu);
    // The gradient runs on through the selected entry, whose frame starts after the margin.
    EXPECT_EQ(picture.pixel(kFrame, top + kLine), 0xFF0000BBu); // band 11 of 0..31
    EXPECT_EQ(picture.pixel(kFrame + 21, top + kLine), kShadow);
    for (const int y : {top, top + kLine + 5, bottom}) {
        EXPECT_EQ(picture.pixel(kFrame + 17, y), kGrey);
        EXPECT_EQ(picture.pixel(kFrame + 18, y), kShadow);
        EXPECT_EQ(picture.pixel(kFrame + 19, y), kHighlight);
    }
    EXPECT_EQ(drawn(QStringLiteral("One"))->x, kFrame + 21 + 13 + 2 * kCheckIndent);

    bool custom = false;
    menu.OnDrawMargin = [&](Bitmap &, const QRect &band) {
        custom = true;
        EXPECT_EQ(band.width(), 20);
    };
    const Bitmap drawnByHandler = menu.PaintMenu(menu);
    EXPECT_TRUE(custom);
    EXPECT_EQ(drawnByHandler.pixel(kFrame, top), kGrey);
}

TEST_F(PopupMenuRules, CaptionsLoseTheirMnemonicMarksAndUnderlineTheLetter)
{
    struct Case
    {
        const char *caption;
        const char *shown;
        int mnemonic;
    };
    const Case cases[] = {
        {"&About...", "About...", 0},        {"E&xit Quavelin", "Exit Quavelin", 1},
        {"Rock && Roll", "Rock & Roll", -1}, {"&&&Both", "&Both", 1},
        {"Ends with &", "Ends with ", -1},   {"No mark", "No mark", -1},
    };
    for (const Case &c : cases) {
        const auto shown = TQvPopupMenu::shownCaption(QString::fromLatin1(c.caption));
        EXPECT_EQ(shown.text, QString::fromLatin1(c.shown)) << c.caption;
        EXPECT_EQ(shown.mnemonic, c.mnemonic) << c.caption;
    }

    menu.add(QStringLiteral("Exit1"), QStringLiteral("E&xit"));
    const Bitmap picture = menu.PaintMenu(menu);
    const auto *exit = drawn(QStringLiteral("Exit"));
    ASSERT_TRUE(exit);
    // One row under the baseline, under the second letter only.
    const QPoint at(exit->x, exit->y + 10 + 1);
    EXPECT_EQ(picture.pixel(at.x() + 7, at.y()), kBlack);
    EXPECT_EQ(picture.pixel(at.x() + 13, at.y()), kBlack);
    EXPECT_EQ(picture.pixel(at.x() + 6, at.y()), kGrey);
    EXPECT_EQ(picture.pixel(at.x() + 14, at.y()), kGrey);
}

TEST_F(PopupMenuRules, HandlersAdjustSizesColoursAndPaintInsteadOfTheMenu)
{
    MenuItem *item = menu.add(QStringLiteral("a"), QStringLiteral("A"));
    menu.OnMeasureItem = [](const MenuItem &, int &width, int &height) {
        width = 50;
        height = 30;
    };
    EXPECT_EQ(menu.MeasureItem(*item, menu), QSize(51, 30)); // the top-level pixel on top
    menu.OnGetItemParams = [](const MenuItem &, const TOwnerDrawState &state, FontSpec &,
                              uint32_t &color) {
        color = state.selected ? 0x102030 : TQvPopupMenu::kNoColor;
    };
    const Bitmap picture = menu.PaintMenu(menu, 0);
    EXPECT_EQ(picture.pixel(kFrame + 10, kFrame + 10), 0xFF102030u);
    menu.OnDrawItem = [](Bitmap &target, const MenuItem &, const QRect &rect,
                         const TOwnerDrawState &) { target.fill(rect, 0xFF00FF00); };
    fonts.drawn.clear();
    const Bitmap custom = menu.PaintMenu(menu);
    EXPECT_TRUE(fonts.drawn.empty());
    EXPECT_EQ(custom.pixel(kFrame + 10, kFrame + 10), 0xFF00FF00u);
    EXPECT_EQ(custom.pixel(kFrame, kFrame + 10), kGrey); // the pixel before the rectangle
}

TEST_F(PopupMenuRules, PopupRunsOnPopupFirstAndOnlyStandardMenusAreLeftToThePlatform)
{
    TQvPopupMenu standard;
    EXPECT_FALSE(standard.OwnerDrawNeeded());
    standard.SetStyle(TRxMenuStyle::msOwnerDraw);
    EXPECT_TRUE(standard.OwnerDrawNeeded());

    QStringList order;
    menu.OnPopup = [&] {
        order << QStringLiteral("OnPopup");
        menu.add(QStringLiteral("made"), QStringLiteral("Made now"));
    };
    menu.Track = [&](QPoint at) {
        order << QStringLiteral("Track %1,%2 %3").arg(at.x()).arg(at.y()).arg(menu.Items.size());
        EXPECT_TRUE(menu.OwnerDraw());
    };
    menu.Popup(120, 80);
    EXPECT_EQ(order, QStringList({"OnPopup", "Track 120,80 1"}));
    EXPECT_EQ(menu.PopupPoint(), QPoint(120, 80));
}

// --- The main menu ------------------------------------------------------------------------------

class MainMenuPicture : public PlayerFixture
{
protected:
    MainMenuPicture()
    {
        start();
        form->QvMainMenu.SetMetrics(fixedMenuMetrics(&fonts));
        list->OptionsMenu.SetMetrics(fixedMenuMetrics(&fonts));
    }
};

TEST_F(MainMenuPicture, EntriesHaveTheirTagsLabelsAndStates)
{
    const TQvMainForm &f = *form;
    EXPECT_EQ(f.QvMainMenu.Tag, 100);
    EXPECT_EQ(f.QvMainMenu.Style(), TRxMenuStyle::msBtnLowered);
    EXPECT_EQ(f.QvMainMenu.MenuBackColor(), 0xDFDFDFu);
    QStringList top;
    for (const auto &item : f.QvMainMenu.Items)
        top << (item->Separator ? QStringLiteral("-")
                                : QStringLiteral("%1 %2 %3")
                                      .arg(item->Caption.trimmed())
                                      .arg(item->Tag)
                                      .arg(item->ShortCut));
    EXPECT_EQ(top,
              QStringList({"&About... 101 ", "-", "&Skin selection 102 ", "-",
                           "&Configuration... 104 ", "-", "&Language 105 ", "-", "&Playlist 106 ",
                           "-", "Prese&ts 0 ", "-", "&Miniplayer 0 ", "&Repeat CD 0 Ctrl+R",
                           "Show &infos 0 Ctrl+I", "-", "E&xit Quavelin 0 Ctrl+X"}));
    EXPECT_EQ(f.SelectSkinDirectory1->Tag, 103);
    EXPECT_EQ(f.Configure3->Tag, 107);
    EXPECT_EQ(f.Activate2->Tag, 109);
    EXPECT_EQ(f.Deactivate1->Tag, 110);
    EXPECT_FALSE(f.Deactivate1->Enabled);
    EXPECT_TRUE(f.Repeat1->Checked);
}

TEST_F(MainMenuPicture, TheMenusLookAsTheirPictures)
{
    TQvMainForm &f = *form;
    const TQvPopupMenu &main = f.QvMainMenu;
    const TQvPopupMenu &options = list->OptionsMenu;
    struct Case
    {
        const char *name;
        const TQvPopupMenu *menu;
        const MenuItem *parent;
        const MenuItem *selected;
    };
    const Case cases[] = {
        {"main_menu", &main, &main, nullptr},
        {"main_menu_repeat_selected", &main, &main, f.Repeat1},
        {"main_menu_playlist_selected", &main, &main, f.Playlist2},
        {"playlist_menu", &main, f.Playlist2, nullptr},
        {"playlist_menu_deactivate_selected", &main, f.Playlist2, f.Deactivate1},
        {"options_menu_export_selected", &options, &options, list->Exportinfos1},
        {"text_format_menu", &options, list->Textformat1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int selected = c.selected ? c.menu->Layout(*c.parent).indexOf(c.selected) : -1;
        EXPECT_TRUE(c.selected == nullptr || selected >= 0);
        EXPECT_TRUE(matchesGolden(menuGoldenDir(), QLatin1String(c.name),
                                  c.menu->PaintMenu(*c.parent, selected)));
    }
}

} // namespace
} // namespace quavelin::test
