// The status poll: one DisplayTimer tick.

#include "components/QvThdtimer.h"
#include "display/timetext.h"
#include "platform/CdAudioDevice.h"
#include "platform/Desktop.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"

#include <QScopeGuard>
#include <algorithm>

namespace quavelin {

namespace {

const QString kPlainTitle = QStringLiteral("Quavelin");

constexpr uint8_t kInfoTrackLine = 0;
constexpr uint8_t kInfoVolumeLine = 21;
constexpr uint8_t kInfoPresetLine = 40;
constexpr int kShortTrackLine = 15; // an unnamed track's line is shorter than this
constexpr int kThumbTravel = 104; // pixels the thumb runs over the length of a track

// "Track:3 [04:12]": a label, a track number and a time in minutes and seconds.
QString labelledTime(const QString &label, int track, int32_t ms)
{
    return label + QString::number(track) + QStringLiteral(" [") + MinutesText(ms)
        + QLatin1Char(':') + SecondsText(ms) + QLatin1Char(']');
}

// The milliseconds of a preset cell as its text shows them: its last three characters, or the
// whole text when it is shorter.
QString presetMillis(const QString &cell)
{
    return cell.length() <= 2 ? cell : cell.right(3);
}

} // namespace

void TQvMainForm::DisplayTimerTimer()
{
    // A tick that runs is a poll that does not rest, however it was turned on.
    PollResting = false;
    const PollView before = CurrentPollView();
    PollOnce();
    if (!PollReadsOutside() && CurrentPollView() == before)
        RestPoll();
}

TQvMainForm::PollView TQvMainForm::CurrentPollView() const
{
    return PollView {DeviceState, CdDeviceId,       PlayState,          DiscUnread, PlayOnRead,
                     Position,    CurrentTrack,     InfoMode,           ShownTime,  InfoText,
                     TrackBarPos, ApplicationTitle, PublishedMediaState};
}

bool TQvMainForm::PollReadsOutside() const
{
    // Without a disc the tick ends before the info line.
    return PlayState == 1 || (InfoMode == kInfoVolumeLine && PlayState != 0);
}

void TQvMainForm::RestPoll()
{
    // A tick handed over just after the timer was turned off on purpose (a drive change, a disc
    // being read) leaves it to whoever turned it off.
    if (!DisplayTimer || !DisplayTimer->Enabled())
        return;
    DisplayTimer->SetEnabled(false);
    PollResting = true;
}

void TQvMainForm::WakePoll()
{
    // A closed form has no timers left to wake.
    if (!PollResting || !DisplayTimer)
        return;
    PollResting = false;
    DisplayTimer->SetEnabled(true);
}

void TQvMainForm::SetApplicationTitle(const QString &title)
{
    ApplicationTitle = title;
    m_platform.desktop->setApplicationTitle(title);
}

void TQvMainForm::PollOnce()
{
    // Whatever this tick finds, the desktop's media controls learn it.
    const auto publish = qScopeGuard([this] { PublishMediaState(); });
    if (DeviceState == 1)
        OpenCdDevice();
    if (DeviceState != 2)
        return;
    if (PlayState == 0 && !DiscUnread)
        ResetToNoDisc();
    // A stopped or paused player shows where the next play starts.
    if (PlayState == 2)
        Position = PlayParams.dwFrom;
    if (PlayState == 0)
        return;
    if (!showtrackinfos1->Checked) {
        InfoMode = kInfoTrackLine;
        WakeInfoBar();
    }
    if (DiscUnread) {
        LoadDiscInfo();
        PlayParams.dwFrom = TrackStart(1);
        PlayParams.dwTo = DiscEnd();
    }
    if (DiscUnread || TrackCount() < 1)
        return;
    if (PlayOnRead) {
        PlayOnRead = false;
        PlayTrack(1);
    }
    if (PlayState == 1)
        Position = static_cast<int32_t>(m_platform.cd->status(CdDeviceId, CdStatusItem::Position));

    FindCurrentTrack();
    const int k = CurrentTrack;
    const int32_t start = TrackStart(k);
    const int32_t length = TrackLength(k);
    ShowTime(TimeOfFormat(start, length));
    ShowInfoLine(length);
    MoveThumb(start, length);
    SetApplicationTitle(labelledTime(TrackLabel(), k, Position - start));
}

void TQvMainForm::ResetToNoDisc()
{
    if (QvListForm) {
        QvListForm->SrcList.Clear();
        QvListForm->DstList.Clear();
    }
    SetInfoText(NoDiscText);
    DiscUnread = true;
    // Nothing that was armed for the disc that went may start the next one.
    SetLoopActive(false);
    DisarmGap();
    if (ProgramActive)
        DeactivateProgram();
    CurrentTrack = 1;
    SetTrackBarPos(0); // the held thumb is drawn at TrackBarPos too
    SetPlayState(0);
    SetApplicationTitle(kPlainTitle);
    sg1.SetRowCount(1);
    if (QvListForm) {
        for (Edit *edit : {&QvListForm->ed1, &QvListForm->ed2, &QvListForm->ed3, &QvListForm->ed4})
            edit->SetText(QString());
        QvListForm->tb2.SetItemIndex(0);
        QvListForm->tb3.SetText(QStringLiteral("2000"));
    }
    ShowTrackKeys();
}

void TQvMainForm::FindCurrentTrack()
{
    // The last match wins, so a position on a boundary belongs to the later track; one in no
    // track (the lead-in) keeps the track it had.
    const int count = TrackCount();
    for (int k = 1; k <= count; ++k) {
        const int32_t start = TrackStart(k);
        if (start <= Position && Position <= start + TrackLength(k))
            CurrentTrack = static_cast<uint8_t>(k);
    }
    CurrentTrack = static_cast<uint8_t>(std::clamp<int>(CurrentTrack, 1, count));
}

int32_t TQvMainForm::TimeOfFormat(int32_t start, int32_t length) const
{
    switch (TrackFormat) {
    case 1:
        return Position - start;
    case 2:
        return length - (Position - start);
    case 3:
        return Position - TrackStart(1);
    default:
        return DiscLength() - (Position - TrackStart(1));
    }
}

void TQvMainForm::ShowInfoLine(int32_t length)
{
    if (InfoMode == kInfoTrackLine)
        SetInfoText(TrackInfoLine(length));
    else if (InfoMode == kInfoVolumeLine)
        SetInfoText(VolumeText + QLatin1Char(' ') + QString::number(VolumePercent())
                    + QStringLiteral(" %"));
    else if (InfoMode >= kInfoPresetLine)
        SetInfoText(PresetInfoLine(InfoMode - kInfoPresetLine));
}

QString TQvMainForm::TrackInfoLine(int32_t length) const
{
    const int k = CurrentTrack;
    QString name = QvListForm ? QvListForm->SrcList.Items.value(k - 1) : QString();
    if (name.length() < kShortTrackLine)
        return labelledTime(TrackLabel(), k, length);
    // Past the label of a named track: "CDTrack 12 - " or "CD Track 3  - ".
    if (name.startsWith(QLatin1String("CDT")))
        name.remove(0, 13);
    if (name.startsWith(QLatin1String("CD ")))
        name.remove(0, 14);
    // Without the scrolling info bar the label holds about a dozen characters.
    if (name.length() > 12 && !InfobarOn)
        name = name.left(10) + QStringLiteral("..");
    return QString::number(k) + QLatin1Char('.') + name;
}

QString TQvMainForm::PresetInfoLine(int row) const
{
    const QString a = prest.Cell(0, row);
    const QString b = prest.Cell(1, row);
    const int32_t from = prest.IntCell(0, row);
    const int32_t to = prest.IntCell(1, row);
    return QLatin1Char('(') + QString::number(row + 1) + QLatin1Char(')') + MinutesText(from)
        + QLatin1Char(':') + SecondsText(from) + QLatin1Char('.') + presetMillis(a)
        + QLatin1Char('-') + MinutesText(to) + QLatin1Char(':') + SecondsText(to) + QLatin1Char('.')
        + presetMillis(b);
}

void TQvMainForm::MoveThumb(int32_t start, int32_t length)
{
    // A track of length 0 has nowhere to run: the thumb stays at its first place. Whole
    // numbers, so that a place that falls on a pixel lands on it.
    int64_t x = length > 0 ? int64_t(kThumbTravel) * (Position - start) / length : 1;
    // A position outside the track (in the lead-in, the track kept from before) leaves the
    // thumb on the bar.
    x = std::clamp<int64_t>(x, 1, kThumbTravel);
    const int pos = static_cast<int>(x) + 1;
    if (PlayState == 1 && !TrackBarDragging && pos != TrackBarPos)
        SetTrackBarPos(pos);
}

QString TQvMainForm::TrackLabel() const
{
    return QvListForm ? QvListForm->Label1.Caption : QStringLiteral("Track:");
}

} // namespace quavelin
