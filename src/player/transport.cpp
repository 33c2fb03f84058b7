// What the user does to the disc: play and pause, stop, eject, next and previous, rewind and
// fast forward, the track bar and the choice of a track.

#include "components/QvThdtimer.h"
#include "platform/CdAudioDevice.h"
#include "platform/MediaControls.h"
#include "player/QvMain.h"

namespace quavelin {

namespace {

constexpr uint8_t kSeekNone = 0;
constexpr uint8_t kSeekRewind = 1;
constexpr uint8_t kSeekForward = 2;

constexpr int kThumbWidth = 35;
constexpr int kThumbMax = 105;
constexpr int64_t kJumpPixels = 120; // a press off the thumb maps x over this many pixels
constexpr int64_t kDropPixels = 104; // a dropped thumb maps its place over this many

// The part `pixel` of `pixels` of a track's length, in whole milliseconds: exact, so that a
// place that falls on a millisecond lands on it.
int32_t partOf(int32_t length, int pixel, int64_t pixels)
{
    return static_cast<int32_t>(int64_t(length) * pixel / pixels);
}

} // namespace

void TQvMainForm::play1MouseUp(MouseButton, int, int)
{
    ShowReleased();
    if (PlayState == 0)
        return;
    // A play that ended by itself without a notification (a preset played once) still counts
    // as playing until the device is asked.
    RefreshPlayState();
    if (PlayState == 0)
        return;
    if (PlayState == 1 && !LoopActive) {
        // A pause is a stop that keeps its resume point; the stop's notification sets
        // PlayState 2.
        PlayParams.dwFrom = Position;
        m_platform.cd->stop(CdDeviceId, Notify::Yes);
        return;
    }
    if (ProgramActive && PlayState != 1 && !ProgramOrder.empty())
        PrepareEntry(ProgramEntryEnd == 0 ? EntryFrom::TrackStart : EntryFrom::Kept);
    SetPlayState(1);
    if (LoopActive) {
        // The stretch that plays runs on to its end.
        SetLoopActive(false);
        return;
    }
    GapSupersededPlay = false;
    m_platform.cd->play(CdDeviceId, PlayParams.dwFrom, PlayParams.dwTo, Notify::Yes);
}

void TQvMainForm::stop1MouseUp(MouseButton button, int, int)
{
    ShowReleased();
    CdAudioDevice &cd = *m_platform.cd;
    if (button == MouseButton::Left) {
        if (PlayState == 0)
            return;
        SetLoopActive(false);
        cd.stop(CdDeviceId, Notify::Yes);
        // The next play starts at the beginning of the current track.
        PlayParams.dwFrom = TrackStart(CurrentTrack);
        PlayParams.dwTo = ProgramActive ? ProgramEntryEnd : DiscEnd();
    } else if (button == MouseButton::Right) {
        SetLoopActive(false);
        const bool discIn = cd.status(CdDeviceId, CdStatusItem::MediaPresent) != 0;
        // The disc's departure or arrival reaches the player as a device change.
        cd.setDoor(CdDeviceId, discIn ? Door::Open : Door::Closed);
    }
}

std::optional<int> TQvMainForm::StartTrackStep(int step)
{
    ShowReleased();
    if (PlayState == 0)
        return std::nullopt;
    SetLoopActive(false);
    const auto playing =
        static_cast<int>(m_platform.cd->status(CdDeviceId, CdStatusItem::CurrentTrack));
    CurrentTrack = static_cast<uint8_t>(playing);
    if (ProgramActive) {
        StepProgram(step);
        return std::nullopt;
    }
    return playing;
}

void TQvMainForm::next1MouseUp(MouseButton, int, int)
{
    const std::optional<int> track = StartTrackStep(+1);
    if (!track)
        return;
    const int playing = *track;
    // On the last track the play starts again where the last one began.
    if (playing < TrackCount())
        PlayParams.dwFrom = TrackStart(playing + 1);
    PlayParams.dwTo = DiscEnd();
    PlayRange();
}

void TQvMainForm::previous1MouseUp(MouseButton, int, int)
{
    const std::optional<int> track = StartTrackStep(-1);
    if (!track)
        return;
    const int playing = *track;
    // Always the track before, never back to the start of this one; track 1 restarts.
    PlayParams.dwFrom = TrackStart(playing > 1 ? playing - 1 : 1);
    PlayParams.dwTo = DiscEnd();
    PlayRange();
}

void TQvMainForm::StepProgram(int step)
{
    if (ProgramOrder.empty())
        return;
    // Relative to the track the device reports, so that one step moves exactly one entry
    // while the entry's own track plays.
    const int last = static_cast<int>(ProgramOrder.size()) - 1;
    const int entryTrack = ProgramTrack();
    int index = ProgramIndex + (CurrentTrack - entryTrack) + step;
    if (index < 0)
        index = step < 0 ? last : 0;
    else if (index > last)
        index = 0;
    ProgramIndex = static_cast<uint16_t>(index);
    if (ShuffleOn)
        PickRandomEntry();
    PrepareEntry(EntryFrom::TrackStart);
    PlayRange();
}

void TQvMainForm::PrepareEntry(EntryFrom from)
{
    if (from == EntryFrom::TrackStart)
        PlayParams.dwFrom = TrackStart(ProgramTrack());
    ComputeEntryEnd();
    PlayParams.dwTo = ProgramEntryEnd;
}

void TQvMainForm::rew1MouseDown(MouseButton, int, int)
{
    ShowPressed(Area("rew1")->Rect);
    StartSeek(kSeekRewind);
}

void TQvMainForm::rew1MouseUp(MouseButton, int, int)
{
    EndSeek();
    ShowReleased();
}

void TQvMainForm::forward1MouseDown(MouseButton, int, int)
{
    ShowPressed(Area("forward1")->Rect);
    StartSeek(kSeekForward);
}

void TQvMainForm::forward1MouseUp(MouseButton, int, int)
{
    EndSeek();
    ShowReleased();
}

void TQvMainForm::StartSeek(uint8_t direction)
{
    // A program or a loop decides what plays; seeking would fight it.
    if (ProgramActive || LoopActive)
        return;
    SeekDirection = direction;
    SeekTimer->SetEnabled(true);
}

void TQvMainForm::EndSeek()
{
    if (ProgramActive || LoopActive)
        return;
    HoldStep = 1;
    SeekDirection = kSeekNone;
    SeekTimer->SetEnabled(false);
}

void TQvMainForm::SeekTimerTimer()
{
    if (PlayState != 1)
        return;
    CdAudioDevice &cd = *m_platform.cd;
    Position = static_cast<int32_t>(cd.status(CdDeviceId, CdStatusItem::Position));
    // The jumps play without notify: the play they replace notifies, the seek plays do not,
    // and dwTo stays, so the play after a seek ends there silently.
    const auto seekTo = [&](int32_t from) {
        PlayParams.dwFrom = from;
        cd.play(CdDeviceId, from, PlayParams.dwTo, Notify::No);
    };
    if (SeekDirection == kSeekRewind) {
        const int32_t start = TrackStart(CurrentTrack);
        if (start < Position - HoldStep) {
            seekTo(Position - HoldStep);
            HoldStep += SeekTimer->Interval();
        }
        // Never before the start of the current track.
        if (start >= Position - HoldStep)
            seekTo(start);
    } else if (SeekDirection == kSeekForward) {
        if (Position + HoldStep < DiscLength()) {
            seekTo(Position + HoldStep);
            HoldStep += SeekTimer->Interval();
        }
    }
}

void TQvMainForm::dtrackMouseDown(MouseButton, int x, int)
{
    if (PlayState == 0)
        return;
    MouseHeld = false;
    if (TrackBarPos <= x && x < TrackBarPos + kThumbWidth) {
        TrackBarGrabOffset = static_cast<uint8_t>(x - TrackBarPos);
        SetTrackBarDragging(true);
        MouseHeld = true;
    } else if (PlayState == 1) {
        const int k = CurrentTrack;
        PlayParams.dwFrom = TrackStart(k) + partOf(TrackLength(k), x, kJumpPixels);
        PlayRange();
    }
}

void TQvMainForm::dtrackMouseMove(int x, int)
{
    if (PlayState == 0 || !MouseHeld)
        return;
    // At exactly the far end the thumb stays where the last move left it.
    const int d = x - TrackBarGrabOffset;
    if (d <= 0)
        SetTrackBarPos(0);
    else if (d < kThumbMax)
        SetTrackBarPos(d);
    else if (d > kThumbMax)
        SetTrackBarPos(kThumbMax);
}

void TQvMainForm::dtrackMouseUp(MouseButton, int, int)
{
    if (PlayState == 0 || !MouseHeld)
        return;
    const int k = CurrentTrack;
    int32_t at = TrackStart(k);
    if (TrackBarPos > 1)
        at += partOf(TrackLength(k), TrackBarPos, kDropPixels);
    PlayFrom(at);
    SetTrackBarDragging(false);
    MouseHeld = false;
}

void TQvMainForm::PlayFrom(int32_t at)
{
    PlayParams.dwFrom = at;
    // While stopped the new resume point shows at once.
    if (PlayState == 2)
        Position = PlayParams.dwFrom;
    if (ProgramActive)
        PlayParams.dwTo = ProgramEntryEnd;
    if (PlayState == 1)
        PlayRange();
    if (m_platform.media)
        m_platform.media->seeked(at - TrackStart(CurrentTrack));
}

void TQvMainForm::PlayTrack(int n)
{
    if (PlayState == 0 || n < 1)
        return;
    if (ProgramActive) {
        if (n > static_cast<int>(ProgramOrder.size()))
            return;
        SetLoopActive(false);
        ProgramIndex = static_cast<uint16_t>(n - 1);
        PrepareEntry(EntryFrom::TrackStart);
        PlayRange();
        return;
    }
    if (n > TrackCount())
        return;
    // A loop's dwTo was its own; the track plays on to the disc's end.
    if (LoopActive)
        PlayParams.dwTo = DiscEnd();
    SetLoopActive(false);
    PlayParams.dwFrom = TrackStart(n);
    PlayRange();
}

} // namespace quavelin
