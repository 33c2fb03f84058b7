#include "options/QvOpts.h"

#include "player/QvMain.h"

namespace quavelin {

TQvOptionsForm::TQvOptionsForm(TQvMainForm &main) : m_main(main)
{
    cb4.Items = {QStringLiteral("Auto")};
    tb1.Max = 10;
    se1.Max = 9;
    se1.Hint = QStringLiteral("Device Id is information just for volume control.");
    cb3.Items = {QStringLiteral("Current track elapsed time"),
                 QStringLiteral("Current track remaining time"), QStringLiteral("Total elapsed time"),
                 QStringLiteral("Total remaing time")};
    mode3cb.Items = {QStringLiteral("Time"), QStringLiteral("Osciloscope")};
    mode1cb.Items = {QStringLiteral("Miliseconds"), QStringLiteral("Current Track Time"),
                     QStringLiteral("VU Meter"), QStringLiteral("Volume"),
                     QStringLiteral("Analog VU Meter")};
    mode2cb.Items = {QStringLiteral("[none]"), QStringLiteral("Volume"), QStringLiteral("VU Meter")};
    log1cb.Caption = log2cb.Caption = QStringLiteral("Logarithmic");
    log1cb.Checked = log2cb.Checked = true;
    for (Slider *speed : {&speed1, &speed2}) {
        speed->Min = 1;
        speed->Max = 128;
    }
}

void TQvOptionsForm::FormCreate()
{
    cb3.SetItemIndex(m_main.TrackFormat - 1);
}

void TQvOptionsForm::EnableDisable()
{
    // The page's rules for which level-mode controls apply come with the dialog's own code.
}

void TQvOptionsForm::ShowDisplaySettings()
{
    mode1cb.SetItemIndex(m_main.LevelMode1);
    mode2cb.SetItemIndex(m_main.LevelMode2);
    mode3cb.SetItemIndex(m_main.MainMode);
    log1cb.Checked = m_main.Logarithmic1;
    log2cb.Checked = m_main.Logarithmic2;
    speed1.SetPosition(m_main.PeakSpeed1);
    speed2.SetPosition(m_main.PeakSpeed2);
}

} // namespace quavelin
