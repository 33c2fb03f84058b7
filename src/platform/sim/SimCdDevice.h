#pragma once

#include "platform/CdAudioDevice.h"
#include "platform/sim/FakeMainThread.h"
#include "platform/sim/VirtualClock.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quavelin::sim {

struct SimTrack
{
    int32_t start = 0; // absolute ms
    int32_t length = 0; // ms
    bool data = false; // reported like an audio track; only a real device plays it as silence
};

struct SimDisc
{
    static constexpr int32_t kLeadIn = 2000; // where track 1 of a pressed disc normally starts

    std::vector<SimTrack> tracks;
    QString identity; // the device hands out at most its first 15 characters

    // Tracks of these lengths laid back to back from the lead-in. Without an identity, the disc
    // gets a decimal number made from its table of contents, so that different discs differ.
    [[nodiscard]] static SimDisc fromLengths(const std::vector<int32_t> &lengths,
                                             QString identity = {});

    [[nodiscard]] int32_t firstStart() const; // start(1); 0 without tracks
    [[nodiscard]] int32_t leadOut() const; // end of the last track; 0 without tracks
    [[nodiscard]] int32_t length() const { return leadOut() - firstStart(); }
    // The 1-based track that holds `position`: the last one starting at or before it; 0 when
    // the disc has no tracks.
    [[nodiscard]] int trackAt(int32_t position) const;
};

// A scripted CD device on a virtual clock, for tests.
//
// Drives are added by name; each has its own tray, disc and play. Any number of device ids may
// be open on one drive; they share its state. A play runs on the clock: its position moves as
// the clock advances, and it stops by itself at `to`, leaving the position there.
//
// Events are queued on the main thread and call OnNotify / OnDeviceChange (as set when they
// run) only when the test pumps it, never inside the call that caused them:
// - Every play sent with notify notifies exactly once: when it reaches `to`, or when something
//   ends it sooner (a later play or stop, the tray opening, the disc going or becoming not
//   ready), at that moment and before anything the ending command queues itself. A play whose
//   sending id is closed plays on but no longer notifies.
// - A stop with notify notifies as well, so a stop with notify on a play with notify queues two
//   notifications (the ended play's, then the stop's), as the classic device reports the
//   aborted play and the successful stop. setDoor ends a play even when the tray is already
//   where it was sent, and always notifies: the player sends it with notify.
// - A device change is queued by every test control that changes a drive, and by setDoor when
//   the tray moves; after setDoor's own notification.
//
// Modes: Open while the tray is open or no disc is in (an empty closed tray reads Open too);
// NotReady while a disc spins up; otherwise Playing or Stopped. Only a ready disc (tray closed,
// disc in, not spinning up) has a position, tracks, a length and an identity: anything else
// reads 0 (MediaPresent is 1 during a spin-up, as the disc is in). The position of a stopped
// disc stays where the last play stopped; after the disc arrives or the tray closes it is
// start(1). Positions are always ms; setTimeFormatMilliseconds is only recorded.
//
// Test controls that name an unknown drive throw std::invalid_argument.
class SimCdDevice : public CdAudioDevice
{
public:
    SimCdDevice(FakeMainThread &mainThread, VirtualClock &clock);
    ~SimCdDevice() override;
    SimCdDevice(const SimCdDevice &) = delete;
    SimCdDevice &operator=(const SimCdDevice &) = delete;

    // The device, as the player uses it.
    [[nodiscard]] QStringList drives() override;
    // The drive named `target`: the simulated machine has no files, so a test that hands the
    // player a disc image adds a drive of the image's name first.
    [[nodiscard]] QString driveFor(const QString &target) override;
    [[nodiscard]] int open(const QString &drive) override;
    void close(int deviceId, CloseWait wait) override;
    void setTimeFormatMilliseconds(int deviceId) override;
    [[nodiscard]] uint32_t status(int deviceId, CdStatusItem item) override;
    [[nodiscard]] uint32_t trackStatus(int deviceId, CdStatusItem item, int track) override;
    [[nodiscard]] QString mediaIdentity(int deviceId) override;
    void play(int deviceId, int32_t from, int32_t to, Notify notify) override;
    void stop(int deviceId, Notify notify) override;
    void setDoor(int deviceId, Door door) override;

    // The machine, as the test sets it up. A new drive has a closed, empty tray; adding one
    // queues no event.
    void addDrive(const QString &name);
    // Opens on the drive fail from now on (or work again with `fail` false).
    void failOpen(const QString &drive, bool fail = true);
    // The disc goes in and the tray closes; a disc that was in is replaced.
    void insertDisc(const QString &drive, const SimDisc &disc);
    // The tray opens and the disc is taken out of it.
    void removeDisc(const QString &drive);
    // The tray opens with the disc in it, and closing it brings the disc back.
    void openTray(const QString &drive);
    void closeTray(const QString &drive);
    // A disc that spins up: NotReady until set back, then it reads from start(1).
    void setNotReady(const QString &drive, bool notReady);
    // Advances the clock: `sim.advance(1500); mainThread.pump();`.
    void advance(int64_t ms) { m_clock.advance(ms); }

    // What the test may look at.
    // A drive's status as an open id on it would read it, without an id (and not logged).
    [[nodiscard]] uint32_t driveStatus(const QString &drive, CdStatusItem item);
    [[nodiscard]] bool isOpen(int deviceId) const { return m_devices.contains(deviceId); }
    // Whether setTimeFormatMilliseconds was sent to this open id.
    [[nodiscard]] bool timeFormatIsMilliseconds(int deviceId) const;
    // Commands, one line each in the order sent, also those on ids that are not open:
    // "open /dev/sr0" ("open " for an empty name), "close", "close wait", "time format ms",
    // "play 2000 184000" (the numbers as sent) or "play 2000 184000 notify", "stop",
    // "stop notify", "door open", "door closed".
    [[nodiscard]] const QStringList &commandLog() const { return m_commandLog; }
    // Queries, apart from the commands: "drives", "status mode", "status position",
    // "status track", "status media", "status tracks", "status length", "track position 3",
    // "track length 3", "identity", "drive for /tmp/a.cue".
    [[nodiscard]] const QStringList &queryLog() const { return m_queryLog; }
    // Empties both logs.
    void clearCommandLog();

private:
    struct Play
    {
        int32_t from = 0;
        int32_t to = 0;
        int64_t startedAt = 0; // clock time
        bool notify = false;
        int senderId = 0;

        [[nodiscard]] int64_t endsAt() const { return startedAt + (to - from); }
    };
    struct Drive
    {
        QString name;
        bool failsOpen = false;
        bool trayOpen = false;
        bool notReady = false;
        std::optional<SimDisc> disc;
        int32_t position = 0; // while no play runs
        std::optional<Play> play;
    };
    struct Device
    {
        size_t drive = 0; // index into m_drives
        bool timeFormatMs = false;
    };

    [[nodiscard]] Drive *driveOf(int deviceId);
    [[nodiscard]] Drive &driveNamed(const QString &name);
    [[nodiscard]] static bool isReady(const Drive &drive);
    [[nodiscard]] int32_t positionOf(const Drive &drive) const;
    [[nodiscard]] uint32_t statusOf(const Drive &drive, CdStatusItem item) const;

    // Ends the plays that have reached their end by now, the earliest first.
    void settle();
    // Ends the drive's play where it is now, notifying when it was sent with notify.
    void endPlay(Drive &drive);
    void endPlayAt(Drive &drive, int32_t position);
    // Opens or closes the tray; returns whether it moved.
    bool moveTray(Drive &drive, bool open);
    void queueNotify();
    void queueDeviceChange();

    FakeMainThread &m_mainThread;
    VirtualClock &m_clock;
    int m_clockSubscription = 0;
    // Queued events hold a weak reference, so that they do nothing after the device has gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    std::vector<Drive> m_drives;
    std::map<int, Device> m_devices;
    int m_lastId = 0;
    QStringList m_commandLog;
    QStringList m_queryLog;
};

} // namespace quavelin::sim
