#pragma once

#include "platform/PcmOutput.h"
#include "platform/cdio/PcmRing.h"
#include "platform/cdio/ReadBackoff.h"
#include "platform/cdio/SectorSource.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace quavelin::cdio {

// What one play reads: the frames [first, end) of a disc, absolute.
struct PlayRequest
{
    int32_t first = 0;
    int32_t end = 0;
    // Frames that play as silence without being read, as [begin, end) ranges in order: the
    // data tracks, whose sectors are not sound.
    std::vector<std::pair<int32_t, int32_t>> silent;
    // Opens the read layer; runs on the play's reader thread.
    SectorSourceFactory openSource;
};

// Digital playback into a PcmOutput. One play at a time: a reader thread per play fills a ring
// of three seconds from the disc, and once it is full reads on in blocks of two seconds; the
// engine's own thread streams the ring into the output in rounds timed by what the output holds
// (about one a second into the sound server) and sees the play end once its last frame has been
// heard.
//
// start(), stop() and progress() are for one controlling thread (the main thread); none of them
// waits for a read. A reader that is inside a slow read when its play is replaced finishes that
// read on its own and then ends; what it read is never heard.
class PlaybackEngine
{
public:
    static constexpr size_t kRingFrames = 3 * PcmOutput::kRate;

    // `onFinished` is called on the engine's thread when a play has been heard to its end (or
    // to where its reading gave up); the controller then looks at progress().
    PlaybackEngine(PcmOutput &output, std::function<void()> onFinished,
                   ReadBackoff::Limits limits = {});
    ~PlaybackEngine();
    PlaybackEngine(const PlaybackEngine &) = delete;
    PlaybackEngine &operator=(const PlaybackEngine &) = delete;

    // Starts a play, replacing the one that runs; the output drops what it had queued. Returns
    // the play's serial number (above 0).
    uint64_t start(PlayRequest request);
    // Ends the play that runs; the output falls silent at once.
    void stop();

    struct Progress
    {
        bool running = false; // the play is the current one and has not finished
        uint64_t framesHeard = 0; // stereo frames, from its first frame
        bool gaveUp = false; // its reading gave up: it ended before its end
    };
    // The play with this serial, as far as it has been heard.
    [[nodiscard]] Progress progress(uint64_t serial) const;

    // Any thread: waits until no reader thread is left, for at most `timeout`. True when none
    // is left. A drive's tray is moved only after this, so that no read holds the drive.
    [[nodiscard]] bool waitForReaders(std::chrono::milliseconds timeout);

    // Bytes the engine holds for a play besides its threads: the ring and the read buffer.
    [[nodiscard]] static size_t bytesPerPlay();

private:
    struct Session;

    void readerMain(Session &session);
    // Puts frames (null: silence) into the play's ring, waiting for room; false when the play
    // was cancelled meanwhile.
    bool pushFrames(Session &session, const int16_t *samples, size_t frames);
    void streamerMain();
    // Moves what the ring holds into the output; returns whether the play has been heard to
    // its end.
    bool feed(Session &session);
    // How long the engine's thread may wait before its next round.
    [[nodiscard]] std::chrono::microseconds nextRound(Session &session);
    void retire(std::shared_ptr<Session> session);
    void reapReaders();

    PcmOutput &m_output;
    const std::function<void()> m_onFinished;
    const ReadBackoff::Limits m_limits;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed; // the current play changed, or the engine is ending
    std::condition_variable m_readerEnded;
    std::shared_ptr<Session> m_current; // guarded by m_mutex
    std::vector<std::shared_ptr<Session>> m_retired; // readers still running; m_mutex
    uint64_t m_lastSerial = 0;
    bool m_quit = false;
    std::thread m_streamer;
};

} // namespace quavelin::cdio
