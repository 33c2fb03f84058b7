#pragma once

#include "ui/Controls.h"

#include <cstdint>
#include <functional>

namespace quavelin {

class TQvMainForm;

// The playlist window: the disc's tracks, the program being built and the disc information.
// Created hidden after the main window; lives until the exit. Main thread only.
class TQvListForm : public FormWindow
{
public:
    explicit TQvListForm(TQvMainForm &main);

    ListBox SrcList; // the disc's track lines, line k is track k + 1
    ListBox DstList; // the program being built: track lines in play order
    Label Label1; // "Track:", the label the info line borrows
    // A track was just started here by a double click: the main window's next end-of-play
    // notification is that of the play it replaced, not the end of a program entry.
    bool ListPlayPending = false;

    // --- Disc information ---
    // The record of the disc in the drive, as the disc-information file and the user's edits
    // make it. Nothing reaches the file before SaveClick.
    QString DiscId; // the disc's section in the file: upper-case hexadecimal
    Edit ed1; // artist
    Edit ed2; // title
    ComboBox tb1; // the track selector: "1" to "N"; enabled exactly while the disc has tracks
    Edit ed3; // the name of track EditRow + 1, while being edited
    Edit ed4; // comment
    ComboBox tb2; // genre: one of genreNames(), or none selected
    Edit tb3; // year
    int16_t EditRow = -1; // the 0-based track that ed3 shows; -1 until a disc with tracks
    Button save; // "Save to INI"
    Button infonotepad; // "ini"

    // Writes the record to the disc's section of the disc-information file in one atomic
    // replacement, then reads the disc again. When the file cannot be written it stays as it
    // was, the error box says so and the record keeps the user's edits.
    void SaveClick();
    // Opens the disc-information file in the desktop's text editor.
    void infonotepadClick();

    // The window's current size, kept by the view; stored at exit.
    int Width = 558;
    int Height = 352;
    QString Caption;

private:
    TQvMainForm &m_main;
};

} // namespace quavelin
