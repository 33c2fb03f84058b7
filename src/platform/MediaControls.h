#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace quavelin {

// What the desktop's media controls show of the player.
struct MediaState
{
    enum class Status { Stopped, Playing, Paused };
    Status status = Status::Stopped;
    int track = 0; // 1-based; 0 without a disc
    int32_t trackLength = 0; // ms
    QString title; // the track's name, or "Track n"
    QString artist; // the disc's, from its record; may be empty
    QString album; // the disc's title, from its record; may be empty
    double volume = 0; // the CD volume, 0..1
    bool canGoNext = false;
    bool canGoPrevious = false;
    bool canPlay = false;
    bool canPause = false;
    bool canSeek = false;

    bool operator==(const MediaState &) const = default;
};

// The desktop's media controls: media keys and the players shown by the desktop's panel. The
// player publishes its state; the desktop's commands arrive through the callbacks, on the main
// thread, each one the same operation as the face's button.
class MediaControls
{
public:
    virtual ~MediaControls() = default;

    // The state changed (the caller publishes only then): the desktop is told what differs.
    virtual void publish(const MediaState &state) = 0;
    // Where the current track is, in ms from its start; asked for, never announced.
    virtual void setPosition(int32_t ms) = 0;
    // A jump the desktop did not ask for (or did): the new place in ms from the track's start.
    virtual void seeked(int32_t ms) = 0;

    std::function<void()> OnPlay;
    std::function<void()> OnPause;
    std::function<void()> OnPlayPause;
    std::function<void()> OnStop;
    std::function<void()> OnNext;
    std::function<void()> OnPrevious;
    std::function<void(int64_t offsetMs)> OnSeek; // relative to the current place
    std::function<void(int track, int32_t ms)> OnSetPosition; // ms from the track's start
    std::function<void(double volume)> OnSetVolume; // 0..1
    // For the program, not the player: bring the windows forward, leave.
    std::function<void()> OnRaise;
    std::function<void()> OnQuit;
};

} // namespace quavelin
