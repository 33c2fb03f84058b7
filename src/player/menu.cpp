// The main menu: its entries, their captions and the check marks that hold player state.

#include "components/QvAbout.h"
#include "components/TrayIcon.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"

#include <utility>

namespace quavelin {

// Builds the main menu, binds its entries to the player's handlers, hangs the same menu on the
// tray icon and opens the about window. The check marks of entries such as AMS2 and
// showtrackinfos1 are themselves the player's state, which other methods read and write through
// the item pointers. The menu must therefore be built before FormCreate sets its defaults.
// Handlers go through guard, so an exception in one ends in an error dialog.
void TQvMainForm::BuildMainMenu()
{
    QvMainMenu.Name = QStringLiteral("QvMainMenu");
    QvMainMenu.Tag = 100;
    QvMainMenu.SetStyle(TRxMenuStyle::msBtnLowered);
    QvMainMenu.SetMenuBackColor(0xDFDFDF);
    QvMainMenu.SetMenuFontColor(0x000000);
    MenuItem &menu = QvMainMenu;

    about2 = menu.add(QStringLiteral("about2"), QStringLiteral("&About..."));
    menu.addSeparator();
    Openskin1 = menu.add(QStringLiteral("Openskin1"), QStringLiteral("&Skin selection"));
    SelectSkinDirectory1 =
        Openskin1->add(QStringLiteral("SelectSkinDirectory1"), QStringLiteral("Skin Browser"));
    SelectSkinDirectory1->ShortCut = QStringLiteral("Ctrl+S");
    Openskin1->addSeparator();
    menu.addSeparator();
    Configure2 = menu.add(QStringLiteral("Configure2"), QStringLiteral("&Configuration...       "));
    menu.addSeparator();
    Language1 = menu.add(QStringLiteral("Language1"), QStringLiteral("&Language"));
    menu.addSeparator();

    Playlist2 = menu.add(QStringLiteral("Playlist2"), QStringLiteral("&Playlist"));
    Configure3 = Playlist2->add(QStringLiteral("Configure3"), QStringLiteral("Configure..."));
    Configure3->ShortCut = QStringLiteral("Ctrl+P");
    Playlist2->addSeparator();
    Activate2 = Playlist2->add(QStringLiteral("Activate2"), QStringLiteral("Activate"));
    Deactivate1 = Playlist2->add(QStringLiteral("Deactivate1"), QStringLiteral("Deactivate"));
    // Activate stays enabled and Deactivate does not, which matches a start with no program
    // running.
    Deactivate1->Enabled = false;
    Playlist2->addSeparator();
    Shuffle1 = Playlist2->add(QStringLiteral("Shuffle1"), QStringLiteral("Shuffle"));
    Playlist2->addSeparator();
    AMS2 = Playlist2->add(QStringLiteral("AMS2"), QStringLiteral("AMS"));
    menu.addSeparator();

    Presets1 = menu.add(QStringLiteral("Presets1"), QStringLiteral("Prese&ts"));
    New = Presets1->add(QStringLiteral("New"), QStringLiteral("&New..."));
    Presets1->addSeparator();
    AppendPreset2 =
        Presets1->add(QStringLiteral("AppendPreset2"), QStringLiteral("&Append preset"));
    Presets1->addSeparator();
    LoadPreset1 = Presets1->add(QStringLiteral("LoadPreset1"), QStringLiteral("&Open preset..."));
    SavePreset1 = Presets1->add(QStringLiteral("SavePreset1"), QStringLiteral("&Save preset"));
    menu.addSeparator();

    MiniPlayer1 = menu.add(QStringLiteral("MiniPlayer1"), QStringLiteral("&Miniplayer  "));
    Repeat1 = menu.add(QStringLiteral("Repeat1"), QStringLiteral("&Repeat CD"));
    Repeat1->ShortCut = QStringLiteral("Ctrl+R");
    // A first value only: FormCreate sets this mark again before it reads the settings.
    Repeat1->Checked = true;
    showtrackinfos1 = menu.add(QStringLiteral("showtrackinfos1"), QStringLiteral("Show &infos"));
    showtrackinfos1->ShortCut = QStringLiteral("Ctrl+I");
    showtrackinfos1->Checked = true;
    menu.addSeparator();
    Exit1 = menu.add(QStringLiteral("Exit1"), QStringLiteral("E&xit Quavelin"));
    Exit1->ShortCut = QStringLiteral("Ctrl+X");

    // The table holds pointers to members, not the items themselves, so it can be constant
    // although the items are made at run time. The tags are not contiguous: 108 is left out, so do
    // not derive a tag from an entry's place in the table.
    constexpr std::pair<MenuItem * TQvMainForm::*, int> kTags[] = {
        {&TQvMainForm::about2, 101},
        {&TQvMainForm::Openskin1, 102},
        {&TQvMainForm::SelectSkinDirectory1, 103},
        {&TQvMainForm::Configure2, 104},
        {&TQvMainForm::Language1, 105},
        {&TQvMainForm::Playlist2, 106},
        {&TQvMainForm::Configure3, 107},
        {&TQvMainForm::Activate2, 109},
        {&TQvMainForm::Deactivate1, 110},
    };
    // Must come after all the add calls above, because each member pointer is followed to its item
    // here.
    for (const auto &[entry, tag] : kTags)
        (this->*entry)->Tag = tag;

    // The skin items are made afresh every time the menu opens.
    QvMainMenu.OnPopup = guard([this] { QvMainMenuPopup(); });

    // Entries whose behaviour is the player's own, bound once.
    about2->OnClick = guard([this] { About2Click(); });
    Repeat1->OnClick = guard([this] { Repeat1Click(); });
    showtrackinfos1->OnClick = guard([this] {
        // The item does not toggle itself; the handler flips the mark and copies it to ShowHint.
        // The two must stay equal, as FormCreate makes them at the start.
        showtrackinfos1->SetChecked(!showtrackinfos1->Checked);
        ShowHint = showtrackinfos1->Checked;
    });
    AMS2->OnClick = guard([this] { AMS2Click(); });
    Configure3->OnClick = guard([this] {
        // Tested at each click, since the list form is attached only after this menu has been
        // built and bound.
        if (QvListForm)
            QvListForm->Show();
    });
    Activate2->OnClick = guard([this] { Activate2Click(); });
    Deactivate1->OnClick = guard([this] { Deactivate1Click(); });
    Shuffle1->OnClick = guard([this] { Shuffle1Click(); });
    SelectSkinDirectory1->OnClick = guard([this] { SelectSkinDirectory1Click(); });
    Configure2->OnClick = guard([this] { Configure2Click(); });
    MiniPlayer1->OnClick = guard([this] { ToggleMiniPlayer(); });
    Exit1->OnClick = guard([this] { Exit1Click(); });
    New->OnClick = guard([this] { NewClick(); });
    AppendPreset2->OnClick = guard([this] { AppendPreset2Click(); });
    LoadPreset1->OnClick = guard([this] { LoadPreset1Click(); });
    SavePreset1->OnClick = guard([this] { SavePreset1Click(); });
}

void TQvMainForm::CreateTrayIcon()
{
    TrayIcon1 = std::make_unique<TTrayIcon>(m_platform.tray, m_platform.desktop);
    // The icon keeps the address of this form's own menu, so the menu has to outlive the icon's
    // use of it.
    TrayIcon1->PopupMenu = &QvMainMenu;
    TrayIcon1->AutoShow = true;
    // ReleaseAtClose switches this off again, so that the icon does not stay behind after the
    // player has closed.
    TrayIcon1->SetEnabled(true);
    TrayIcon1->SetHint(QStringLiteral("Quavelin 2.12"));
}

void TQvMainForm::About2Click()
{
    // The window manager may move the main window while the about window is up.
    const int top = Top;
    if (QvAboutForm)
        QvAboutForm->ShowModal();
    // ShowModal returns once the about window is closed, and only then is the saved value put
    // back. Just the vertical position is kept; Left stays as the window manager left it.
    Top = top;
    // Assigning Top changes only the field, so whoever listens has to be told of it. The callback
    // is optional.
    if (PositionChanged)
        PositionChanged();
}

} // namespace quavelin
