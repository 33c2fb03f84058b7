#pragma once

#include "platform/PcmOutput.h"
#include "platform/pulse/PcmHistory.h"
#include "platform/pulse/PulseConnection.h"
#include "platform/pulse/SilentSink.h"

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace quavelin {

// The CD audio as one playback stream of the sound server, named "Quavelin" with the music
// role, so that the desktop's mixer shows it. The stream is opened by the first write and serves
// every play after it: a flush drops what it holds and the next frames follow at once, and
// rest() corks it. At most one stream of the output exists on the server at any time. When no
// server answers, or the server goes away during a play, the frames go to a silent sink that
// hears them in real time instead, so that positions, the ends of plays and the meters go on;
// the position carries on from where the server left it. A server that comes back is taken as
// soon as it answers, in the middle of a play too.
class PulseOutput : public PcmOutput
{
public:
    enum class Sink { None, Server, Silent };

    // How far back copyHeard reaches.
    static constexpr size_t kHistoryFrames = kRate;
    // The level of a stream nobody has set: the server's normal volume on both channels.
    static constexpr uint32_t kNormalLevel = 0xffffffff;

    // `server` as libpulse takes it ("unix:/path/native"); empty for the desktop's server.
    // Waits at most PulseConnection::kConnectWait for it.
    explicit PulseOutput(std::string server = {});
    ~PulseOutput() override;
    PulseOutput(const PulseOutput &) = delete;
    PulseOutput &operator=(const PulseOutput &) = delete;

    void flush() override;
    void rest() override;
    size_t write(const int16_t *samples, size_t frames) override;
    [[nodiscard]] uint64_t framesHeard() override;
    [[nodiscard]] uint64_t framesPending() override;

    // Any thread: fills `stereo` with the frames heard during the time it lasts, up to now, at
    // most kHistoryFrames of them: the frames that end at what is heard now, with silence for
    // frames from before the flush and for the time since the position last moved.
    void copyHeard(std::span<int16_t> stereo);

    // The CD stream's volume, right << 16 | left, 0..65535 each (65535 is the server's normal
    // volume). Kept while no stream exists and given to each new stream; a change made in the
    // desktop's mixer is read back. Any thread; never waits for the server.
    [[nodiscard]] uint32_t cdLevel();
    void setCdLevel(uint32_t level);
    // Called on the loop's thread, under its lock, when the CD stream's level was changed from
    // outside the player or a sink changed (its volume may be among what changed). Any thread;
    // empty to stop.
    void setOnOutsideVolumeChange(std::function<void()> listener);

    // Where the frames written since the last flush go (None: nothing written yet).
    [[nodiscard]] Sink sink();
    // The server's number of the playback stream (its sink input) while it is connected.
    [[nodiscard]] std::optional<uint32_t> streamIndex();

    [[nodiscard]] PulseConnection &connection() { return m_connection; }

private:
    using Clock = SilentSink::Clock;

    // Everything below runs with the connection's lock held.
    void contextChanged(pa_context *context, pa_context_state_t state);
    void startSink(Clock::time_point now);
    [[nodiscard]] bool openStream(pa_context *context);
    void dropStream();
    void fallBackToSilence();
    void takeServer(Clock::time_point now);
    void startRun(uint64_t from, std::optional<int64_t> base);
    void askTiming();
    void setCorked(bool corked);
    void push();
    [[nodiscard]] uint64_t heardNow(Clock::time_point now);
    [[nodiscard]] uint64_t streamHeard(Clock::time_point now);
    [[nodiscard]] uint64_t heardAt(const pa_timing_info &info, Clock::time_point now);
    void refreshTiming(Clock::time_point now);
    void lookForServer(Clock::time_point now);
    void triggerWhenIdle(uint64_t heard, Clock::time_point now);
    void queryLevel(pa_context *context);

    static void streamStateChanged(pa_stream *stream, void *self);
    static void streamWantsData(pa_stream *stream, size_t bytes, void *self);
    static void timingAnswered(pa_stream *stream, int success, void *self);
    static void serverEvent(pa_context *context, pa_subscription_event_type_t type, uint32_t index,
                            void *self);
    static void levelRead(pa_context *context, const pa_sink_input_info *info, int eol, void *self);

    PulseConnection m_connection;

    Sink m_sink = Sink::None;
    pa_stream *m_stream = nullptr;
    std::optional<uint32_t> m_streamIndex;
    Clock::time_point m_streamOpened;
    struct Timing
    {
        pa_usec_t time; // of the frame heard at `at`, from the stream's start
        timeval at;
    };
    // The stream's frames since the flush start at frame m_from, at byte m_base of the stream's
    // own count; after a flush that count is known once the server has answered.
    uint64_t m_from = 0;
    int64_t m_base = 0;
    bool m_baseKnown = true;
    bool m_corked = false;
    std::optional<Timing> m_lastPlaying; // the server's last answer while the stream played
    std::optional<SilentSink> m_tail; // a short play's last frames, held by the sink
    uint64_t m_flushes = 0; // counts flushes of the stream
    // One entry per update of the stream's timing on its way: m_flushes when it was asked.
    std::deque<uint64_t> m_timingAsks;
    Clock::time_point m_timingAskedAt;
    SilentSink m_silent;
    PcmHistory m_history;

    uint64_t m_written = 0; // frames since the flush
    uint64_t m_pushed = 0; // of them, frames handed to the server's stream (from m_from on)
    Clock::time_point m_firstPushAt; // when the stream was given its first frame
    uint64_t m_lastHeard = 0; // what framesHeard said last: it never goes back
    Clock::time_point m_heardMovedAt; // when m_lastHeard last changed
    Clock::time_point m_lastWrite;
    bool m_triggered = false; // the idle stream was told to start without its full buffer

    std::optional<uint32_t> m_level; // the CD stream's level, once set or read
    pa_cvolume m_volume {}; // the same as the server's volume of a stereo stream
    uint64_t m_levelSerial = 0; // counts local level changes
    // One entry per level read on its way, the value of m_levelSerial when it was asked: a
    // reply asked for before a local change is stale.
    std::deque<uint64_t> m_levelReads;
    std::function<void()> m_onOutsideVolumeChange;
    void tellOutsideVolumeChange() const;
};

} // namespace quavelin
