#pragma once

#include "platform/PcmOutput.h"
#include "platform/pulse/PcmHistory.h"
#include "platform/pulse/PulseConnection.h"
#include "platform/pulse/SilentSink.h"

#include <chrono>
#include <deque>
#include <optional>
#include <span>
#include <string>

namespace quavelin {

// The CD audio as one playback stream of the sound server, named "Quavelin" with the music
// role, so that the desktop's mixer shows it. A stream lives from the first write after a flush
// to the next flush. When no server answers, or the server goes away during a play, the frames
// go to a silent sink that hears them in real time instead, so that positions, the ends of plays
// and the meters go on; the position carries on from where the server left it. A server that
// comes back is used from a later flush on.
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
    void push();
    [[nodiscard]] uint64_t heardNow(Clock::time_point now);
    [[nodiscard]] uint64_t streamHeard(Clock::time_point now);
    [[nodiscard]] uint64_t heardAt(const pa_timing_info &info, Clock::time_point now);
    void refreshTiming(Clock::time_point now);
    void triggerWhenIdle(uint64_t heard, Clock::time_point now);
    void queryLevel(pa_context *context);

    static void streamStateChanged(pa_stream *stream, void *self);
    static void streamWantsData(pa_stream *stream, size_t bytes, void *self);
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
    std::optional<Timing> m_lastPlaying; // the server's last answer while the stream played
    std::optional<SilentSink> m_tail; // a short play's last frames, held by the sink
    bool m_timingAsked = false; // an update of the stream's timing is on its way
    Clock::time_point m_timingAskedAt;
    SilentSink m_silent;
    PcmHistory m_history;

    uint64_t m_written = 0; // frames since the flush
    uint64_t m_pushed = 0; // of them, frames handed to the server's stream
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
};

} // namespace quavelin
