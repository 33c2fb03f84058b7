// What plays next: the end of a play, the program order, shuffle and the repeat of the disc.

#include "components/QvThdtimer.h"
#include "platform/CdAudioDevice.h"
#include "platform/Clock.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"

namespace quavelin {

namespace {

// An entry's notification may come a little before its end.
constexpr int32_t kEntryEndSlack = 10;
// The disc counts as played to its end this close to DiscLength.
constexpr int32_t kDiscEndSlack = 1000;

// A uniform draw in 0..count - 1 from a generator seeded with `seed`: the same seed always
// draws the same index. The seed is mixed first (the finaliser of splitmix64), so that seeds
// one millisecond apart draw unrelated indexes.
int drawIndex(int64_t seed, int count)
{
    uint64_t z = static_cast<uint64_t>(seed) + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<int>(((z >> 32) * static_cast<uint64_t>(count)) >> 32);
}

void setEnabled(MenuItem &item, bool enabled)
{
    if (item.Enabled != enabled) {
        item.Enabled = enabled;
        item.notify();
    }
}

} // namespace

void TQvMainForm::MciNotify()
{
    // Plays that ended, were replaced or were stopped all notify alike: the position decides.
    Position = static_cast<int32_t>(m_platform.cd->status(CdDeviceId, CdStatusItem::Position));
    const bool listPlay = QvListForm && QvListForm->ListPlayPending;
    if (!listPlay)
        AdvanceProgram();
    if (QvListForm)
        QvListForm->ListPlayPending = false;
    RefreshPlayState();
    if (PlayState == 2 && Repeat1->Checked)
        RepeatDisc();
}

void TQvMainForm::AdvanceProgram()
{
    if (!ProgramActive || ProgramOrder.empty())
        return;
    // A play replaced or paused in mid-entry is short of the entry's end; the play that a gap
    // superseded says nothing about the prepared entry.
    if (Position < ProgramEntryEnd - kEntryEndSlack || GapSupersededPlay)
        return;
    // At its end the program starts over, until it is deactivated or the disc goes.
    ++ProgramIndex;
    if (ProgramIndex >= ProgramOrder.size())
        ProgramIndex = 0;
    if (ShuffleOn)
        PickRandomEntry();
    PrepareEntry(EntryFrom::TrackStart);
    // The prepared entry is the current one from now on, for a stop before the next poll too.
    Position = PlayParams.dwFrom;
    CurrentTrack = static_cast<uint8_t>(ProgramTrack());
    if (AMS2->Checked)
        ArmGap();
    else
        PlayRange();
}

void TQvMainForm::StartProgram()
{
    if (Activate2->Enabled)
        return;
    ProgramActive = true;
    ProgramIndex = 0;
    if (ProgramOrder.empty())
        return;
    if (ShuffleOn)
        PickRandomEntry();
    PrepareEntry(EntryFrom::TrackStart);
    // Stopped, the program waits for the play button.
    if (PlayState == 1)
        PlayRange();
    ShowProgramKeys();
}

void TQvMainForm::DeactivateProgram()
{
    ProgramActive = false;
    ProgramEntryEnd = 0;
    DisarmGap();
    // The current track restarts and the disc plays on to its end.
    PlayParams.dwFrom = TrackStart(CurrentTrack);
    PlayParams.dwTo = DiscEnd();
    if (PlayState == 1)
        PlayRange();
    setEnabled(*Activate2, true);
    setEnabled(*Deactivate1, false);
    // FIXME: the track keys' hints return to "1" .. "20" here once the keys exist.
    ShowTrackKeys();
}

void TQvMainForm::ComputeEntryEnd()
{
    if (ProgramOrder.empty())
        return;
    const int track = ProgramTrack();
    ProgramEntryEnd = TrackStart(track) + TrackLength(track);
}

int TQvMainForm::ProgramTrack()
{
    Q_ASSERT(!ProgramOrder.empty());
    if (ProgramIndex >= ProgramOrder.size())
        ProgramIndex = 0;
    return ProgramOrder[ProgramIndex];
}

void TQvMainForm::PickRandomEntry()
{
    // Nothing is remembered between draws: an entry may come again at once.
    if (ProgramOrder.empty())
        return;
    ProgramIndex = static_cast<uint16_t>(
        drawIndex(m_platform.clock->nowMs(), static_cast<int>(ProgramOrder.size())));
}

void TQvMainForm::SetShuffle(bool flag)
{
    ShuffleOn = flag;
    Shuffle1->SetChecked(flag);
}

void TQvMainForm::Shuffle1Click()
{
    SetShuffle(!ShuffleOn);
}

void TQvMainForm::RepeatDisc()
{
    // A program starts over by itself; repeating the disc is for a straight play.
    if (DiscLength() > Position + kDiscEndSlack || DiscUnread || ProgramActive)
        return;
    PlayParams.dwFrom = TrackStart(1);
    PlayParams.dwTo = DiscEnd();
    PlayRange();
}

void TQvMainForm::Repeat1Click()
{
    Repeat1->SetChecked(!Repeat1->Checked);
    SetLoopPlay(Repeat1->Checked);
}

void TQvMainForm::ApplyProgram()
{
    if (ProgramOrder.empty())
        return;
    setEnabled(*Activate2, false);
    setEnabled(*Deactivate1, true);
    StartProgram();
}

void TQvMainForm::Activate2Click()
{
    // "Activate" is the playlist window's Apply: the program comes from its program list.
    if (QvListForm)
        QvListForm->apply1Click();
    else
        ApplyProgram();
}

void TQvMainForm::Deactivate1Click()
{
    DeactivateProgram();
}

} // namespace quavelin
