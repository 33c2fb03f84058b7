#pragma once

#include "ui/Controls.h"

#include <QPoint>
#include <QtCore/qnamespace.h>
#include <functional>

namespace quavelin {

class TQvMainForm;

// A page of the dialog: a panel that ShowPage places inside the client area, or far outside it.
struct PagePanel : Control
{
    QPoint Place;
    void SetPlace(QPoint place)
    {
        if (Place != place) {
            Place = place;
            notify();
        }
    }
};

// The options dialog. It keeps no setting of its own: each control shows and changes a field
// of the main window at once, and the settings are written with the others at exit. Created
// hidden after the playlist window; closing only hides it. Main thread only.
class TQvOptionsForm : public FormWindow
{
public:
    enum class Page { General, Visual, Shortcuts, Infos };

    explicit TQvOptionsForm(TQvMainForm &main);

    // Shows the General page, takes the time format, the device number and the display
    // resolution from the main window, fills the shortcut list and hands the dialog's own keys
    // to the main window's key handler.
    void FormCreate();
    void FormActivate();
    // Sets which level-mode 2 controls can be used: not while level mode 1 draws the digits,
    // the track time or the needle meter, which leave no room for a second meter.
    void EnableDisable();
    // The display controls take the main window's current display settings.
    void ShowDisplaySettings();
    // The chosen page goes to (4, 25) of the client area, every other one out of sight.
    void ShowPage(Page page);
    // Loads the 25 English descriptions into ShortItems and ShortAs, then BuildShortcutList.
    void FillShortcutItems();
    // The 28 lines of the Shortcuts page from ShortItems.
    void BuildShortcutList();

    // --- Handlers: the view sets the control's model, then calls its handler ---
    void l_generalClick() { ShowPage(Page::General); }
    void l_visualClick() { ShowPage(Page::Visual); }
    void l_shortcutsClick() { ShowPage(Page::Shortcuts); }
    void l_infoClick() { ShowPage(Page::Infos); }
    void cb5Change();
    void Def_ButtonClick();
    void tb1Change();
    void se1Change();
    void cb4Change();
    void cb1Change();
    void tb2Change();
    void se2Change();
    void cb3Change();
    void mode1cbChange();
    void mode2cbChange();
    void mode3cbChange();
    void log1cbClick();
    void log2cbClick();
    void speed1Change();
    void speed2Change();

    // Runs a handler as every entry from the platform runs: an error ends it and is shown.
    void Guarded(const std::function<void()> &handler);

    // Keys that reach the dialog itself rather than one of its controls; FormCreate points it
    // at the main window's key handler.
    std::function<void(int key, Qt::KeyboardModifiers shift)> OnKeyDown;

    // --- Frame ---
    QString Caption = QStringLiteral("Options");
    Button l_general, l_visual, l_shortcuts, l_info; // the page buttons on the bar at the top
    Label p_Bottom; // the one-line notice in the status bar
    PagePanel p_general, p_visual, p_shortcuts, p_infos;
    Page ShownPage = Page::General;

    // --- General page ---
    Label lcddrives, ldeviceid, lres, ltimeformat;
    ComboBox cb5; // the drives, in the player's order
    Button Def_Button; // registration as the desktop's audio-CD player
    ComboBox cb4; // "Auto", then "ID 1" .. "ID n" for the auxiliary devices
    Slider tb1; // the device number, 0 (auto) .. n
    SpinEdit se1; // shows the device number
    ComboBox cb1; // which resolution tb2 edits
    Slider tb2; // the chosen resolution, in ms (or s for "AMS")
    SpinEdit se2; // shows the chosen resolution
    Label ms; // the unit of the chosen resolution
    ComboBox cb3; // time format

    // --- Visual page ---
    Label lmainmode, llevel1, llevel2, lfalls1, lfalls2, lmin1, lmin2, lmax1, lmax2;
    ComboBox mode3cb; // main mode
    ComboBox mode1cb; // level mode 1
    ComboBox mode2cb; // level mode 2
    CheckBox log1cb, log2cb;
    Slider speed1, speed2;

    // --- Shortcuts and Infos pages ---
    Memo ShortMemo;
    QStringList ShortItems; // the descriptions shown, which a language file may replace
    QStringList ShortAs; // the English descriptions, the language file's keys
    Memo Memo2;

    static constexpr uint32_t kLightGrey = 0xDFDFDF;
    static constexpr uint32_t kGray = 0x808080;
    static constexpr QPoint kShownPlace {4, 25};
    static constexpr QPoint kHiddenPlace {525, 570};

private:
    // Both ways of choosing the device number: all three controls show v, then a number above
    // 0 is the user's and 0 asks for the automatic choice, whose result the "Auto" entry shows
    // after `autoWord`.
    void SetDeviceNumber(int v, const QString &autoWord);
    // The chosen resolution row's range, value and unit into tb2, se2 and ms; stores nothing.
    void ShowResolution();
    // A new value for the chosen resolution row.
    void StoreResolution(int value);
    [[nodiscard]] PagePanel &panelOf(Page page);
    void FillInfos();

    TQvMainForm &m_main;
};

} // namespace quavelin
