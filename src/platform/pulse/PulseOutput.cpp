#include "platform/pulse/PulseOutput.h"

#include "platform/pulse/PulseVolume.h"

#include <algorithm>
#include <utility>

namespace quavelin {

namespace {

using namespace std::chrono_literals;

constexpr const char *kStreamName = "Quavelin";
constexpr pa_sample_spec kFormat {PA_SAMPLE_S16LE, PcmOutput::kRate, PcmOutput::kChannels};
constexpr size_t kFrameBytes = sizeof(int16_t) * PcmOutput::kChannels;

constexpr uint64_t framesIn(std::chrono::milliseconds duration)
{
    return static_cast<uint64_t>(duration.count()) * PcmOutput::kRate / 1000;
}

// The latency the stream asks of the server, and how much it asks for at a time. The sink's
// own part of the latency (what it renders ahead of the speakers, which a flush cannot take
// back, so that it bounds how late a new play, a seek or a loop restart is heard) is what the
// buffer leaves over two requests, halved: 10 ms. The rest is the stream's queue, which a flush
// drops; requests of a second wake this process for the sound about once a second.
constexpr auto kBufferLength = 2020ms;
constexpr auto kRequest = 1000ms;
// How far writes may run ahead of what is heard: the server's buffer, a request more, so that
// the server's requests are answered on the loop's thread from what was written without waiting
// for the writer, and half a second for the writer's round. Together with the history this stays
// well inside the ring.
constexpr uint64_t kAheadFrames = framesIn(kBufferLength + kRequest + 500ms);
static_assert(kAheadFrames + PulseOutput::kHistoryFrames <= PcmHistory::kCapacity);
// How much of the buffer must be filled before playback starts (or starts again after a flush).
constexpr auto kStartAfter = 20ms;
// A stream that holds every frame written, has not heard them all, and has had nothing new for
// this long is told to play what it has: the end of a play may be shorter than kStartAfter.
constexpr auto kIdleBeforeTrigger = 40ms;
// Where the stream stands comes with its own timing updates: every 1.5 s while it plays, and at
// once after a flush, a cork, an underrun or a move. The server is asked itself only when its
// last answer is older than this (a stream that stopped sending updates), and time since an
// answer counts for no more than kMaxExtrapolation.
constexpr auto kTimingStale = 2s;
constexpr pa_usec_t kMaxExtrapolation = 3 * PA_USEC_PER_SEC;
// A stream the server has not set up by then is given up for this play.
constexpr auto kStreamSetupLimit = 1500ms;

uint64_t toFrames(pa_usec_t time)
{
    return time * PcmOutput::kRate / PA_USEC_PER_SEC;
}

uint32_t bytesFor(std::chrono::milliseconds duration)
{
    return static_cast<uint32_t>(
        pa_usec_to_bytes(static_cast<pa_usec_t>(duration.count()) * PA_USEC_PER_MSEC, &kFormat));
}

void release(pa_operation *operation)
{
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

PulseOutput::PulseOutput(std::string server)
    : m_connection(std::move(server))
{
    PulseConnection::Lock lock(m_connection);
    m_connection.onStateChanged = [this](pa_context *context, pa_context_state_t state) {
        contextChanged(context, state);
    };
    // The first connection was made before anyone listened.
    if (pa_context *context = m_connection.readyContext())
        contextChanged(context, PA_CONTEXT_READY);
}

PulseOutput::~PulseOutput()
{
    {
        PulseConnection::Lock lock(m_connection);
        m_connection.onStateChanged = nullptr;
        dropStream();
    }
    // No callback of the loop may reach the members destroyed after this body.
    m_connection.shutdown();
}

void PulseOutput::contextChanged(pa_context *context, pa_context_state_t state)
{
    if (state == PA_CONTEXT_READY) {
        m_levelReads.clear();
        pa_context_set_subscribe_callback(context, &PulseOutput::serverEvent, this);
        release(pa_context_subscribe(
            context,
            pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SINK),
            nullptr, nullptr));
        // A server that came back during a play takes it over once its stream is ready.
        if (m_sink == Sink::Silent && !m_stream && openStream(context))
            m_streamOpened = Clock::now();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        fallBackToSilence();
    }
}

void PulseOutput::flush()
{
    PulseConnection::Lock lock(m_connection);
    m_sink = Sink::None;
    m_written = m_lastHeard = 0;
    m_heardMovedAt = Clock::now();
    m_triggered = false;
    if (m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY) {
        // The server drops what the stream holds and puts the next frames where it stood; where
        // that is, in the stream's own count of bytes, its next answer tells.
        release(pa_stream_flush(m_stream, nullptr, nullptr));
        ++m_flushes;
        startRun(0, std::nullopt);
        askTiming();
    } else {
        startRun(0, 0);
    }
    m_connection.reconnectIfLost();
}

void PulseOutput::rest()
{
    flush();
    PulseConnection::Lock lock(m_connection);
    setCorked(true);
}

size_t PulseOutput::write(const int16_t *samples, size_t frames)
{
    if (frames == 0)
        return 0;
    PulseConnection::Lock lock(m_connection);
    const auto now = Clock::now();
    if (m_sink == Sink::None)
        startSink(now);
    setCorked(false);
    const uint64_t heard = heardNow(now);
    // Frames not yet handed to the server must stay in the ring as well.
    const uint64_t oldest = m_sink == Sink::Server ? std::min(heard, m_pushed) : heard;
    const uint64_t room = kAheadFrames - std::min(kAheadFrames, m_written - oldest);
    const size_t taken = static_cast<size_t>(std::min<uint64_t>(frames, room));
    if (taken == 0)
        return 0;
    if (m_sink == Sink::Silent)
        m_silent.beforeWrite(m_written, now);
    m_history.put(m_written, samples, taken);
    m_written += taken;
    m_lastWrite = now;
    m_triggered = false;
    push();
    return taken;
}

uint64_t PulseOutput::framesHeard()
{
    PulseConnection::Lock lock(m_connection);
    return heardNow(Clock::now());
}

uint64_t PulseOutput::framesPending()
{
    PulseConnection::Lock lock(m_connection);
    return m_written - heardNow(Clock::now());
}

void PulseOutput::copyHeard(std::span<int16_t> stereo)
{
    PulseConnection::Lock lock(m_connection);
    const auto now = Clock::now();
    const size_t frames = std::min(stereo.size() / kChannels, kHistoryFrames);
    const uint64_t heard = heardNow(now);
    // Since the position stopped (the play ended, or the sink ran dry) nothing is heard: that
    // time is silence at the end, not the last frames over again.
    const auto still = std::chrono::duration_cast<std::chrono::microseconds>(now - m_heardMovedAt);
    const size_t silent = std::min<size_t>(
        frames, static_cast<size_t>(std::max<int64_t>(still.count(), 0)) * kRate / 1000000);
    const size_t sounding = frames - silent;
    m_history.copy(static_cast<int64_t>(heard) - static_cast<int64_t>(sounding), sounding,
                   stereo.data());
    std::fill(stereo.begin() + static_cast<std::ptrdiff_t>(sounding * kChannels),
              stereo.begin() + static_cast<std::ptrdiff_t>(frames * kChannels), int16_t(0));
}

uint32_t PulseOutput::cdLevel()
{
    PulseConnection::Lock lock(m_connection);
    return m_level.value_or(kNormalLevel);
}

void PulseOutput::setCdLevel(uint32_t level)
{
    PulseConnection::Lock lock(m_connection);
    pa_channel_map stereo;
    pa_channel_map_init_stereo(&stereo);
    m_level = level;
    m_volume = toCvolume(level, stereo);
    ++m_levelSerial;
    pa_context *context = m_connection.readyContext();
    if (!context || !m_streamIndex)
        return;
    release(pa_context_set_sink_input_volume(context, *m_streamIndex, &m_volume, nullptr, nullptr));
}

PulseOutput::Sink PulseOutput::sink()
{
    PulseConnection::Lock lock(m_connection);
    return m_sink;
}

std::optional<uint32_t> PulseOutput::streamIndex()
{
    PulseConnection::Lock lock(m_connection);
    return m_streamIndex;
}

void PulseOutput::startSink(Clock::time_point now)
{
    if (m_stream) {
        m_sink = Sink::Server;
        return;
    }
    pa_context *context = m_connection.readyContext();
    if (context && openStream(context)) {
        m_sink = Sink::Server;
        m_streamOpened = now;
        return;
    }
    m_connection.reconnectIfLost();
    m_sink = Sink::Silent;
    m_silent.start(m_written, now);
}

bool PulseOutput::openStream(pa_context *context)
{
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
    m_stream = pa_stream_new_with_proplist(context, kStreamName, &kFormat, nullptr, props);
    pa_proplist_free(props);
    if (!m_stream)
        return false;
    m_corked = false;
    m_timingAsks.clear();
    pa_stream_set_state_callback(m_stream, &PulseOutput::streamStateChanged, this);
    pa_stream_set_write_callback(m_stream, &PulseOutput::streamWantsData, this);

    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = bytesFor(kBufferLength);
    attr.prebuf = bytesFor(kStartAfter);
    attr.minreq = bytesFor(kRequest);
    attr.fragsize = static_cast<uint32_t>(-1);
    // The position is worked out from the raw timing (see streamHeard), not libpulse's own
    // interpolation, which runs on while a sink holds back a new stream. The latency asked for
    // is the whole way to the speakers, the sink's part included.
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, m_level ? &m_volume : nullptr,
                                   nullptr)
        < 0) {
        dropStream();
        return false;
    }
    return true;
}

void PulseOutput::dropStream()
{
    m_streamIndex.reset();
    m_tail.reset();
    m_lastPlaying.reset();
    m_timingAsks.clear();
    if (!m_stream)
        return;
    pa_stream *stream = std::exchange(m_stream, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    if (pa_stream_get_state(stream) == PA_STREAM_CREATING) {
        // The server is still making it and it cannot be disconnected before it exists there:
        // it is ended as soon as it does, so that it never lives on unseen.
        pa_stream_set_state_callback(
            stream,
            [](pa_stream *abandoned, void *) {
                const pa_stream_state_t state = pa_stream_get_state(abandoned);
                if (state == PA_STREAM_READY) {
                    pa_stream_disconnect(abandoned);
                } else if (!PA_STREAM_IS_GOOD(state)) {
                    pa_stream_set_state_callback(abandoned, nullptr, nullptr);
                    pa_stream_unref(abandoned);
                }
            },
            nullptr);
        return;
    }
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

void PulseOutput::fallBackToSilence()
{
    dropStream();
    if (m_sink != Sink::Server)
        return;
    m_sink = Sink::Silent;
    // What the server was last heard to play is where the silent sink goes on.
    m_silent.start(m_lastHeard, Clock::now());
}

void PulseOutput::takeServer(Clock::time_point now)
{
    // The new stream starts with the frame the silent sink would hear next.
    const uint64_t heard = heardNow(now);
    m_sink = Sink::Server;
    startRun(heard, 0);
    m_triggered = false;
    push();
}

void PulseOutput::startRun(uint64_t from, std::optional<int64_t> base)
{
    m_from = m_pushed = from;
    m_base = base.value_or(0);
    m_baseKnown = base.has_value();
    m_tail.reset();
    m_lastPlaying.reset();
}

void PulseOutput::askTiming()
{
    pa_operation *update =
        pa_stream_update_timing_info(m_stream, &PulseOutput::timingAnswered, this);
    if (!update)
        return;
    m_timingAsks.push_back(m_flushes);
    pa_operation_unref(update);
}

void PulseOutput::setCorked(bool corked)
{
    if (corked == m_corked || !m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    m_corked = corked;
    release(pa_stream_cork(m_stream, corked ? 1 : 0, nullptr, nullptr));
}

void PulseOutput::push()
{
    if (m_sink != Sink::Server || !m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    const size_t writable = pa_stream_writable_size(m_stream);
    if (writable == static_cast<size_t>(-1))
        return;
    uint64_t frames = std::min<uint64_t>(writable / kFrameBytes, m_written - m_pushed);
    while (frames > 0) {
        const auto run = m_history.run(m_pushed, static_cast<size_t>(frames));
        if (pa_stream_write(m_stream, run.data(), run.size_bytes(), nullptr, 0, PA_SEEK_RELATIVE)
            < 0)
            return;
        const size_t done = run.size() / kChannels;
        if (m_pushed == m_from)
            m_firstPushAt = Clock::now();
        m_pushed += done;
        frames -= done;
    }
}

uint64_t PulseOutput::heardNow(Clock::time_point now)
{
    uint64_t heard = m_lastHeard;
    uint64_t limit = m_written;
    if (m_sink == Sink::Server) {
        heard = streamHeard(now);
        limit = m_pushed;
    }
    // A stream may have been given up just now.
    if (m_sink == Sink::Silent) {
        heard = m_silent.heard(m_written, now);
        limit = m_written;
        lookForServer(now);
    }
    heard = std::clamp(heard, m_lastHeard, std::max(limit, m_lastHeard));
    if (heard != m_lastHeard)
        m_heardMovedAt = now;
    m_lastHeard = heard;
    return heard;
}

uint64_t PulseOutput::streamHeard(Clock::time_point now)
{
    if (!m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY) {
        if (now - m_streamOpened > kStreamSetupLimit)
            fallBackToSilence();
        return m_lastHeard;
    }
    refreshTiming(now);
    const pa_timing_info *info = pa_stream_get_timing_info(m_stream);
    if (!m_baseKnown || !info || info->read_index_corrupt)
        return m_lastHeard;
    // Whatever the server says, nothing plays faster than real time since it had the first frame.
    const auto sinceFirst =
        std::chrono::duration_cast<std::chrono::microseconds>(now - m_firstPushAt).count();
    const uint64_t realTime = m_pushed == m_from
        ? m_from
        : m_from + toFrames(static_cast<pa_usec_t>(std::max<int64_t>(sinceFirst, 0)));
    const uint64_t heard = std::min(heardAt(*info, now), realTime);
    triggerWhenIdle(heard, now);
    return heard;
}

uint64_t PulseOutput::heardAt(const pa_timing_info &info, Clock::time_point now)
{
    // What the sink has taken from the stream since the run began, less what it holds ahead of
    // the speakers, as of the server's answer. A sink that renders far ahead may take a new
    // stream late, and after a flush still holds the frames of the play before: nothing counts
    // as heard until those are out.
    const pa_usec_t taken = pa_bytes_to_usec(
        static_cast<uint64_t>(std::max<int64_t>(info.read_index - m_base, 0)), &kFormat);
    const pa_usec_t out = taken + info.transport_usec;
    const pa_usec_t answered = out - std::min(out, info.sink_usec);
    const bool drained = info.read_index >= info.write_index;
    if (info.playing)
        m_lastPlaying = Timing {answered, info.timestamp};
    else if (!drained)
        m_lastPlaying.reset(); // waiting for data, after an underrun
    if (!drained) {
        m_tail.reset();
        const pa_usec_t since = info.playing ? pa_timeval_age(&info.timestamp) : 0;
        return m_from + toFrames(answered + std::min<pa_usec_t>(since, kMaxExtrapolation));
    }
    // The sink has taken every frame: what it holds plays out in real time, but its latency
    // no longer tells how much of that is left (it may stay well above zero). The last answer
    // from while the stream played goes on counting; a play too short to have given one plays
    // out from the position of that moment, as a silent sink would.
    if (m_lastPlaying)
        return m_from
            + toFrames(
                   m_lastPlaying->time
                   + std::min<pa_usec_t>(pa_timeval_age(&m_lastPlaying->at), kMaxExtrapolation));
    if (!m_tail) {
        m_tail.emplace();
        m_tail->start(std::max(m_from + toFrames(answered), m_lastHeard), now);
    }
    return m_tail->heard(m_pushed, now);
}

void PulseOutput::refreshTiming(Clock::time_point now)
{
    if (!m_timingAsks.empty() || now - m_timingAskedAt < kTimingStale)
        return;
    const pa_timing_info *info = pa_stream_get_timing_info(m_stream);
    const auto stale = static_cast<pa_usec_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(kTimingStale).count());
    if (info && pa_timeval_age(&info->timestamp) < stale)
        return;
    m_timingAskedAt = now;
    askTiming();
}

void PulseOutput::lookForServer(Clock::time_point now)
{
    if (m_stream) {
        // A stream that the server has not set up by now is given up, and asked for again.
        if (pa_stream_get_state(m_stream) != PA_STREAM_READY
            && now - m_streamOpened > kStreamSetupLimit)
            dropStream();
        return;
    }
    m_connection.reconnectIfLost();
    if (pa_context *context = m_connection.readyContext(); context && openStream(context))
        m_streamOpened = now;
}

void PulseOutput::triggerWhenIdle(uint64_t heard, Clock::time_point now)
{
    if (m_triggered || m_pushed < m_written || heard >= m_written
        || now - m_lastWrite < kIdleBeforeTrigger)
        return;
    m_triggered = true;
    release(pa_stream_trigger(m_stream, nullptr, nullptr));
}

void PulseOutput::queryLevel(pa_context *context)
{
    if (!m_streamIndex)
        return;
    pa_operation *read =
        pa_context_get_sink_input_info(context, *m_streamIndex, &PulseOutput::levelRead, this);
    if (!read)
        return;
    m_levelReads.push_back(m_levelSerial);
    pa_operation_unref(read);
}

void PulseOutput::streamStateChanged(pa_stream *stream, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
        output->m_streamIndex = pa_stream_get_index(stream);
        // A stream that started without a level of ours got the server's: read it.
        if (!output->m_level)
            output->queryLevel(pa_stream_get_context(stream));
        if (output->m_sink == Sink::Silent)
            output->takeServer(Clock::now());
        else
            output->push();
    } else if (!PA_STREAM_IS_GOOD(state)) {
        output->fallBackToSilence();
    }
}

void PulseOutput::streamWantsData(pa_stream *, size_t, void *self)
{
    static_cast<PulseOutput *>(self)->push();
}

void PulseOutput::timingAnswered(pa_stream *stream, int success, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    if (stream != output->m_stream || output->m_timingAsks.empty())
        return;
    const uint64_t askedAt = output->m_timingAsks.front();
    output->m_timingAsks.pop_front();
    if (output->m_baseKnown || askedAt != output->m_flushes || !success)
        return;
    // Asked after the flush: the server's write index is where the run began, plus what was
    // written since (libpulse counts in the writes its answer has not seen yet).
    const pa_timing_info *info = pa_stream_get_timing_info(stream);
    if (!info || info->write_index_corrupt)
        return;
    output->m_base =
        info->write_index - static_cast<int64_t>((output->m_pushed - output->m_from) * kFrameBytes);
    output->m_baseKnown = true;
}

void PulseOutput::serverEvent(pa_context *context, pa_subscription_event_type_t type,
                              uint32_t index, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    const bool sinkInput =
        (type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SINK_INPUT;
    const bool changed = (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_CHANGE;
    if (sinkInput && changed && output->m_streamIndex == index)
        output->queryLevel(context);
    const bool sink = (type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SINK;
    if (sink && changed)
        output->tellOutsideVolumeChange();
}

void PulseOutput::setOnOutsideVolumeChange(std::function<void()> listener)
{
    PulseConnection::Lock lock(m_connection);
    m_onOutsideVolumeChange = std::move(listener);
}

void PulseOutput::tellOutsideVolumeChange() const
{
    if (m_onOutsideVolumeChange)
        m_onOutsideVolumeChange();
}

void PulseOutput::levelRead(pa_context *, const pa_sink_input_info *info, int eol, void *self)
{
    auto *output = static_cast<PulseOutput *>(self);
    if (output->m_levelReads.empty())
        return;
    if (eol != 0) {
        output->m_levelReads.pop_front();
        return;
    }
    if (info && info->index == output->m_streamIndex
        && output->m_levelReads.front() == output->m_levelSerial) {
        const uint32_t level = fromCvolume(info->volume, info->channel_map);
        const bool moved = output->m_level != level;
        output->m_level = level;
        // Kept as it is, so that the next stream gets exactly what the mixer set.
        output->m_volume = info->volume;
        if (moved)
            output->tellOutsideVolumeChange();
    }
}

} // namespace quavelin
