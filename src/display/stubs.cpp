// Drawing, skins, meters, volume and wording. These are called at their places in the player's
// flow; until the display code lands they change only the state they own.

#include "player/QvMain.h"

#include "platform/AuxAudio.h"

#include <QFileInfo>

namespace quavelin {

void TQvMainForm::DrawStateIndicator() { }

void TQvMainForm::DrawRepeatIndicator() { }

void TQvMainForm::SetTrackBarPos(int pos)
{
    if (TrackBarPos != pos)
        TrackBarPos = pos;
}

// FIXME: the button pictures are not drawn yet; these keep only the pressed rectangle and the
// track keys' state until the button-picture code copies klad1 and klad2 into AllImg.
void TQvMainForm::ShowPressed(const QRect &r)
{
    PressedRect = r;
}

void TQvMainForm::ShowReleased() { }

void TQvMainForm::ShowTrackKeys() { }

void TQvMainForm::ShowProgramKeys() { }

// FIXME: the info bar is not drawn yet; the text is kept for the bar to scroll.
void TQvMainForm::SetInfoText(const QString &text)
{
    InfoText = text;
}

void TQvMainForm::SetTrackBarDragging(bool dragging)
{
    TrackBarDragging = dragging;
}

// FIXME: the digits and the display are not painted yet; ShowTime and SetMinus keep their
// values in ShownTime, ShownDigits and MinusShown for the renderer.
void TQvMainForm::DrawDigits() { }

void TQvMainForm::DrawDisplay() { }

int TQvMainForm::VolumePercent()
{
    // A failed read keeps the last value.
    if (const auto volume = m_platform.aux->volume(VolumeDeviceId.toInt()))
        VolumeValue = *volume;
    return static_cast<int>((VolumeValue >> 16) * 100 / 65535);
}

void TQvMainForm::SelectSkin(const QString &dir)
{
    if (!dir.isEmpty() && QFileInfo::exists(dir + QStringLiteral("/skin.ini"))) {
        SkinDirectory = dir;
        SkinReloadPending = true;
    }
}

void TQvMainForm::LoadSkin() { }

void TQvMainForm::ToggleMiniPlayer()
{
    const bool toMini = DisplayLeft == 87;
    MiniPlayer1->SetChecked(toMini);
    DisplayLeft = toMini ? 0 : 87;
}

void TQvMainForm::UpdateWaveInput() { }

void TQvMainForm::ShowVolumeBars() { }

void TQvMainForm::LoadLanguageFile(const QString &) { }

void TQvMainForm::FreeLanguageMenuItems() { }

} // namespace quavelin
