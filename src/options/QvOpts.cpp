/*
 * Sets up the options dialog and passes what the user changes to the main form, which holds the
 * settings. The constructor gives the controls their wording, items and ranges; FormCreate() then
 * fills in the pages, device number and resolution from the main form, and ShowDisplaySettings()
 * does the same for the display modes. The Change and Click handlers carry values the other way.
 * Several lists work by position: cb1's items match kResolutionRows, and kShortcutLines points
 * into ShortItems, whose texts a language file may replace.
 */
#include "options/QvOpts.h"

#include "components/QvThdtimer.h"
#include "components/RestingTimer.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "player/QvMain.h"

#include <array>

namespace quavelin {

namespace {

// The rows of the resolution selector, in the order of cb1's entries.
struct ResolutionRow
{
    // Upper limit given to both resolution sliders while this row is selected, in the row's own
    // unit.
    int max;
    const char *unit;
    // Plain function pointers are enough, as the lambdas below capture nothing and receive the
    // main form as an argument; that also lets the table be constexpr.
    int (*stored)(const TQvMainForm &form);
    // Stores the value and gives it to the row's timer, if it has one.
    void (*store)(TQvMainForm &form, int value);
};

// Has to remain the position of the display's row in the table below and of "Display" in cb1,
// since StoreResolution() treats that row differently.
constexpr int kDisplayRow = 0;

// One row for each item of cb1. The selected index goes straight into at(), so an item without a
// row would throw.
constexpr std::array<ResolutionRow, 4> kResolutionRows {{
    {999, "ms", [](const TQvMainForm &f) { return int(f.DisplayResolution); },
     [](TQvMainForm &f, int v) {
         // The value comes from a slider whose limit is this row's 999, so the narrowing cast
         // loses nothing.
         f.DisplayResolution = int16_t(v);
         f.DisplayTimer->SetInterval(v);
     }},
    {999, "ms", [](const TQvMainForm &f) { return int(f.SeekingResolution); },
     [](TQvMainForm &f, int v) {
         f.SeekingResolution = int16_t(v);
         f.SeekTimer->SetInterval(v);
     }},
    // Read when the next gap between program entries is armed.
    {10, "s", [](const TQvMainForm &f) { return int(f.AmsResolution); },
     [](TQvMainForm &f, int v) { f.AmsResolution = int16_t(v); }},
    {999, "ms", [](const TQvMainForm &f) { return int(f.InfobarResolution); },
     [](TQvMainForm &f, int v) {
         f.InfobarResolution = v;
         f.ScrollTimer->SetInterval(v);
     }},
}};

// The descriptions of the shortcut list, in the order a language file names them.
const char *const kShortcutTexts[] = {
    "Playing CD:",
    "play/pause",
    "stop playing",
    "next track",
    "previous track",
    "eject CD",
    "volume up",
    "volume down",
    "play tracks 1 - 10",
    "play tracks 11 - 20",
    "Others:",
    "menu",
    "toggle repeat",
    "playlist",
    "skin browser",
    "general config",
    "visualisation config",
    "toggle Mini player",
    "In playlist:",
    "reload tracks information",
    "title case",
    "upper case",
    "lower case",
    "randomize tracks in playlist",
    "sort tracks in playlist by name",
};

// The shortcut list, line by line: a key label before description `item`, a heading (no label)
// or an empty line (item -1).
struct ShortcutLine
{
    // Null for a heading or an empty line; item then decides which of the two it is.
    const char *label;
    int item;
};

// Each item number is an index into the descriptions: {"<P> - ", 1} gives "<P> - play/pause".
// <CTRL+R> and <CTRL+S> appear twice with different descriptions, once under "Others:" and once
// under "In playlist:".
constexpr ShortcutLine kShortcutLines[] = {
    {nullptr, 0},
    {"<P> - ", 1},
    {"<SPACE> - ", 2},
    {"<.> - ", 3},
    {"<,> - ", 4},
    {"<E> - ", 5},
    {"<=> - ", 6},
    {"<-> - ", 7},
    {nullptr, -1},
    {"NUMPAD 1 - 0 - ", 8},
    {"CTRL + NUMPAD 1 - 0 - ", 9},
    {nullptr, -1},
    {nullptr, 10},
    {"<F10> - ", 11},
    {"<CTRL+R> - ", 12},
    {"<CTRL+P> - ", 13},
    {"<CTRL+S> - ", 14},
    {"<CTRL+C> - ", 15},
    {"<CTRL+V> - ", 16},
    {"<CTRL+M> - ", 17},
    {nullptr, -1},
    {nullptr, 18},
    {"<CTRL+I> - ", 19},
    {"<CTRL+T> - ", 20},
    {"<CTRL+U> - ", 21},
    {"<CTRL+L> - ", 22},
    {"<CTRL+R> - ", 23},
    {"<CTRL+S> - ", 24},
};

QStringList latin1List(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromLatin1(text));
    return list;
}

} // namespace

TQvOptionsForm::TQvOptionsForm(TQvMainForm &main)
    : m_main(main)
{
    l_general.Caption = QStringLiteral("General");
    l_visual.Caption = QStringLiteral("Visual");
    l_shortcuts.Caption = QStringLiteral("Shortcuts");
    l_info.Caption = QStringLiteral("Infos");
    p_Bottom.Caption = QStringLiteral("Every change applies at once and is kept at exit");
    // All four pages start hidden; FormCreate() brings the first one forward through ShowPage().
    for (PagePanel *panel : {&p_general, &p_visual, &p_shortcuts, &p_infos})
        panel->Place = kHiddenPlace;

    lcddrives.Caption = QStringLiteral("CD-ROM Drives:");
    Def_Button.Caption = QStringLiteral("Default Audio CD Player");
    ldeviceid.Caption = QStringLiteral("Device ID:");
    cb4.Items = {QStringLiteral("Auto")};
    tb1.Max = 10;
    se1.Max = 9;
    se1.Hint = QStringLiteral("Device Id is information just for volume control.");
    lres.Caption = QStringLiteral("Resolution:");
    cb1.Items = latin1List({"Display", "Seeking", "AMS", "Infoscroll"});
    for (Slider *resolution : {&tb2, &se2}) {
        // Starting limits only: ShowResolution() sets the maximum again for each row, while the
        // minimum of 1 stays and keeps a timer interval from being 0.
        resolution->Min = 1;
        resolution->Max = 999;
    }
    ms.Caption = QStringLiteral("ms");
    ltimeformat.Caption = QStringLiteral("Time Format:");
    // A language file can replace these items only with the same number of them, so a change in
    // their count has to be made in the language table's built-in value too.
    cb3.Items = latin1List({"Current track elapsed time", "Current track remaining time",
                            "Total elapsed time", "Total remaing time"});

    lmainmode.Caption = QStringLiteral("Main mode:");
    llevel1.Caption = QStringLiteral("Level Mode 1:");
    llevel2.Caption = QStringLiteral("Level Mode 2:");
    lfalls1.Caption = lfalls2.Caption = QStringLiteral("Fallof speed:");
    lmin1.Caption = lmin2.Caption = QStringLiteral("min");
    lmax1.Caption = lmax2.Caption = QStringLiteral("max");
    mode3cb.Items = latin1List({"Time", "Osciloscope"});
    mode1cb.Items =
        latin1List({"Miliseconds", "Current Track Time", "VU Meter", "Volume", "Analog VU Meter"});
    mode2cb.Items = latin1List({"[none]", "Volume", "VU Meter"});
    log1cb.Caption = log2cb.Caption = QStringLiteral("Logarithmic");
    log1cb.Checked = log2cb.Checked = true;
    // The range 1 to 128 also fits the 16-bit fields that the speed handlers write to.
    for (Slider *speed : {&speed1, &speed2}) {
        speed->Min = 1;
        speed->Max = 128;
    }
    for (Control *grey : std::initializer_list<Control *> {
             &cb5, &Def_Button, &cb4, &tb1, &se1, &cb1, &tb2, &se2, &cb3, &mode3cb, &mode1cb,
             &mode2cb, &speed1, &speed2, &l_general, &l_visual, &l_shortcuts, &l_info, &p_Bottom})
        grey->Color = kLightGrey;
}

void TQvOptionsForm::FormCreate()
{
    ShowPage(Page::General);
    // TrackFormat counts from 1 and the list from 0, so a format of 3 selects index 2.
    cb3.SetItemIndex(m_main.TrackFormat - 1);

    // The automatic choice runs first, as moving the slider to 0 would; a number the user chose
    // (one character) then comes back. cb4 holds only "Auto" until the device is opened, so it
    // shows no selection for such a number.
    const QString remembered = m_main.VolumeDeviceId;
    // Choosing 0 runs the device search and may replace VolumeDeviceId, which is why the old value
    // was copied first.
    SetDeviceNumber(0, QStringLiteral("Auto"));
    // Only a single digit from 1 to 9 counts as the user's number. With anything else, such as "0"
    // or "12", the automatic result stands.
    if (remembered.size() == 1 && remembered.at(0) >= u'1' && remembered.at(0) <= u'9') {
        const int chosen = remembered.toInt();
        tb1.SetPosition(chosen);
        se1.SetPosition(chosen);
        m_main.VolumeDeviceId = QString::number(tb1.Position);
        cb4.SetItemIndex(chosen);
    }

    // The row has to be selected before ShowResolution(), which takes its limits, value and unit
    // from cb1's index.
    cb1.SetItemIndex(kDisplayRow);
    ShowResolution();
    FillShortcutItems();
    FillInfos();
    // Keys pressed in this dialog go to the main form's handler, so the player's shortcuts work
    // here too.
    OnKeyDown = [this](int key, Qt::KeyboardModifiers shift) { m_main.FormKeyDown(key, shift); };
}

void TQvOptionsForm::Guarded(const std::function<void()> &handler)
{
    m_main.Guarded(handler);
}

void TQvOptionsForm::FormActivate()
{
    EnableDisable();
}

void TQvOptionsForm::EnableDisable()
{
    const int level1 = mode1cb.ItemIndex;
    // Level mode 1 as the digits (0), the track time (1) or the needle meter (4).
    const bool second = level1 != 0 && level1 != 1 && level1 != 4;
    mode2cb.Enabled = second;
    mode2cb.Color = second ? kLightGrey : kGray;
    log2cb.Enabled = speed2.Enabled = second;
    // Enabled and Color were assigned directly, so the controls have to be notified by hand.
    for (const Control *control :
         std::initializer_list<const Control *> {&mode2cb, &log2cb, &speed2})
        control->notify();
}

void TQvOptionsForm::ShowDisplaySettings()
{
    mode1cb.SetItemIndex(m_main.LevelMode1);
    mode2cb.SetItemIndex(m_main.LevelMode2);
    mode3cb.SetItemIndex(m_main.MainMode);
    // The check marks are assigned as plain fields and need the notify() calls below, unlike the
    // lists and sliders, which are changed through their setters.
    log1cb.Checked = m_main.Logarithmic1;
    log2cb.Checked = m_main.Logarithmic2;
    log1cb.notify();
    log2cb.notify();
    speed1.SetPosition(m_main.PeakSpeed1);
    speed2.SetPosition(m_main.PeakSpeed2);
}

PagePanel &TQvOptionsForm::panelOf(Page page)
{
    switch (page) {
    case Page::General:
        return p_general;
    case Page::Visual:
        return p_visual;
    case Page::Shortcuts:
        return p_shortcuts;
    case Page::Infos:
        // Leaves the switch for the return at the end, so that every path returns a panel.
        break;
    }
    return p_infos;
}

void TQvOptionsForm::ShowPage(Page page)
{
    ShownPage = page;
    // Every panel is placed on each call, so exactly one is shown whichever was shown before.
    for (Page each : {Page::General, Page::Visual, Page::Shortcuts, Page::Infos})
        panelOf(each).SetPlace(each == page ? kShownPlace : kHiddenPlace);
}

void TQvOptionsForm::FillShortcutItems()
{
    // Starts again from the English wording, which drops any translation held in ShortItems. Until
    // this has run, a language load finds no descriptions to replace.
    ShortItems.clear();
    for (const char *text : kShortcutTexts)
        ShortItems.append(QString::fromLatin1(text));
    ShortAs = ShortItems;
    BuildShortcutList();
}

void TQvOptionsForm::BuildShortcutList()
{
    QStringList lines;
    for (const ShortcutLine &line : kShortcutLines) {
        // value() gives an empty string for an index beyond the list, so a short ShortItems leaves
        // gaps instead of failing.
        const QString item = line.item >= 0 ? ShortItems.value(line.item) : QString();
        lines.append(line.label ? QString::fromLatin1(line.label) + item : item);
    }
    ShortMemo.SetLines(lines);
}

void TQvOptionsForm::FillInfos()
{
    Desktop &desktop = *m_main.platform().desktop;
    QStringList lines = {
        QStringLiteral("Quavelin 2.12"),
        QStringLiteral("A skinnable player for audio CDs and disc images"),
        QString(),
        QStringLiteral("Where its files live:"),
        QStringLiteral("settings: $XDG_CONFIG_HOME/TOVEK/Quavelin.json"),
        QStringLiteral("disc information: %1").arg(desktop.discInfoPath()),
        QStringLiteral("skins, languages and disc images: Skins, Lng and Discs in"),
    };
    for (const QString &folder : desktop.dataFolders())
        lines.append(folder);
    lines += {
        QString(),
        QStringLiteral("Changes:"),
        QStringLiteral("2.12: keys for the player, options on four pages,"),
        QStringLiteral("registration as the desktop's audio-CD player"),
        QStringLiteral("2.11: disc images, skins and languages"),
        QStringLiteral("from the data folders"),
        QStringLiteral("2.10: digital playback through the sound server"),
    };
    Memo2.SetLines(lines);
}

// Brings both sliders, cb4 and the main form to one device number, where 0 stands for the
// automatic choice. autoWord is the word shown before the device found.
void TQvOptionsForm::SetDeviceNumber(int v, const QString &autoWord)
{
    tb1.SetPosition(v);
    se1.SetPosition(v);
    if (v > 0) {
        m_main.VolumeDeviceId = QString::number(v);
    } else {
        m_main.FindVolumeDevice();
        // Must follow FindVolumeDevice(), as the label shows the resulting id: with "3" and "Auto"
        // entry 0 reads "Auto (3)".
        cb4.SetItem(0, autoWord + QStringLiteral(" (") + m_main.VolumeDeviceId + u')');
    }
    cb4.SetItemIndex(v);
}

void TQvOptionsForm::tb1Change()
{
    SetDeviceNumber(tb1.Position, QStringLiteral("Auto"));
}

void TQvOptionsForm::se1Change()
{
    SetDeviceNumber(se1.Position, QStringLiteral("Auto"));
}

void TQvOptionsForm::cb4Change()
{
    // A negative index means that nothing is selected, and the device then stays as it is.
    if (cb4.ItemIndex >= 0)
        SetDeviceNumber(cb4.ItemIndex, QStringLiteral("Automatic"));
}

void TQvOptionsForm::ShowResolution()
{
    // Without a selection the index is negative, and max() turns it into the first row.
    const ResolutionRow &row = kResolutionRows.at(std::size_t(std::max(0, cb1.ItemIndex)));
    const int value = row.stored(m_main);
    for (Slider *control : {&tb2, &se2}) {
        // The limit is set before the value: going from AMS to Seeking with 500 stored, the slider
        // would otherwise be handed 500 while still limited to 10.
        control->SetMax(row.max);
        control->SetPosition(value);
    }
    ms.SetCaption(QString::fromLatin1(row.unit));
}

void TQvOptionsForm::StoreResolution(int value)
{
    se2.SetPosition(value);
    const int chosen = std::max(0, cb1.ItemIndex);
    // The display's interval is taken over only while a disc is in.
    if (chosen == kDisplayRow && m_main.PlayState == 0)
        return;
    // Stores what se2 holds after the move rather than the raw argument, so the main form and the
    // slider agree.
    kResolutionRows.at(std::size_t(chosen)).store(m_main, se2.Position);
}

void TQvOptionsForm::cb1Change()
{
    ShowResolution();
}

void TQvOptionsForm::tb2Change()
{
    StoreResolution(tb2.Position);
}

void TQvOptionsForm::se2Change()
{
    StoreResolution(tb2.Position);
}

void TQvOptionsForm::cb3Change()
{
    if (cb3.ItemIndex < 0)
        return;
    m_main.SetTrackFormat(cb3.ItemIndex);
}

void TQvOptionsForm::cb5Change()
{
    m_main.DriveName = cb5.Text();
    m_main.ChangeDrive(m_main.DriveName);
}

void TQvOptionsForm::Def_ButtonClick()
{
    // Only a failure is reported, with the path that could not be written.
    const Desktop::Registration result = m_main.platform().desktop->registerAsCdPlayer();
    if (!result.ok())
        m_main.platform().dialogs->showError(
            QStringLiteral("Unable to write to %1").arg(result.failedPath));
}

void TQvOptionsForm::mode1cbChange()
{
    if (mode1cb.ItemIndex < 0)
        return;
    m_main.SetLevelMode1(mode1cb.ItemIndex);
    m_main.UpdateWaveInput();
    // Comes after the change of mode, since the first level mode decides whether the controls of
    // the second can be used.
    EnableDisable();
}

void TQvOptionsForm::mode2cbChange()
{
    if (mode2cb.ItemIndex < 0)
        return;
    m_main.SetLevelMode2(mode2cb.ItemIndex);
    m_main.UpdateWaveInput();
}

void TQvOptionsForm::mode3cbChange()
{
    if (mode3cb.ItemIndex < 0)
        return;
    m_main.SetMainMode(mode3cb.ItemIndex);
    m_main.UpdateWaveInput();
}

void TQvOptionsForm::log1cbClick()
{
    m_main.SetLogarithmic1(log1cb.Checked);
}

void TQvOptionsForm::log2cbClick()
{
    m_main.SetLogarithmic2(log2cb.Checked);
}

void TQvOptionsForm::speed1Change()
{
    m_main.PeakSpeed1 = int16_t(speed1.Position);
}

void TQvOptionsForm::speed2Change()
{
    m_main.PeakSpeed2 = int16_t(speed2.Position);
}

} // namespace quavelin
