// The panel of twenty track keys: a key shows its label and reacts only while it can be used,
// for tracks 1..N of the disc or entries 1..M of an active program. The labels are painted into
// klad2 itself, so that every later repaint of the window shows them.

#include "player/QvMain.h"

namespace quavelin {

namespace {

constexpr int kTrackKeys = 20;
constexpr int kPanelLeft = 230;
constexpr QRect kPanel {kPanelLeft, 0, 83, 70}; // four rows of keys, 16 rows high, 2 apart
constexpr int kKeyWidth = 15, kKeyHeight = 16;

// Keys 1..count visible, the others hidden; then the labels.
void showKeys(TQvMainForm &form, int count)
{
    for (int k = 1; k <= kTrackKeys; ++k)
        form.Area(QStringLiteral("pk%1").arg(k))->Visible = k <= count;
    form.DrawTrackKeys();
}

} // namespace

void TQvMainForm::ShowTrackKeys()
{
    // The track table's last row holds the disc length.
    showKeys(*this, sg1.RowCount() - 1);
}

void TQvMainForm::ShowProgramKeys()
{
    showKeys(*this, int(ProgramOrder.size()));
}

void TQvMainForm::DrawTrackKeys()
{
    klad2.copyRect(kPanel.left(), kPanel.top(), PodAuto, QRect(QPoint(0, 0), kPanel.size()));
    for (int k = 1; k <= kTrackKeys; ++k) {
        const HitArea &key = *Area(QStringLiteral("pk%1").arg(k));
        if (!key.Visible)
            continue;
        const QPoint at = key.Rect.topLeft();
        klad2.copyRect(at.x(), at.y(), alla,
                       QRect(at.x() - kPanelLeft, at.y(), kKeyWidth, kKeyHeight));
    }
    DrawWindow();
}

void TQvMainForm::pkMouseDown(const QString &, MouseButton, int, int)
{
    // A press on a track key shows nothing: the key acts on its release.
}

void TQvMainForm::pkMouseUp(const QString &name, MouseButton button, int, int)
{
    if (button != MouseButton::Left)
        return;
    // The key's number is its name without the leading "pk".
    PlayTrack(name.mid(2).toInt());
    ShowReleased();
}

void TQvMainForm::pkMouseMove(const QString &, int, int)
{
    InfoMode = 0;
    WakeInfoBar();
}

} // namespace quavelin
