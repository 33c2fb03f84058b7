#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace quavelin {

// Modes reported by the device's mode status; the numbers are those of the classic CD audio
// command set, so that stored or logged values keep their meaning.
enum class CdMode : uint32_t {
    NotReady = 524,
    Stopped = 525,
    Playing = 526,
    Recording = 527,
    Seeking = 528,
    Paused = 529,
    Open = 530,
};

enum class CdStatusItem {
    Mode, // a CdMode
    Position, // absolute position in ms of what is heard now
    CurrentTrack, // 1-based
    MediaPresent, // nonzero when a disc is in
    NumberOfTracks, // N
    Length, // without a track: the disc length (lead-out - start(1)); with a track: its length
};

enum class Notify { No, Yes };
enum class CloseWait { No, Yes };
enum class Door { Open, Closed };

// The CD audio device: the drives of the machine and one command set on an opened drive.
//
// Positions and lengths are signed 32-bit counts of milliseconds on the absolute scale of the
// disc: frame f is at f * 1000 / 75 ms, so track 1 normally starts at 2000 ms.
//
// All calls are made on the main thread. Device ids are above 0; a call on an id that is not
// open does nothing and a status query on it returns 0. Events (end of a play, a disc change)
// are delivered through the callbacks below, always on the main thread and always queued: never
// from inside the call that caused them.
class CdAudioDevice
{
public:
    virtual ~CdAudioDevice() = default;

    // The CD drives, in the order the player lists them (real drives first, then disc images).
    [[nodiscard]] virtual QStringList drives() = 0;

    // The name in drives() of the drive that `target` is: a drive's name or device path, or a
    // disc image file anywhere, which becomes a drive of its own (listed last) the first time it
    // is named. Empty when `target` is neither.
    [[nodiscard]] virtual QString driveFor(const QString &target) = 0;

    // Opens the device on a drive (a name from drives(), or empty for "any"). Returns the new
    // device id, or 0 when the open failed.
    [[nodiscard]] virtual int open(const QString &drive) = 0;
    // Closing does not stop a disc that is playing; a play sent on this id then no longer
    // notifies.
    virtual void close(int deviceId, CloseWait wait) = 0;
    // Positions and lengths in ms from now on; sent after each successful open.
    virtual void setTimeFormatMilliseconds(int deviceId) = 0;

    [[nodiscard]] virtual uint32_t status(int deviceId, CdStatusItem item) = 0;
    // Start (CdStatusItem::Position) or length (CdStatusItem::Length) of track n, 1-based.
    [[nodiscard]] virtual uint32_t trackStatus(int deviceId, CdStatusItem item, int track) = 0;
    // The disc's identity text (at most 15 characters); empty without a disc.
    [[nodiscard]] virtual QString mediaIdentity(int deviceId) = 0;

    // Plays from `from` and stops by itself at `to`; the mode reads Playing at once. With
    // Notify::Yes, OnNotify comes once: when this play ends, or when something ends it sooner
    // (a later play or stop, the tray opening, the disc going). Positions outside the disc are
    // taken to its nearest end; a range that is then empty has ended at once.
    virtual void play(int deviceId, int32_t from, int32_t to, Notify notify) = 0;
    // Playing ends at once. With Notify::Yes, OnNotify comes as well.
    virtual void stop(int deviceId, Notify notify) = 0;
    // Opens or closes the tray (with notify).
    virtual void setDoor(int deviceId, Door door) = 0;

    // The end of a play sent with notify, or of a play or stop that replaced it.
    std::function<void()> OnNotify;
    // A disc came or went, or a tray moved.
    std::function<void()> OnDeviceChange;
};

} // namespace quavelin
