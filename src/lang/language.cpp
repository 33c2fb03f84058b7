// Language files: the "&Language" submenu, choosing a file, and applying its wording.

#include "lang/QvLang.h"
#include "options/QvOpts.h"
#include "platform/Desktop.h"
#include "platform/FileRead.h"
#include "platform/ProfileFile.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>

namespace quavelin {

namespace {

// Where a key's wording goes: a text (and the control to tell of a change), or a list.
struct Target
{
    // A Target is good for one use inside apply(): its pointers lead into the forms' own fields.
    // With both text and list null it stands for a control that does not exist at the moment, and
    // the key is passed over.
    QString *text = nullptr;
    // May stay null while text is set; the new wording is then stored without telling anyone, and
    // the caller has to see to the display.
    const Control *control = nullptr;
    ComboBox *list = nullptr;
};

using Resolve = Target (*)(TQvMainForm &);

// A null item gives an empty Target. Otherwise the item is also the control to notify, so a
// changed caption reaches whatever shows the menu.
Target menu(MenuItem *item)
{
    return item ? Target {&item->Caption, item} : Target {};
}

// Takes the base class, so labels, buttons and check boxes all come through here.
Target control(Control &c)
{
    return {&c.Caption, &c};
}

// Only the list pointer is filled, which sends apply() to setListItems() instead of setText().
Target list(ComboBox &c)
{
    return {nullptr, nullptr, &c};
}

// The table holds functions rather than pointers to controls, because the table is static while
// the forms are reached through the TQvMainForm given at each load, and two of them may not exist
// then.
struct Entry
{
    WordingKey key;
    // A row that names one function leaves the second slot null, and apply() skips it.
    std::array<Resolve, 2> targets {}; // a key may reword two controls alike
};

using K = WordingKind;
using L = TQvListForm;
using O = TQvOptionsForm;
using M = TQvMainForm;

// A button's name as a template argument, so that each hint's target is a plain function.
template<size_t N>
struct AreaName
{
    // N counts the literal's closing zero and that is copied too, so the array can be read as a C
    // string: "rew1" gives N = 5.
    char text[N];
    // Must stay implicit, since hint<"rew1"> relies on the literal converting to an AreaName by
    // itself.
    constexpr AreaName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// The area is looked up by name on every load, and a name without an area leaves the key unused.
// The Target carries no control, so a new hint is stored without a notify().
template<AreaName area>
Target hint(M &f)
{
    HitArea *a = f.Area(QLatin1StringView(area.text));
    return a ? Target {&a->Hint} : Target {};
}

// The member pointer is a template argument, not a captured value, so each menu item yields a
// plain function that fits Resolve.
template<MenuItem *M::*item>
Target mainMenu(M &f)
{
    return menu(f.*item);
}

// For strings held by the main form itself. No control goes with them, so LoadLanguage() refreshes
// by hand the one that may be on display, NoDiscText.
template<QString M::*field>
Target message(M &f)
{
    return {&(f.*field)};
}

// "auto" lets one template serve members of different control types, as long as each converts to
// Control&. Without a playlist window the key has no effect on this load.
template<auto member>
Target playlistControl(M &f)
{
    return f.QvListForm ? control(f.QvListForm->*member) : Target {};
}

template<MenuItem *L::*item>
Target playlistMenu(M &f)
{
    return f.QvListForm ? menu(f.QvListForm->*item) : Target {};
}

// Stores the caption without a control to notify; LoadLanguage() calls CaptionChanged afterwards
// to make up for that.
template<QString L::*field>
Target playlistText(M &f)
{
    return f.QvListForm ? Target {&(f.QvListForm->*field)} : Target {};
}

// Same scheme as playlistControl, for the options dialog: while the dialog does not exist, its
// keys are passed over.
template<auto member>
Target optionsControl(M &f)
{
    return f.QvOptionsForm ? control(f.QvOptionsForm->*member) : Target {};
}

template<ComboBox O::*box>
Target optionsList(M &f)
{
    return f.QvOptionsForm ? list(f.QvOptionsForm->*box) : Target {};
}

template<QString O::*field>
Target optionsText(M &f)
{
    return f.QvOptionsForm ? Target {&(f.QvOptionsForm->*field)} : Target {};
}

// Description i of the shortcut list, once the dialog has filled it.
template<int i>
Target shortcut(M &f)
{
    // The size test has to come before the element is addressed: shortcut<24> needs at least 25
    // entries. The pointer returned below holds only until ShortItems next changes, which is
    // enough as apply() uses it at once.
    if (!f.QvOptionsForm || f.QvOptionsForm->ShortItems.size() <= i)
        return {};
    return {&f.QvOptionsForm->ShortItems[i]};
}

// The number in shortcut<N> is a position in ShortItems, so those rows must keep step with the
// texts that FillShortcutItems() puts there. In the List rows the built-in value also fixes how
// many items a file has to give: "[none]#Volume#VU Meter#" demands three. For the other kinds
// apply() does not look at the built-in wording.
const Entry kEntries[] = {
    {{"Main", "Rewind", K::Text, "Rewind"}, {&hint<"rew1">}},
    {{"Main", "Forward", K::Text, "Fast forward"}, {&hint<"forward1">}},
    {{"Main", "Play", K::Text, "Play/Pause"}, {&hint<"play1">}},
    {{"Main", "Previous", K::Text, "Previous track"}, {&hint<"previous1">}},
    {{"Main", "Stop", K::Text, "Left=Stop / Right=Eject"}, {&hint<"stop1">}},
    {{"Main", "Next", K::Text, "Next track"}, {&hint<"next1">}},
    {{"Main", "Rec", K::Text, "Record preset"}, {&hint<"rec1">}},
    {{"Main", "Loop", K::Text, "Loop"}, {&hint<"loop1">}},
    {{"Main", "Div2", K::Text, "Divide by 2"}, {&hint<"div1">}},
    {{"Main", "Mul2", K::Text, "Multiply by 2"}, {&hint<"mul1">}},
    {{"Main", "MinPreset", K::Text, "Deacrese preset"}, {&hint<"min1">}},
    {{"Main", "PlusPreset", K::Text, "Increase preset"}, {&hint<"plusn1">}},
    {{"Main", "PlusVolume", K::Text, "Increase volume"}, {&hint<"plus1">}},
    {{"Main", "MinusVolume", K::Text, "Decrease volume"}, {&hint<"minus1">}},

    {{"Main", "About", K::MenuCaption, "&About..."}, {&mainMenu<&M::about2>}},
    {{"Main", "Open skin", K::MenuCaption, "&Skin selection"}, {&mainMenu<&M::Openskin1>}},
    {{"Main", "Skin Browser", K::MenuCaption, "Skin Browser"},
     {&mainMenu<&M::SelectSkinDirectory1>}},
    {{"Main", "Configuration", K::MenuCaption, "&Configuration...       "},
     {&mainMenu<&M::Configure2>}},
    {{"Main", "Language", K::MenuCaption, "&Language"}, {&mainMenu<&M::Language1>}},
    {{"Main", "Playlist", K::MenuCaption, "&Playlist"}, {&mainMenu<&M::Playlist2>}},
    {{"Main", "Configure", K::MenuCaption, "Configure..."}, {&mainMenu<&M::Configure3>}},
    {{"Main", "Activate", K::MenuCaption, "Activate"}, {&mainMenu<&M::Activate2>}},
    {{"Main", "Deactivate", K::MenuCaption, "Deactivate"}, {&mainMenu<&M::Deactivate1>}},
    {{"Main", "AMS", K::MenuCaption, "AMS"}, {&mainMenu<&M::AMS2>}},
    {{"Main", "Shuffle", K::MenuCaption, "Shuffle"}, {&mainMenu<&M::Shuffle1>}},
    {{"Main", "Preset", K::MenuCaption, "Prese&ts"}, {&mainMenu<&M::Presets1>}},
    {{"Main", "New", K::MenuCaption, "&New..."}, {&mainMenu<&M::New>}},
    {{"Main", "Append Preset", K::MenuCaption, "&Append preset"}, {&mainMenu<&M::AppendPreset2>}},
    {{"Main", "Load Preset", K::MenuCaption, "&Open preset..."}, {&mainMenu<&M::LoadPreset1>}},
    {{"Main", "Save Preset", K::MenuCaption, "&Save preset"}, {&mainMenu<&M::SavePreset1>}},
    {{"Main", "Mini Player", K::MenuCaption, "&Miniplayer  "}, {&mainMenu<&M::MiniPlayer1>}},
    {{"Main", "Repeat", K::MenuCaption, "&Repeat CD"}, {&mainMenu<&M::Repeat1>}},
    {{"Main", "Show Infos", K::MenuCaption, "Show &infos"}, {&mainMenu<&M::showtrackinfos1>}},
    {{"Main", "Exit", K::MenuCaption, "E&xit Quavelin"}, {&mainMenu<&M::Exit1>}},

    {{"Playlist", "Apply", K::Text, "Apply"}, {&playlistControl<&L::apply1>}},
    {{"Playlist", "Save", K::Text, "Save to INI"}, {&playlistControl<&L::save>}},
    {{"Playlist", "Menu", K::Text, "Menu"}, {&playlistControl<&L::options1>}},
    {{"Playlist", "Reload track list", K::MenuCaption, "Reload tracks info"},
     {&playlistMenu<&L::ReloadList2>}},
    {{"Playlist", "Text format", K::MenuCaption, "Text format"}, {&playlistMenu<&L::Textformat1>}},
    {{"Playlist", "Title Case", K::MenuCaption, "Title Case"}, {&playlistMenu<&L::Titlecase1>}},
    {{"Playlist", "UPPER CASE", K::MenuCaption, "UPPER CASE"}, {&playlistMenu<&L::Uppercase2>}},
    {{"Playlist", "lower case", K::MenuCaption, "lower case"}, {&playlistMenu<&L::lowercase1>}},
    {{"Playlist", "Export infos", K::MenuCaption, "Export cd infos"},
     {&playlistMenu<&L::Exportinfos1>}},
    {{"Playlist", "Sort list", K::MenuCaption, "Sort playlist by name"},
     {&playlistMenu<&L::Reloadlist1>}},
    {{"Playlist", "Randomize list", K::MenuCaption, "Randomize playlist"},
     {&playlistMenu<&L::RandomizetPlist1>}},
    {{"Playlist", "Exit", K::MenuCaption, "Exit"}, {&playlistMenu<&L::Close1>}},
    {{"Playlist", "Track list", K::Text, "Track List:"}, {&playlistControl<&L::SrcLabel>}},
    {{"Playlist", "Tracks to play", K::Text, "Track(s) to Play:"},
     {&playlistControl<&L::DstLabel>}},
    {{"Playlist", "Track", K::Text, "Track:"}, {&playlistControl<&L::Label1>}},
    {{"Playlist", "Artist", K::Text, "Artist:"}, {&playlistControl<&L::Label2>}},
    {{"Playlist", "Title", K::Text, "Title:"}, {&playlistControl<&L::Label3>}},
    {{"Playlist", "Comment", K::Text, "Comment:"}, {&playlistControl<&L::Label4>}},
    {{"Playlist", "Genre", K::Text, "Genre:"}, {&playlistControl<&L::Label5>}},
    {{"Playlist", "Year", K::Text, "Yr:"}, {&playlistControl<&L::Label6>}},

    {{"Config", "General", K::Text, "General"}, {&optionsControl<&O::l_general>}},
    {{"Config", "Visualization", K::Text, "Visual"}, {&optionsControl<&O::l_visual>}},
    {{"Config", "Shortcuts", K::Text, "Shortcuts"}, {&optionsControl<&O::l_shortcuts>}},
    {{"Config", "Infos", K::Text, "Infos"}, {&optionsControl<&O::l_info>}},
    {{"Config", "Default Audio CD player", K::Text, "Default Audio CD Player"},
     {&optionsControl<&O::Def_Button>}},
    {{"Config", "Cd drive", K::Text, "CD-ROM Drives:"}, {&optionsControl<&O::lcddrives>}},
    {{"Config", "Device Id", K::Text, "Device ID:"}, {&optionsControl<&O::ldeviceid>}},
    {{"Config", "Resolution", K::Text, "Resolution:"}, {&optionsControl<&O::lres>}},
    {{"Config", "Time format", K::Text, "Time Format:"}, {&optionsControl<&O::ltimeformat>}},
    {{"Config", "Main Mode", K::Text, "Main mode:"}, {&optionsControl<&O::lmainmode>}},
    {{"Config", "Level 1", K::Text, "Level Mode 1:"}, {&optionsControl<&O::llevel1>}},
    {{"Config", "Level 2", K::Text, "Level Mode 2:"}, {&optionsControl<&O::llevel2>}},
    {{"Config", "Fallof speed", K::Text, "Fallof speed:"},
     {&optionsControl<&O::lfalls1>, &optionsControl<&O::lfalls2>}},
    {{"Config", "min", K::Text, "min"}, {&optionsControl<&O::lmin1>, &optionsControl<&O::lmin2>}},
    {{"Config", "max", K::Text, "max"}, {&optionsControl<&O::lmax1>, &optionsControl<&O::lmax2>}},
    {{"Config", "Logarithmic", K::Text, "Logarithmic"},
     {&optionsControl<&O::log1cb>, &optionsControl<&O::log2cb>}},

    {{"ComboBoxes", "Resolution", K::List, "Display#Seeking#AMS#Infoscroll#"},
     {&optionsList<&O::cb1>}},
    {{"ComboBoxes", "Track Format", K::List,
      "Current track elapsed time#Current track remaining time#Total elapsed time#Total remaing "
      "time#"},
     {&optionsList<&O::cb3>}},
    {{"ComboBoxes", "Level 1", K::List,
      "Miliseconds#Current Track Time#VU Meter#Volume#Analog VU Meter#"},
     {&optionsList<&O::mode1cb>}},
    {{"ComboBoxes", "Level 2", K::List, "[none]#Volume#VU Meter#"}, {&optionsList<&O::mode2cb>}},
    {{"ComboBoxes", "Main", K::List, "Time#Osciloscope#"}, {&optionsList<&O::mode3cb>}},

    {{"Main", "Mess1", K::Text, "tracks at total time:"}, {&message<&M::TotalTimeText>}},
    {{"Main", "Mess2", K::Text, "Unable to allocate wave mapper."}, {&message<&M::WaveErrorText>}},
    {{"Main", "Mess3", K::Text, "no CD inside"}, {&message<&M::NoDiscText>}},
    {{"Main", "Mess4", K::Text, "Continue to play CD ?"}, {&message<&M::ContinueQuestion>}},
    {{"Main", "Mess5", K::Text, "Volume:"}, {&message<&M::VolumeText>}},
    {{"Playlist", "Caption", K::Text, "Playlist"}, {&playlistText<&L::Caption>}},
    {{"Config", "Caption", K::Text, "Options"}, {&optionsText<&O::Caption>}},
    {{"Config", "Bottom", K::Text, "Every change applies at once and is kept at exit"},
     {&optionsControl<&O::p_Bottom>}},

    {{"ShortCuts", "Playing CD:", K::Shortcut, "Playing CD:"}, {&shortcut<0>}},
    {{"ShortCuts", "play/pause", K::Shortcut, "play/pause"}, {&shortcut<1>}},
    {{"ShortCuts", "stop playing", K::Shortcut, "stop playing"}, {&shortcut<2>}},
    {{"ShortCuts", "next track", K::Shortcut, "next track"}, {&shortcut<3>}},
    {{"ShortCuts", "previous track", K::Shortcut, "previous track"}, {&shortcut<4>}},
    {{"ShortCuts", "eject CD", K::Shortcut, "eject CD"}, {&shortcut<5>}},
    {{"ShortCuts", "volume up", K::Shortcut, "volume up"}, {&shortcut<6>}},
    {{"ShortCuts", "volume down", K::Shortcut, "volume down"}, {&shortcut<7>}},
    {{"ShortCuts", "play tracks 1 - 10", K::Shortcut, "play tracks 1 - 10"}, {&shortcut<8>}},
    {{"ShortCuts", "play tracks 11 - 20", K::Shortcut, "play tracks 11 - 20"}, {&shortcut<9>}},
    {{"ShortCuts", "Others:", K::Shortcut, "Others:"}, {&shortcut<10>}},
    {{"ShortCuts", "menu", K::Shortcut, "menu"}, {&shortcut<11>}},
    {{"ShortCuts", "toggle repeat", K::Shortcut, "toggle repeat"}, {&shortcut<12>}},
    {{"ShortCuts", "playlist", K::Shortcut, "playlist"}, {&shortcut<13>}},
    {{"ShortCuts", "skin browser", K::Shortcut, "skin browser"}, {&shortcut<14>}},
    {{"ShortCuts", "general config", K::Shortcut, "general config"}, {&shortcut<15>}},
    {{"ShortCuts", "visualisation config", K::Shortcut, "visualisation config"}, {&shortcut<16>}},
    {{"ShortCuts", "toggle Mini player", K::Shortcut, "toggle Mini player"}, {&shortcut<17>}},
    {{"ShortCuts", "In playlist:", K::Shortcut, "In playlist:"}, {&shortcut<18>}},
    {{"ShortCuts", "reload tracks information", K::Shortcut, "reload tracks information"},
     {&shortcut<19>}},
    {{"ShortCuts", "title case", K::Shortcut, "title case"}, {&shortcut<20>}},
    {{"ShortCuts", "upper case", K::Shortcut, "upper case"}, {&shortcut<21>}},
    {{"ShortCuts", "lower case", K::Shortcut, "lower case"}, {&shortcut<22>}},
    {{"ShortCuts", "randomize tracks in playlist", K::Shortcut, "randomize tracks in playlist"},
     {&shortcut<23>}},
    {{"ShortCuts", "sort tracks in playlist by name", K::Shortcut,
      "sort tracks in playlist by name"},
     {&shortcut<24>}},
};

// Copies the keys out of the table, without their functions, into one contiguous array for
// wordingKeys(). It has to stand below kEntries, because statics of one source file are
// initialised in the order they are written.
const auto kKeys = [] {
    std::array<WordingKey, std::size(kEntries)> keys {};
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = kEntries[i].key;
    return keys;
}();

// Removes every "&", so "Prese&ts" becomes "Presets" and a doubled "&&" disappears altogether. The
// argument is taken by value because remove() edits the string in place.
QString withoutAccessKeys(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// Needs a target whose text is set; apply() checks that before calling.
void setText(const Target &target, const QString &text)
{
    // An unchanged wording ends here, so controls are notified only of real changes.
    if (*target.text == text)
        return;
    *target.text = text;
    if (target.control)
        target.control->notify();
}

// A list takes the file's items only when they are as many as its own, and keeps its
// selected index.
void setListItems(ComboBox &box, const QString &value, qsizetype builtinCount)
{
    // The count is taken after splitting, so the closing "#" matters: where two items are wanted,
    // "A#B#" is accepted, while "A#B" yields only "A" and is refused.
    QStringList items = splitListValue(value);
    if (items.size() != builtinCount || items == box.Items)
        return;
    // Read before the items are replaced, so that the index put back is the earlier one whatever
    // SetItems() does to the selection. It still fits, as the count has not changed.
    const int selected = box.ItemIndex;
    box.SetItems(std::move(items));
    box.SetItemIndex(selected);
}

// Reads one key and applies it to each control the row names. Targets are resolved anew on every
// call, so a dialog created since the last load is covered by the next one.
void apply(TQvMainForm &form, const ProfileFile &file, const Entry &entry)
{
    const QString section = QLatin1StringView(entry.key.section);
    const QString key = QString::fromUtf8(entry.key.key);
    for (const Resolve resolve : entry.targets) {
        if (!resolve)
            continue;
        const Target target = resolve(form);
        if (target.list) {
            // No fallback is passed for a list. A value without "#" splits into a single item, and
            // every list in the table has at least two, so such a value fails the count check and
            // the items stay.
            setListItems(*target.list, file.readString(section, key),
                         splitListValue(QString::fromUtf8(entry.key.builtin)).size());
        } else if (target.text) {
            // The fallback is the wording shown now, not the built-in one. A file that omits a key
            // therefore keeps what an earlier file put there, and for plain texts setText() then
            // finds nothing to change. Only menu captions differ: "E&xit Quavelin" falls back to
            // "Exit Quavelin".
            const QString fallback =
                entry.key.kind == K::MenuCaption ? withoutAccessKeys(*target.text) : *target.text;
            setText(target, file.readString(section, key, fallback));
        }
    }
}

} // namespace

// The span points into a static array, so callers may keep it for as long as the program runs.
std::span<const WordingKey> wordingKeys()
{
    return kKeys;
}

// "Time#Osciloscope#" splits into "Time", "Osciloscope" and an empty tail; dropping the last part
// leaves the two items. Empty items in the middle are kept and counted, so "A##" has two.
QStringList splitListValue(const QString &value)
{
    QStringList parts = value.split(QLatin1Char('#'));
    // A single part means there was no "#". Without this case the removal below would leave an
    // empty list instead of one empty item.
    if (parts.size() == 1)
        return {QString()};
    parts.removeLast();
    return parts;
}

std::optional<QString> languageCaption(const QString &fileName)
{
    const QLatin1StringView extension(kLanguageExtension);
    // The size test uses "<=" so that a file called just ".lng" is refused as well as shorter
    // names. "English.LNG" fails the case-sensitive comparison.
    if (fileName.size() <= extension.size() || !fileName.endsWith(extension, Qt::CaseSensitive))
        return std::nullopt;
    QString caption = fileName.chopped(extension.size());
    // A menu shows "&&" as one "&", so "R&B.lng" is captioned "R&&B" and reads "R&B".
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Removes only the entries that RebuildLanguageMenu() added; anything else in the submenu stays.
void TQvMainForm::FreeLanguageMenuItems()
{
    if (!Language1)
        return;
    // The submenu owns its items through unique_ptr, so erasing them destroys them.
    // LanguageMenuItems holds plain pointers and serves here as the list of what to remove.
    std::erase_if(Language1->Items, [this](const std::unique_ptr<MenuItem> &item) {
        return std::find(LanguageMenuItems.begin(), LanguageMenuItems.end(), item.get())
            != LanguageMenuItems.end();
    });
    // The pointers left in this list refer to destroyed items by now and must not survive until
    // the next rebuild.
    LanguageMenuItems.clear();
}

void TQvMainForm::RebuildLanguageMenu()
{
    // The old entries go first, or each rebuild would list every language once more.
    FreeLanguageMenuItems();
    struct Found
    {
        QString name;
        QString path;
    };
    // A name found in several data folders is one entry; its file is in the first that has it.
    std::vector<Found> found;
    for (const QString &folder : m_platform.desktop->dataFolders()) {
        const QDir dir(folder + QLatin1Char('/') + QLatin1StringView(kLanguageFolder));
        // Hidden files are listed too. The folder's own order is of no use, since the names from
        // all folders are sorted together below.
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
            // Names are compared exactly, so "german.lng" and "German.lng" count as two files.
            const bool known = std::any_of(found.begin(), found.end(),
                                           [&](const Found &f) { return f.name == name; });
            // Only names that have a caption get into the list, which is what allows the caption
            // to be dereferenced without a test when the entries are made.
            if (!known && languageCaption(name))
                found.push_back({name, dir.filePath(name)});
        }
    }
    // Sorted without regard to case, with the exact name breaking ties, so the order does not
    // depend on how the folders were read: "German.lng" comes before "german.lng".
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        const int folded = a.name.compare(b.name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
    for (const Found &f : found) {
        MenuItem *item = Language1->add(QStringLiteral("LanguageItem"), *languageCaption(f.name));
        // The path is copied into the handler, because the list it comes from is gone when this
        // method returns, long before a click.
        item->OnClick = guard([this, path = f.path] { SelectLanguage(path); });
        // Noted so that FreeLanguageMenuItems() can tell this entry from others in the submenu.
        LanguageMenuItems.push_back(item);
    }
    // One notification after the last entry covers the removals as well as the additions.
    Language1->notify();
}

void TQvMainForm::SelectLanguage(const QString &path)
{
    // The file may have been deleted since the menu was built; the current language then stays
    // chosen.
    if (!QFileInfo(path).isFile())
        return;
    LanguageFile = path;
    // While FirstActivation is set the choice is only noted in LanguageFile; nothing is loaded or
    // saved by this call.
    if (FirstActivation)
        return;
    LoadLanguage(LanguageFile);
    SaveLanguageFile();
}

// Rewords whatever exists at the time of the call, then refreshes the parts that setText() could
// not notify. The refreshing has to follow the loop, as it reads the new wording.
void TQvMainForm::LoadLanguage(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return;
    // A file that cannot be read (too large, not a regular file) would read as one without
    // keys and strip every access key: it is left alone instead.
    const ProfileFile file = ProfileFile::open(path, kSmallTextFileLimit);
    if (!file.errorString().isEmpty())
        return;
    // Kept before the loop, because the key "Mess3" overwrites NoDiscText and the old wording is
    // needed to recognise it on display.
    const QString oldNoDiscText = NoDiscText;
    for (const Entry &entry : kEntries)
        apply(*this, file, entry);
    // The info text is replaced only if it is the old no-disc message, ignoring outer spaces; any
    // other text on display is left alone.
    if (InfoText.trimmed() == oldNoDiscText.trimmed())
        SetInfoText(NoDiscText);
    if (QvOptionsForm) {
        // The caption was stored without a control to notify, so the dialog's callback, if one is
        // set, is told here even when the wording is the same.
        if (QvOptionsForm->CaptionChanged)
            QvOptionsForm->CaptionChanged();
        // The load changes single descriptions in ShortItems, while the memo shows lines composed
        // from them, so the lines have to be put together again.
        QvOptionsForm->BuildShortcutList();
    }
    if (QvListForm) {
        if (QvListForm->CaptionChanged)
            QvListForm->CaptionChanged();
        QvListForm->res();
        QvListForm->tot();
    }
}

} // namespace quavelin
