#pragma once

#include "ui/Controls.h"

#include <functional>

namespace quavelin {

class TQvMainForm;

// The options dialog. It keeps no setting of its own: each control shows and changes a field
// of the main window at once. Created hidden after the playlist window; closing only hides it.
// Main thread only.
class TQvOptionsForm : public FormWindow
{
public:
    explicit TQvOptionsForm(TQvMainForm &main);

    void FormCreate();
    // Sets which display controls can be used for the chosen modes.
    void EnableDisable();
    // The display controls take the main window's current display settings.
    void ShowDisplaySettings();

    // General page.
    ComboBox cb5; // "CD-ROM Drives:": the drives, in the player's order
    ComboBox cb4; // "Auto", then "ID 1" .. "ID n" for the auxiliary devices
    Slider tb1; // the device number, 0 (auto) .. n
    SpinEdit se1; // shows the device number
    ComboBox cb3; // time format

    // Visual page.
    ComboBox mode3cb; // main mode
    ComboBox mode1cb; // level mode 1
    ComboBox mode2cb; // level mode 2
    CheckBox log1cb, log2cb;
    Slider speed1, speed2;

    QString Caption = QStringLiteral("Options");

private:
    TQvMainForm &m_main;
};

} // namespace quavelin
