#pragma once

#include "platform/PcmOutput.h"

#include <QByteArray>
#include <QJsonArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quavelin::test {

using namespace std::chrono_literals;

// A private sound server: its own process with a null sink at 44100 Hz, in a fresh runtime
// folder, reached through a socket there. Stopped by its process id.
class PulseDaemon
{
public:
    static constexpr const char *kSink = "quavelin_test";

    PulseDaemon(); // starts it; check running()
    ~PulseDaemon();
    PulseDaemon(const PulseDaemon &) = delete;
    PulseDaemon &operator=(const PulseDaemon &) = delete;

    // Starts the daemon (again) in the same folder and waits until it answers.
    bool start();
    // SIGKILL: the server vanishes without a word to its clients.
    void kill();
    [[nodiscard]] bool running() const;

    // The server as clients name it: "unix:<folder>/native".
    [[nodiscard]] std::string server() const;
    [[nodiscard]] QString folder() const { return m_folder.path(); }
    // An environment for the client tools: the private folders, no display.
    [[nodiscard]] QProcessEnvironment environment() const;

    // Runs pactl on this server; its output, or empty with ok false when it failed.
    QByteArray pactl(const QStringList &arguments, bool *ok = nullptr) const;
    // `pactl -f json list <what>` ("sinks", "sink-inputs").
    [[nodiscard]] QJsonArray list(const QString &what) const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
};

// parecord on the null sink's monitor, started at construction (it takes a while to start, so
// make it before the sound it is to hear) and stopped by stop(), which keeps what it buffered.
class MonitorRecorder
{
public:
    explicit MonitorRecorder(const PulseDaemon &daemon);
    ~MonitorRecorder();

    // True once the recording file grows.
    [[nodiscard]] bool running() const { return m_running; }
    // Stops and returns the interleaved stereo samples recorded.
    std::vector<int16_t> stop();

private:
    QString m_file;
    QProcess m_process;
    bool m_running = false;
};

// Writes samples into an output from its own thread as the CD engine does: what the output
// takes, then a short sleep.
class Feeder
{
public:
    Feeder(PcmOutput &output, std::vector<int16_t> samples);
    ~Feeder();

    // Waits until every frame is written; false after `timeout`.
    bool waitWritten(std::chrono::milliseconds timeout = 10s);
    [[nodiscard]] uint64_t written() const { return m_written; }

private:
    std::vector<int16_t> m_samples;
    std::atomic<uint64_t> m_written = 0;
    std::jthread m_thread;
};

// Deterministic noise, `frames` stereo frames of it; each seed gives its own.
std::vector<int16_t> noise(size_t frames, unsigned seed = 1, int amplitude = 16000);
// A sine of `hz`, the same on both channels, or opposite on the right one when `opposite`.
std::vector<int16_t> tone(size_t frames, double hz, int amplitude, bool opposite = false);
// Where `pattern[from..]` first shows in `recording`, as a frame of the recording.
std::optional<size_t> findFrames(const std::vector<int16_t> &recording,
                                 const std::vector<int16_t> &pattern, size_t from);
// Polls `done` until it holds or `timeout` passes.
bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds timeout = 5s);

constexpr uint64_t framesIn(std::chrono::milliseconds duration)
{
    return static_cast<uint64_t>(duration.count()) * PcmOutput::kRate / 1000;
}

} // namespace quavelin::test
