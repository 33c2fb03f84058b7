// The desktop's media controls: the state they show, which the poll keeps up to date, and their
// commands, each the operation of the face's own button.

#include "discinfo/TrackLine.h"
#include "platform/MediaControls.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"

#include <algorithm>

namespace quavelin {

namespace {

// Links the desktop's media controls with the player in both directions. Button commands go to the
// mouse handlers of the face, while seeks are checked against the disc and track and then go to
// PlayFrom. The other way, PublishMediaState takes a snapshot from CurrentMediaState and sends it
// only if it differs from the last one sent. Without media controls, binding and publishing do
// nothing.
constexpr int32_t kMaxVolumeLevel = 65535;

} // namespace

void TQvMainForm::BindMediaControls()
{
    MediaControls *media = m_platform.media;
    if (!media)
        return;
    media->OnPlayPause = guard([this] { play1MouseUp(MouseButton::Left, 0, 0); });
    media->OnPlay = guard([this] {
        // The same button handler serves play and pause, so the state is tested first to keep a
        // repeated command from reversing it.
        if (PlayState != 1)
            play1MouseUp(MouseButton::Left, 0, 0);
    });
    media->OnPause = guard([this] {
        if (PlayState == 1)
            play1MouseUp(MouseButton::Left, 0, 0);
    });
    media->OnStop = guard([this] { stop1MouseUp(MouseButton::Left, 0, 0); });
    media->OnNext = guard([this] { next1MouseUp(MouseButton::Left, 0, 0); });
    media->OnPrevious = guard([this] { previous1MouseUp(MouseButton::Left, 0, 0); });
    media->OnSeek = [this](int64_t offset) { Guarded([&] { MediaSeek(offset); }); };
    media->OnSetPosition = [this](int track, int32_t ms) {
        Guarded([&] { MediaSetPosition(track, ms); });
    };
    media->OnSetVolume = [this](double volume) {
        // Clamped, then rounded to the nearest level: 0.5 gives 32767.5 + 0.5 = 32768, and 1.0
        // gives 65535.
        Guarded(
            [&] { SetVolumeLevel(int32_t(std::clamp(volume, 0.0, 1.0) * kMaxVolumeLevel + 0.5)); });
    };
}

void TQvMainForm::UnbindMediaControls()
{
    MediaControls *media = m_platform.media;
    if (!media)
        return;
    for (std::function<void()> *command : {&media->OnPlayPause, &media->OnPlay, &media->OnPause,
                                           &media->OnStop, &media->OnNext, &media->OnPrevious})
        *command = nullptr;
    media->OnSeek = nullptr;
    media->OnSetPosition = nullptr;
    media->OnSetVolume = nullptr;
}

MediaState TQvMainForm::CurrentMediaState()
{
    MediaState state;
    state.volume = double(VolumeLevel()) / kMaxVolumeLevel;
    const bool ready = PlayState != 0 && !DiscUnread && TrackCount() > 0;
    // With no readable disc only the volume is filled in; the rest keeps its defaults.
    if (!ready)
        return state;
    const int k = CurrentTrack;
    if (PlayState == 1)
        state.status = MediaState::Status::Playing;
    else if (PlayParams.dwFrom != TrackStart(k))
        state.status = MediaState::Status::Paused; // a stop that keeps its resume point
    state.track = k;
    state.trackLength = TrackLength(k);
    if (QvListForm) {
        // The list counts from 0. A missing row yields an empty string, and an empty title falls
        // back to the track number below.
        state.title = TrackNameOf(QvListForm->SrcList.Items.value(k - 1));
        state.artist = QvListForm->ed1.Text;
        state.album = QvListForm->ed2.Text;
    }
    if (state.title.isEmpty())
        state.title = QStringLiteral("Track %1").arg(k);
    state.canGoNext = state.canGoPrevious = state.canPlay = state.canPause = state.canSeek = true;
    return state;
}

void TQvMainForm::PublishMediaState()
{
    MediaControls *media = m_platform.media;
    if (!media)
        return;
    const MediaState state = CurrentMediaState();
    // Sent on every call, because it is not part of the compared state. Position counts from the
    // disc's start: 195000 in a track starting at 180000 gives 15000. A position before the
    // track's start gives 0.
    media->setPosition(state.track ? std::max(Position - TrackStart(state.track), 0) : 0);
    if (state == PublishedMediaState)
        return;
    PublishedMediaState = state;
    media->publish(state);
}

void TQvMainForm::MediaSeek(int64_t offsetMs)
{
    if (PlayState == 0 || DiscUnread || TrackCount() < 1)
        return;
    const int k = CurrentTrack;
    const int64_t target = Position + offsetMs;
    // Past the end of the track is the next one, as the desktop's controls expect.
    if (target >= int64_t(TrackStart(k)) + TrackLength(k)) {
        next1MouseUp(MouseButton::Left, 0, 0);
        return;
    }
    // A seek back stops at the track's start: 185000 - 10000 = 175000 becomes 180000 when the
    // track starts there.
    PlayFrom(int32_t(std::max<int64_t>(target, TrackStart(k))));
}

void TQvMainForm::MediaSetPosition(int track, int32_t ms)
{
    // A request for a track that no longer plays, or for a place outside it, is dropped.
    if (PlayState == 0 || DiscUnread || track != CurrentTrack || ms < 0 || ms > TrackLength(track))
        return;
    PlayFrom(TrackStart(track) + ms);
}

} // namespace quavelin
