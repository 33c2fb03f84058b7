#pragma once

#include "platform/CdAudioDevice.h"
#include "platform/MainThread.h"
#include "platform/PcmOutput.h"
#include "platform/cdio/DiscToc.h"
#include "platform/cdio/PlaybackEngine.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace quavelin {

namespace cdio {
class MediaWatcher;
}

// The disc images in the `Discs` folders of the data folders (*.cue, *.toc, *.nrg), as full
// paths, by file name; of two files with one name, the one in the earlier folder wins.
[[nodiscard]] QStringList findDiscImages(const QStringList &dataFolders);

// The CD audio device over libcdio: the machine's CD drives, then the disc images of the data
// folders, with digital playback into a PcmOutput.
//
// Drives are named by their device path ("/dev/sr0") and images by their file name
// ("Demo.cue"). The list is made once, when the device is made.
//
// - An image drive has an emulated tray: opening it takes the disc out (mode Open, no media),
//   closing it puts the disc back and reads the image again. An image that cannot be read
//   (a garbage cue, a missing bin) is a disc that is in but not ready.
// - A machine drive is looked at on a thread of its own (see MediaWatcher); until the first
//   look it reads NotReady. Its tray moves on that thread after the play there has stopped.
// - One play runs at a time, whatever the drive, since there is one output: a play on one
//   drive ends the play on another. The position is what is heard now. A play ends by itself
//   once its last frame has been heard; a play whose reading gives up ends the same way, as if
//   it had reached its end. Data tracks play as silence.
// - Notifications and device changes follow the command set's rules exactly as the simulated
//   device does: every play sent with notify notifies once (its end, or whatever ends it
//   first), a stop with notify and every setDoor notify as well, a closed id's play plays on
//   silently. All events are queued on the main thread.
//
// All calls on the main thread, like the interface; nothing here waits for a disc.
class CdioDevice : public CdAudioDevice
{
public:
    struct Options
    {
        // The machine's drives, as device paths: by default the ones libcdio lists. Tests give
        // their own (or none), so that a drive in the machine never changes what they see.
        std::optional<QStringList> machineDrives;
        // Wraps the read layer of every play, on the play's reader thread: tests make reads
        // fail. Null: the reads as they are.
        std::function<std::unique_ptr<cdio::SectorSource>(std::unique_ptr<cdio::SectorSource>)>
            wrapSource;
        cdio::ReadBackoff::Limits readLimits;
    };

    CdioDevice(MainThread &mainThread, PcmOutput &output, const QStringList &dataFolders);
    CdioDevice(MainThread &mainThread, PcmOutput &output, const QStringList &dataFolders,
               Options options);
    ~CdioDevice() override;
    CdioDevice(const CdioDevice &) = delete;
    CdioDevice &operator=(const CdioDevice &) = delete;

    [[nodiscard]] QStringList drives() override;
    // An image file that is not in a Discs folder becomes a drive named by its file name, or
    // by its whole path when another drive has that name already.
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

    // For a program that keeps playing after its windows have gone: whether a play runs now,
    // on any drive, whoever sent it and whether or not its id is still open.
    [[nodiscard]] bool isPlaying();
    // Every end of a play, for whatever reason (its end, a stop, a play that replaces it, the
    // tray, the disc going, reading that gave up), with or without notify and after its id has
    // closed; queued on the main thread after the notification, if any.
    std::function<void()> OnPlayEnded;

private:
    struct Drive
    {
        QString name;
        std::string path; // the device, or the image file
        bool image = false;
        bool trayOpen = false; // images only: the emulated tray
        bool known = false; // the disc state below has been read (images: lazily)
        cdio::DiscState disc;
        int32_t position = 0; // ms, while no play runs here
    };
    struct Play
    {
        size_t drive = 0;
        int32_t from = 0; // ms, as clamped
        int32_t to = 0;
        int32_t firstFrame = 0;
        bool notify = false;
        int senderId = 0;
        uint64_t serial = 0;
    };

    [[nodiscard]] Drive *driveOf(int deviceId);
    [[nodiscard]] const cdio::DiscState &discOf(Drive &drive);
    [[nodiscard]] cdio::DiscState::Kind kindOf(Drive &drive);
    [[nodiscard]] const cdio::DiscToc *readyToc(Drive &drive);
    [[nodiscard]] uint32_t modeOf(Drive &drive);
    [[nodiscard]] int32_t positionOf(Drive &drive);
    [[nodiscard]] bool playsOn(const Drive &drive) const;
    [[nodiscard]] cdio::PlayRequest requestFor(const Drive &drive, const cdio::DiscToc &toc,
                                               int32_t firstFrame, int32_t endFrame) const;

    // Ends the plays that have been heard to their end, and takes the watcher's news.
    void settle();
    void takeMachineDriveStates();
    // Ends the play where it is heard now (or at `to` when it has finished).
    void endPlay();
    void endPlayAt(int32_t position);
    void endPlayOn(const Drive &drive);
    void moveImageTray(Drive &drive, bool open);
    void queueNotify();
    void queueDeviceChange();
    void queuePlayEnded();

    MainThread &m_mainThread;
    PcmOutput &m_output;
    Options m_options;
    // Queued events hold a weak reference, so that they do nothing after the device has gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    std::vector<Drive> m_drives;
    size_t m_machineDriveCount = 0; // they come first
    std::map<int, size_t> m_devices; // open id -> drive
    int m_lastId = 0;
    std::optional<Play> m_play;
    uint64_t m_changesTaken = 0; // of the watcher's

    // Destroyed in reverse: the watcher and the engine stop raising the waker before it goes.
    std::unique_ptr<MainThreadWaker> m_waker;
    std::unique_ptr<cdio::PlaybackEngine> m_engine;
    std::unique_ptr<cdio::MediaWatcher> m_watcher;
};

} // namespace quavelin
