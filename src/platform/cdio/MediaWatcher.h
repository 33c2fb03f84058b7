#pragma once

#include "platform/CdAudioDevice.h"
#include "platform/cdio/DiscToc.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quavelin::cdio {

// Watches the machine's CD drives on a thread of its own: it looks at every drive when udev
// reports a change on a block device sr*, and once a second in any case (udev may not reach
// the process, and not every drive reports). Each look uses a fresh handle, since libcdio keeps
// the table of contents of a handle it has read once. The trays move on the same thread, so
// that a slow drive never holds up the caller.
class MediaWatcher
{
public:
    // `onChange` runs on the watcher's thread after the state of a drive changed. `beforeTrayMove`
    // runs there before a tray moves, and returns once nothing reads the drive any more.
    MediaWatcher(std::vector<std::string> devicePaths, std::function<void()> onChange,
                 std::function<void()> beforeTrayMove);
    ~MediaWatcher();
    MediaWatcher(const MediaWatcher &) = delete;
    MediaWatcher &operator=(const MediaWatcher &) = delete;

    // Any thread: what the last look at drive i saw; nothing before the first look.
    [[nodiscard]] std::optional<DiscState> state(size_t drive) const;
    // Any thread: how many times a state has changed so far; a caller that has taken the states
    // after it read this number has seen them all up to it.
    [[nodiscard]] uint64_t changes() const { return m_changes.load(std::memory_order_acquire); }
    // Any thread: opens or closes the tray of drive i (when it is not there already), then looks.
    void moveTray(size_t drive, Door door);

private:
    void run();
    void lookAtDrives();
    void serveTrayMoves();
    void wake();

    const std::vector<std::string> m_devicePaths;
    const std::function<void()> m_onChange;
    const std::function<void()> m_beforeTrayMove;
    int m_wakeFd = -1;

    mutable std::mutex m_mutex;
    std::vector<std::optional<DiscState>> m_states;
    std::vector<bool> m_doubted; // the last look found a ready disc not ready
    std::deque<std::pair<size_t, Door>> m_trayMoves;
    bool m_quit = false;
    std::atomic<uint64_t> m_changes = 0;

    std::thread m_thread;
};

// One look at a drive through a fresh handle.
[[nodiscard]] DiscState probeDrive(const std::string &devicePath);

// Whether a udev block device of this name is a CD drive.
[[nodiscard]] bool isCdDriveName(const char *sysname);

} // namespace quavelin::cdio
