// A private sound server with a null sink, and a recorder of its monitor that tells when each
// recorded frame is heard, for the benchmarks that time the CD stream on a real server.
//
// The monitor is read by a record stream of 10 ms fragments; the server's timing for it (the
// sink's latency taken off) tells which recorded frame is heard at each moment. That record
// stream keeps the null sink at a short latency, as a sound card's period would; with nobody
// listening, a null sink renders two seconds ahead.
#pragma once

#include "platform/pulse/PulseOutput.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <pulse/pulseaudio.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using quavelin::PcmOutput;
using quavelin::PulseOutput;

constexpr const char *kSink = "quavelin_bench";

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double framesToMs(double frames)
{
    return frames * 1000.0 / PcmOutput::kRate;
}

// pulseaudio as a child process in a fresh runtime folder.
class PrivateServer
{
public:
    PrivateServer()
    {
        char pattern[] = "/tmp/quavelin-bench-XXXXXX";
        m_folder = mkdtemp(pattern);
        setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
        setenv("PULSE_RUNTIME_PATH", m_folder.c_str(), 1);
        const std::string socket = "socket=" + m_folder + "/native";
        std::string protocol = "--load=module-native-protocol-unix " + socket + " auth-anonymous=1";
        std::string sink =
            std::string("--load=module-null-sink sink_name=") + kSink + " rate=44100";
        std::vector<std::string> args = {"pulseaudio",
                                         "-n",
                                         "--daemonize=no",
                                         "--exit-idle-time=-1",
                                         "--disable-shm=yes",
                                         "--log-target=file:" + m_folder + "/log",
                                         protocol,
                                         sink};
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, "pulseaudio", nullptr, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        m_server = "unix:" + m_folder + "/native";
        for (int i = 0; i < 500 && !std::filesystem::exists(m_folder + "/native"); ++i)
            std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(100ms);
    }
    ~PrivateServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        std::filesystem::remove_all(m_folder);
    }
    [[nodiscard]] const std::string &server() const { return m_server; }

private:
    std::string m_folder;
    std::string m_server;
    pid_t m_pid = -1;
};

// Records the null sink's monitor and tells which recorded frame is heard when.
class MonitorClock
{
public:
    struct Snapshot
    {
        double frame; // the recorded frame heard at `at`
        Clock::time_point at;
    };

    // `shortLatency`: the record stream asks for 10 ms fragments and so keeps the sink at a
    // short latency, as a sound card's period would. Without it, the stream takes what the sink
    // gives and the sink's latency is what its playback streams ask for.
    explicit MonitorClock(const std::string &server, bool shortLatency = true)
    {
        m_mainloop = pa_threaded_mainloop_new();
        pa_threaded_mainloop_start(m_mainloop);
        pa_threaded_mainloop_lock(m_mainloop);
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_mainloop), "quavelin-bench");
        pa_context_set_state_callback(m_context, &MonitorClock::signal, this);
        pa_context_connect(m_context, server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr);
        while (PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))
               && pa_context_get_state(m_context) != PA_CONTEXT_READY)
            pa_threaded_mainloop_wait(m_mainloop);
        const pa_sample_spec format {PA_SAMPLE_S16LE, PcmOutput::kRate, PcmOutput::kChannels};
        m_stream = pa_stream_new(m_context, "monitor", &format, nullptr);
        pa_stream_set_read_callback(m_stream, &MonitorClock::readable, this);
        pa_stream_set_state_callback(m_stream, &MonitorClock::streamSignal, this);
        pa_buffer_attr attr {};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.fragsize = shortLatency
            ? static_cast<uint32_t>(pa_usec_to_bytes(10 * PA_USEC_PER_MSEC, &format))
            : static_cast<uint32_t>(-1);
        const std::string source = std::string(kSink) + ".monitor";
        pa_stream_connect_record(m_stream, source.c_str(), &attr,
                                 shortLatency ? PA_STREAM_ADJUST_LATENCY : PA_STREAM_NOFLAGS);
        while (pa_stream_get_state(m_stream) == PA_STREAM_CREATING)
            pa_threaded_mainloop_wait(m_mainloop);
        pa_threaded_mainloop_unlock(m_mainloop);
        // An idle null sink gives its monitor two seconds at a time, until it has gone over to
        // this stream's short fragments.
        while (recorded() < PcmOutput::kRate / 5)
            std::this_thread::sleep_for(10ms);
        const uint64_t settled = recorded();
        while (recorded() < settled + PcmOutput::kRate / 5)
            std::this_thread::sleep_for(10ms);
    }

    ~MonitorClock()
    {
        pa_threaded_mainloop_lock(m_mainloop);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        pa_threaded_mainloop_unlock(m_mainloop);
        pa_threaded_mainloop_stop(m_mainloop);
        pa_threaded_mainloop_free(m_mainloop);
    }

    // Asks the server and waits for its answer.
    Snapshot snapshot()
    {
        pa_threaded_mainloop_lock(m_mainloop);
        m_answered = false;
        pa_operation *o = pa_stream_update_timing_info(m_stream, &MonitorClock::timed, this);
        while (!m_answered && pa_operation_get_state(o) == PA_OPERATION_RUNNING)
            pa_threaded_mainloop_wait(m_mainloop);
        pa_operation_unref(o);
        const Snapshot s = m_snapshot;
        pa_threaded_mainloop_unlock(m_mainloop);
        return s;
    }

    [[nodiscard]] uint64_t recorded()
    {
        std::lock_guard lock(m_mutex);
        return m_samples.size() / 2;
    }

    // The recorded frame that holds pattern frame `from`, searched from recorded frame `after`.
    std::optional<uint64_t> find(const std::vector<int16_t> &pattern, size_t from, uint64_t after)
    {
        constexpr size_t kProbe = 64;
        std::lock_guard lock(m_mutex);
        const auto probe = pattern.begin() + static_cast<std::ptrdiff_t>(from * 2);
        for (size_t i = after * 2; i + kProbe * 2 <= m_samples.size(); i += 2)
            if (std::equal(probe, probe + kProbe * 2,
                           m_samples.begin() + static_cast<std::ptrdiff_t>(i)))
                return i / 2;
        return std::nullopt;
    }

private:
    static void signal(pa_context *, void *self)
    {
        pa_threaded_mainloop_signal(static_cast<MonitorClock *>(self)->m_mainloop, 0);
    }
    static void streamSignal(pa_stream *, void *self)
    {
        pa_threaded_mainloop_signal(static_cast<MonitorClock *>(self)->m_mainloop, 0);
    }
    static void readable(pa_stream *stream, size_t, void *self)
    {
        auto *clock = static_cast<MonitorClock *>(self);
        const void *data = nullptr;
        size_t bytes = 0;
        while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0) {
            if (bytes == 0)
                break;
            std::lock_guard lock(clock->m_mutex);
            if (data) {
                const auto *s = static_cast<const int16_t *>(data);
                clock->m_samples.insert(clock->m_samples.end(), s, s + bytes / 2);
            } else {
                clock->m_samples.resize(clock->m_samples.size() + bytes / 2, 0); // a hole
            }
            pa_stream_drop(stream);
        }
    }
    // The record stream's time as libpulse works it out for a monitor: the newest frame the
    // source has given, plus what it still holds, less what the sink holds ahead of the ear.
    static void timed(pa_stream *stream, int, void *self)
    {
        auto *clock = static_cast<MonitorClock *>(self);
        const pa_timing_info *info = pa_stream_get_timing_info(stream);
        const auto now = Clock::now();
        if (info) {
            const double usec = static_cast<double>(pa_bytes_to_usec(
                                    static_cast<uint64_t>(std::max<int64_t>(info->write_index, 0)),
                                    pa_stream_get_sample_spec(stream)))
                + static_cast<double>(info->transport_usec) + static_cast<double>(info->source_usec)
                - static_cast<double>(info->sink_usec);
            const auto age = std::chrono::microseconds(pa_timeval_age(&info->timestamp));
            clock->m_snapshot = {usec * PcmOutput::kRate / 1e6, now - age};
        }
        clock->m_answered = true;
        pa_threaded_mainloop_signal(clock->m_mainloop, 0);
    }

    pa_threaded_mainloop *m_mainloop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    bool m_answered = false;
    Snapshot m_snapshot {};
    std::mutex m_mutex;
    std::vector<int16_t> m_samples;
};

std::vector<int16_t> noise(size_t frames, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(-16000, 16000);
    std::vector<int16_t> samples(frames * 2);
    for (int16_t &s : samples)
        s = static_cast<int16_t>(sample(random));
    return samples;
}

// Writes everything, as the CD engine does, from its own thread.
void feed(PulseOutput &output, const std::vector<int16_t> &samples, std::atomic<bool> &stop)
{
    size_t written = 0;
    const size_t frames = samples.size() / 2;
    while (!stop && written < frames) {
        written += output.write(samples.data() + written * 2, frames - written);
        if (written < frames)
            std::this_thread::sleep_for(5ms);
    }
}

PrivateServer &server()
{
    static PrivateServer instance;
    return instance;
}

// The time at which the monitor hears recorded frame `frame`, from snapshots taken until then.
Clock::time_point whenHeard(MonitorClock &monitor, double frame)
{
    const auto giveUp = Clock::now() + 10s;
    while (Clock::now() < giveUp) {
        const auto s = monitor.snapshot();
        if (s.frame >= frame)
            return s.at
                - std::chrono::microseconds(
                       static_cast<int64_t>((s.frame - frame) * 1e6 / PcmOutput::kRate));
        std::this_thread::sleep_for(1ms);
    }
    return Clock::time_point {};
}

} // namespace
