#pragma once

#include "components/QvMenus.h"
#include "platform/Fonts.h"
#include "ui/Controls.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <qnamespace.h>

namespace quavelin {

class TQvMainForm;

// Ctrl held with no other modifier; the keypad flag does not count as one.
[[nodiscard]] inline bool ctrlAlone(Qt::KeyboardModifiers shift)
{
    return (shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// The playlist window: the disc's tracks, the program being built and the disc information.
// Created hidden after the main window; lives until the exit. Main thread only.
class TQvListForm : public FormWindow
{
public:
    explicit TQvListForm(TQvMainForm &main);

    // --- The two lists and the program (playlist/program.cpp) ---
    ListBox SrcList; // the disc's track lines, line k is track k + 1; single selection
    ListBox DstList; // the program being built: track lines in play order
    Label SrcLabel; // "Track List:"
    Label DstLabel; // "Track(s) to Play:"
    // The round buttons between the lists, drawn over the circles kruh1 and kruh2: their
    // caption is black while the mouse button is held on them, white otherwise.
    Button buton1; // ">": the selected track line to the program
    Button buton2; // ">>": every track line to the program
    Button buton3; // "<": the selected program lines out
    Button buton4; // "<<": the program emptied
    Control kruh1; // the circle behind buton1 and buton2
    Control kruh2; // the circle behind buton3 and buton4
    Button apply1; // "Apply"
    Label Panels1; // the left status pane: the track list's count and the disc's time
    Label Panels2; // the right status pane: the program's count and time

    // A track was just started here by a double click: the main window's next end-of-play
    // notification is that of the play it replaced, not the end of a program entry.
    bool ListPlayPending = false;
    bool ReorderDragging = false; // the mouse button went down in DstList and is still down
    int16_t DragAnchorY = 0; // pixels: where the last reorder step of a drag happened

    void buton1Click();
    void buton2Click();
    void buton3Click();
    void buton4Click();
    void butonMouseDown(Button &button);
    void butonMouseUp(Button &button);
    // Plays the track of the list's selected line, as a program entry while a program plays.
    void SrcListDblClick();
    void DstListDblClick();
    // Hands the program to the player and starts it; an empty one changes nothing but the
    // main window's program order. The main menu's "Activate" runs it too.
    void apply1Click();
    // The close box: the program order follows the list, even an empty one, and a program
    // that a double click interrupted starts again from its first entry.
    void FormClose();
    void ReloadList2Click(); // "Reload tracks info"
    void Reloadlist1Click(); // "Sort playlist by name"
    // "Randomize playlist": two passes of moves to drawn places, from a generator seeded once
    // per command from the clock.
    void RandomizetPlist1Click();
    void Close1Click(); // "Exit": hides the window and does nothing else
    // Dragging in DstList moves the selected lines one place per half an item's height of
    // pointer travel (x and y in the list's own pixels); the block stops at either end.
    void dstListMouseDown(MouseButton button, int x, int y);
    void dstListMouseMove(int x, int y);
    void DstListMouseUp(MouseButton button, int x, int y);
    // Ctrl alone switches DstList to extended multiple selection for the rest of the run.
    void DstListKeyDown(int key, Qt::KeyboardModifiers shift);

    // Both status panes afresh: "<count> <TotalTimeText> m:ss".
    void tot();

    // --- Window, keys, menu and layout (playlist/QvLForm.cpp) ---
    // Keys of the whole window, seen before the focused control and never consumed (Qt key
    // codes): with Ctrl alone I reloads, L, T, U change the letter case, O and S sort, R
    // shuffles and Q hides the window.
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    // The first activation takes the stored size; every one recomputes the panes.
    void FormActivate();
    // The client area became this size: below the minimum it is raised to it, then res.
    void FormResize(int clientWidth, int clientHeight);
    // Places every control for the client size, label widths measured in Font.
    void res();

    TQvPopupMenu OptionsMenu; // opened by the "Menu" button options1; looks as the main menu
    MenuItem *ReloadList2 = nullptr;
    MenuItem *Textformat1 = nullptr;
    MenuItem *Titlecase1 = nullptr;
    MenuItem *Uppercase2 = nullptr;
    MenuItem *lowercase1 = nullptr;
    MenuItem *Exportinfos1 = nullptr;
    MenuItem *Reloadlist1 = nullptr;
    MenuItem *RandomizetPlist1 = nullptr;
    MenuItem *Close1 = nullptr;
    Button options1; // "Menu"

    static constexpr int MinClientWidth = 550;
    static constexpr int MinClientHeight = 345;
    // The client size, stored at exit. The window manager draws the frame around it.
    int Width = 558;
    int Height = 352;
    bool SizePending = true; // the stored size waits for the first activation
    QString Caption;
    std::function<void()> CaptionChanged; // for the view: the window's caption changed
    FontSpec Font {QStringLiteral("Arial"), 12, false}; // the labels' font
    std::function<void()> SizeChanged; // for the view: the client size is now Width x Height
    std::function<void()> LayoutChanged; // for the view: the controls' Bounds changed

    // --- Disc information (discinfo/) ---
    // The record of the disc in the drive, as the disc-information file and the user's edits
    // make it. Nothing reaches the file before SaveClick.
    QString DiscId; // the disc's section in the file: upper-case hexadecimal
    Label Label1; // "Track:", the label the info line borrows
    Label Label2; // "Artist:"
    Label Label3; // "Title:"
    Label Label4; // "Comment:"
    Label Label5; // "Genre:"
    Label Label6; // "Yr:"
    Edit ed1; // artist
    Edit ed2; // title
    ComboBox tb1; // the track selector: "1" to "N"; enabled exactly while the disc has tracks
    Edit ed3; // the name of track EditRow + 1, while being edited
    Edit ed4; // comment
    ComboBox tb2; // genre: one of genreNames(), or none selected
    Edit tb3; // year; four characters can be typed, a longer stored year shows whole
    static constexpr int YearMaxTyped = 4;
    int16_t EditRow = -1; // the 0-based track that ed3 shows; -1 until a disc with tracks
    Button save; // "Save to INI"
    Button infonotepad; // "ini"

    // Writes the record to the disc's section of the disc-information file in one atomic
    // replacement, then reads the disc again. When the file cannot be written it stays as it
    // was, the error box says so and the record keeps the user's edits.
    void SaveClick();
    // Opens the disc-information file in the desktop's text editor.
    void infonotepadClick();

    // --- Editing the track names (discinfo/editing.cpp) ---
    // Nothing happens here while the track list is empty.
    void tb1Change(); // a track chosen in tb1 becomes the edited one
    void pedit(); // ed3 shows the stored name of track EditRow + 1; tb1 selects it
    // Keys in ed3, ed4 and tb3: Enter commits ed3's name to the track's line in both lists
    // and steps down, Escape puts the stored name back, Up and Down step with wrap-around.
    void ed3KeyDown(int key, Qt::KeyboardModifiers shift);
    // Letter case of the names, the artist and the title; only a to z and A to Z change.
    void Titlecase1Click();
    void Uppercase2Click();
    void lowercase1Click();

    // --- Export (discinfo/export.cpp) ---
    // The record as text in a file the user names: UTF-8, CR LF after every line, replaced in
    // one step. A file that cannot be written stays as it was; the error box says so.
    void Exportinfos1Click();
    QStringList StrHolder; // the lines of the last export

private:
    void BuildOptionsMenu();
    void playLine(const ListBox &list, bool inProgram);
    void takeProgramOrder();

    TQvMainForm &m_main;
};

} // namespace quavelin
