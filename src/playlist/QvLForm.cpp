// The playlist window as a whole: its controls' texts, its menu, its keys, its size and the
// placement of its controls.

#include "playlist/QvLForm.h"

#include "discinfo/Genres.h"
#include "platform/Platform.h"
#include "player/QvMain.h"

#include <algorithm>
#include <cmath>

namespace quavelin {

namespace {

// Where the controls sit that the size does not move, and the heights of the rows. The lists
// take what the size leaves: the client height less ListsHeightLess.
struct FixedPlacement
{
    static constexpr int Margin = 5; // the gap at the edges and between neighbours
    static constexpr int ButtonRowTop = 6;
    static constexpr int ButtonHeight = 23;
    static constexpr int ListLabelTop = 34;
    static constexpr int ListTop = 52;
    // The 50 pixels are the left margin of 5, the gutter of 40 between the lists and the right
    // margin of 5. DstListLeft is the same left margin plus the gutter, so a change to one needs a
    // change to the other.
    static constexpr int ListsWidthLess = 50; // both lists share the width less this
    // Fits the rows below the lists: the comment row ends at H - 160 + 120 + 20 = H - 20, and the
    // status panes begin at H - 19. A new or taller row has to raise this value.
    static constexpr int ListsHeightLess = 160;
    static constexpr int RoundButtonsLeft = 10; // after the track list
    static constexpr int RoundButtonSize = 30;
    static constexpr int RoundButtonGap = 8;
    static constexpr int DstListLeft = 45; // after the track list
    static constexpr int EditHeight = 20;
    static constexpr int ComboHeight = 21;
    static constexpr int ArtistRowTop = 70; // below the lists' height, like the rows below
    static constexpr int TrackRowTop = 95;
    // Five pixels above its row's edits, as is GenreComboTop for the comment row.
    static constexpr int TrackComboTop = 90;
    static constexpr int CommentRowTop = 120;
    static constexpr int GenreComboTop = 115;
    static constexpr int TrackComboWidth = 50;
    static constexpr int GenreComboWidth = 120;
    static constexpr int YearWidth = 40;
    static constexpr int StatusHeight = 19;
};

// The buttons of the top row, left to right from the left edge; "Menu" sits at the right.
struct TopButton
{
    // A pointer to member, so that the table can be a compile-time constant; res binds it to the
    // form with this->*.
    Button TQvListForm::*button;
    int width;
};
constexpr TopButton kTopButtons[] = {
    {&TQvListForm::apply1, 75},
    {&TQvListForm::save, 85},
    {&TQvListForm::infonotepad, 35},
};
constexpr int kMenuButtonWidth = 70;

// Negative sizes become 0, so a field squeezed out between long labels collapses instead of
// getting an inverted rectangle. The view hears nothing from here; res reports once, after the
// last control.
void place(Control &control, int left, int top, int width, int height)
{
    control.Bounds = QRect(left, top, std::max(0, width), std::max(0, height));
}

} // namespace

TQvListForm::TQvListForm(TQvMainForm &main)
    : m_main(main)
{
    Caption = QStringLiteral("Playlist");
    SrcLabel.Caption = QStringLiteral("Track List:");
    DstLabel.Caption = QStringLiteral("Track(s) to Play:");
    buton1.Caption = QStringLiteral(">");
    buton2.Caption = QStringLiteral(">>");
    buton3.Caption = QStringLiteral("<");
    buton4.Caption = QStringLiteral("<<");
    apply1.Caption = QStringLiteral("Apply");
    options1.Caption = QStringLiteral("Menu");
    Label1.Caption = QStringLiteral("Track:");
    Label2.Caption = QStringLiteral("Artist:");
    Label3.Caption = QStringLiteral("Title:");
    Label4.Caption = QStringLiteral("Comment:");
    Label5.Caption = QStringLiteral("Genre:");
    Label6.Caption = QStringLiteral("Yr:");
    ed1.Text = QStringLiteral("New Artist");
    ed2.Text = QStringLiteral("New Title");
    tb3.Text = QStringLiteral("2000");
    // Disabled until a disc with tracks gives it something to select.
    tb1.Enabled = false;
    for (QStringView genre : genreNames())
        tb2.Items.append(genre.toString());
    save.Caption = QStringLiteral("Save to INI");
    infonotepad.Caption = QStringLiteral("ini");
    BuildOptionsMenu();
    // Must come after the captions, because the label widths are measured from them. LayoutChanged
    // is not set yet, so this first layout is reported to nobody.
    res();
    // Both lists are still empty, so each pane starts with a count of 0 and 0:00.
    tot();
}

void TQvListForm::BuildOptionsMenu()
{
    MenuItem &menu = OptionsMenu;
    menu.Name = QStringLiteral("OptionsMenu");
    OptionsMenu.SetStyle(TRxMenuStyle::msBtnLowered);
    OptionsMenu.SetMenuBackColor(0xDFDFDF);
    OptionsMenu.SetMenuFontColor(0x000000);
    // The shortcut texts repeat the letters of the switch in FormKeyDown. A changed shortcut has
    // to be changed in both places.
    auto entry = [](MenuItem &parent, const char *name, const char *caption, const char *shortCut) {
        MenuItem *item = parent.add(QString::fromLatin1(name), QString::fromLatin1(caption));
        item->ShortCut = QString::fromLatin1(shortCut);
        return item;
    };
    ReloadList2 = entry(menu, "ReloadList2", "Reload tracks info", "Ctrl+I");
    menu.addSeparator();
    // Only the parent of the three letter-case entries, so it gets no OnClick below.
    Textformat1 = entry(menu, "Textformat1", "Text format", "");
    Titlecase1 = entry(*Textformat1, "Titlecase1", "Title Case", "Ctrl+T");
    Uppercase2 = entry(*Textformat1, "Uppercase2", "UPPER CASE", "Ctrl+U");
    lowercase1 = entry(*Textformat1, "lowercase1", "lower case", "Ctrl+L");
    Exportinfos1 = entry(menu, "Exportinfos1", "Export cd infos", "");
    menu.addSeparator();
    Reloadlist1 = entry(menu, "Reloadlist1", "Sort playlist by name", "Ctrl+S");
    RandomizetPlist1 = entry(menu, "RandomizetPlist1", "Randomize playlist", "Ctrl+R");
    menu.addSeparator();
    Close1 = entry(menu, "Close1", "Exit", "Ctrl+Q");

    // The handlers capture this. That holds because the menu is a member of the form and goes away
    // with it.
    ReloadList2->OnClick = m_main.guard([this] { ReloadList2Click(); });
    Titlecase1->OnClick = m_main.guard([this] { Titlecase1Click(); });
    Uppercase2->OnClick = m_main.guard([this] { Uppercase2Click(); });
    lowercase1->OnClick = m_main.guard([this] { lowercase1Click(); });
    Exportinfos1->OnClick = m_main.guard([this] { Exportinfos1Click(); });
    Reloadlist1->OnClick = m_main.guard([this] { Reloadlist1Click(); });
    RandomizetPlist1->OnClick = m_main.guard([this] { RandomizetPlist1Click(); });
    Close1->OnClick = m_main.guard([this] { Close1Click(); });
}

void TQvListForm::FormKeyDown(int key, Qt::KeyboardModifiers shift)
{
    // Exactly Ctrl is required: Ctrl+Shift+S does nothing, while Ctrl with a key of the keypad
    // still passes.
    if (!ctrlAlone(shift))
        return;
    switch (key) {
    case Qt::Key_I:
        ReloadList2Click();
        break;
    case Qt::Key_L:
        lowercase1Click();
        break;
    case Qt::Key_T:
        Titlecase1Click();
        break;
    case Qt::Key_U:
        Uppercase2Click();
        break;
    // The menu shows Ctrl+S for sorting; Ctrl+O sorts as well.
    case Qt::Key_O:
    case Qt::Key_S:
        Reloadlist1Click();
        break;
    case Qt::Key_R:
        RandomizetPlist1Click();
        break;
    case Qt::Key_Q:
        Close1Click();
        break;
    default:
        break;
    }
}

void TQvListForm::FormActivate()
{
    if (SizePending) {
        // Cleared before the resize, so later activations keep the size the user has given the
        // window since. Going through FormResize also raises a stored size that is below the
        // minimum.
        SizePending = false;
        FormResize(m_main.PlaylistWidth, m_main.PlaylistHeight);
    }
    tot();
}

void TQvListForm::FormResize(int clientWidth, int clientHeight)
{
    const int width = std::max(clientWidth, MinClientWidth);
    const int height = std::max(clientHeight, MinClientHeight);
    // Two separate reasons to call the view. With Width already 550, a request for 500 changes
    // nothing stored, yet the view must hear that its 500 was refused. Once it reports 550 back,
    // both flags are false and the exchange ends.
    const bool differs = width != clientWidth || height != clientHeight;
    const bool changed = width != Width || height != Height;
    // Stored before SizeChanged and res, since both work from Width and Height rather than from
    // the arguments.
    Width = width;
    Height = height;
    if ((differs || changed) && SizeChanged)
        SizeChanged();
    res();
}

void TQvListForm::res()
{
    using P = FixedPlacement;
    const int W = Width;
    const int H = Height;
    Fonts *fonts = m_main.platform().fonts;
    // Without a font service each character counts as 6 pixels, so "Track:" is taken as 36 wide.
    auto labelWidth = [&](const Label &label) {
        return fonts ? fonts->textWidth(label.Caption, Font) : 6 * int(label.Caption.size());
    };
    // The first pixel after the control. QRect::right() would be one less and would narrow every
    // gap by a pixel.
    auto right = [](const Control &c) { return c.Bounds.left() + c.Bounds.width(); };

    // With the widths of the table the buttons start at 5, 85 and 175.
    int left = P::Margin;
    for (const TopButton &top : kTopButtons) {
        place(this->*top.button, left, P::ButtonRowTop, top.width, P::ButtonHeight);
        left += top.width + P::Margin;
    }
    place(options1, W - P::Margin - kMenuButtonWidth, P::ButtonRowTop, kMenuButtonWidth,
          P::ButtonHeight);

    // At a width of 558 each list gets 254: SrcList covers 5 to 259 and DstList 299 to 553, which
    // leaves the margin of 5. An odd width leaves its spare pixel at the right.
    const int listWidth = (W - P::ListsWidthLess) / 2;
    const int listHeight = H - P::ListsHeightLess;
    place(SrcList, P::Margin, P::ListTop, listWidth, listHeight);
    place(DstList, listWidth + P::DstListLeft, P::ListTop, listWidth, listHeight);
    place(SrcLabel, P::Margin + 1, P::ListLabelTop, labelWidth(SrcLabel), 16);
    place(DstLabel, DstList.Bounds.left() + 1, P::ListLabelTop, labelWidth(DstLabel), 16);

    // The four round buttons stand in a column centred on the lists, in two pairs.
    const int roundLeft = listWidth + P::RoundButtonsLeft;
    // Four buttons and three gaps make 144 pixels. At a height of 352 the lists are 192 high, so
    // the first button starts at 52 + 24 = 76 and the others follow at 114, 152 and 190.
    const int column = 4 * P::RoundButtonSize + 3 * P::RoundButtonGap;
    const int firstTop = P::ListTop + (listHeight - column) / 2;
    Button *round[] = {&buton1, &buton2, &buton3, &buton4};
    for (int i = 0; i < 4; ++i)
        place(*round[i], roundLeft, firstTop + i * (P::RoundButtonSize + P::RoundButtonGap),
              P::RoundButtonSize, P::RoundButtonSize);
    // Each circle's rectangle spans its pair with the gap between them, 30 by 68 pixels, so it has
    // to follow the placing of the buttons.
    kruh1.Bounds = buton1.Bounds.united(buton2.Bounds);
    kruh2.Bounds = buton3.Bounds.united(buton4.Bounds);

    const int artistTop = listHeight + P::ArtistRowTop;
    place(Label2, P::Margin, artistTop, labelWidth(Label2), P::EditHeight);
    // Both labels of the row are placed before ed1, which fills what lies between them. A half
    // pixel rounds to the even neighbour in the default rounding mode: a width of 559 gives 280.
    place(Label3, int(std::nearbyint(W / 2.0)), artistTop, labelWidth(Label3), P::EditHeight);
    place(ed1, right(Label2) + P::Margin, artistTop,
          Label3.Bounds.left() - P::Margin - (right(Label2) + P::Margin), P::EditHeight);
    place(ed2, right(Label3) + P::Margin, artistTop, W - P::Margin - (right(Label3) + P::Margin),
          P::EditHeight);

    const int trackTop = listHeight + P::TrackRowTop;
    place(Label1, P::Margin, trackTop, labelWidth(Label1), P::EditHeight);
    // Placed before ed3, whose left edge and width come from this combo's right edge.
    place(tb1, right(Label1) + P::Margin, listHeight + P::TrackComboTop, P::TrackComboWidth,
          P::ComboHeight);
    place(ed3, right(tb1) + P::Margin, trackTop, W - P::Margin - (right(tb1) + P::Margin),
          P::EditHeight);

    // The comment row is laid out from the right edge.
    const int commentTop = listHeight + P::CommentRowTop;
    // Each control here starts from the left edge of the one placed before it, so the order
    // matters. At a width of 558 the year sits at 513; the genre combo and the labels follow
    // leftwards, and ed4 takes whatever remains after Label4.
    place(tb3, W - P::Margin - P::YearWidth, commentTop, P::YearWidth, P::EditHeight);
    place(Label6, tb3.Bounds.left() - P::Margin - labelWidth(Label6), commentTop,
          labelWidth(Label6), P::EditHeight);
    place(tb2, Label6.Bounds.left() - P::Margin - P::GenreComboWidth, listHeight + P::GenreComboTop,
          P::GenreComboWidth, P::ComboHeight);
    place(Label5, tb2.Bounds.left() - P::Margin - labelWidth(Label5), commentTop,
          labelWidth(Label5), P::EditHeight);
    place(Label4, P::Margin, commentTop, labelWidth(Label4), P::EditHeight);
    place(ed4, right(Label4) + P::Margin, commentTop,
          Label5.Bounds.left() - P::Margin - (right(Label4) + P::Margin), P::EditHeight);

    place(Panels1, 0, H - P::StatusHeight, W / 2, P::StatusHeight);
    // The right pane takes W - W / 2, so the two cover an odd width without a gap: 559 splits into
    // 279 and 280.
    place(Panels2, W / 2, H - P::StatusHeight, W - W / 2, P::StatusHeight);

    // Called once, when every Bounds is final, so the view never sees a half-moved layout.
    if (LayoutChanged)
        LayoutChanged();
}

void TQvListForm::ReloadList2Click()
{
    // The panes are computed from the lists and the disc's lengths, so they are refreshed only
    // after the reload.
    m_main.LoadDiscInfo();
    tot();
}

void TQvListForm::Close1Click()
{
    // Unlike FormClose, this does not itself hand the list's order to the player.
    Hide();
}

} // namespace quavelin
