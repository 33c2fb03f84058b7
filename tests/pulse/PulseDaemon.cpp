#include "pulse/PulseDaemon.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cmath>
#include <csignal>
#include <cstring>
#include <numbers>
#include <random>
#include <sys/types.h>

namespace quavelin::test {

namespace {

void stopByPid(QProcess &process, int signal)
{
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(process.processId()), signal);
    if (!process.waitForFinished(5000)) {
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        process.waitForFinished(5000);
    }
}

} // namespace

PulseDaemon::PulseDaemon()
{
    start();
}

PulseDaemon::~PulseDaemon()
{
    stopByPid(m_process, SIGTERM);
}

bool PulseDaemon::start()
{
    if (!m_folder.isValid())
        return false;
    // A pid file left by a killed daemon would stop the new one.
    QFile::remove(m_folder.filePath(QStringLiteral("pid")));
    QFile::remove(m_folder.filePath(QStringLiteral("native")));
    m_process.setProcessEnvironment(environment());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(m_folder.filePath(QStringLiteral("daemon.log")),
                                   QIODevice::Append);
    const QString socket = m_folder.filePath(QStringLiteral("native"));
    m_process.start(QStringLiteral("pulseaudio"),
                    {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                     QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                     QStringLiteral("--load=module-native-protocol-unix socket=%1 auth-anonymous=1")
                         .arg(socket),
                     QStringLiteral("--load=module-null-sink sink_name=%1 rate=44100")
                         .arg(QLatin1String(kSink))});
    if (!m_process.waitForStarted(5000))
        return false;
    return waitFor(
               [this] {
                   bool ok = false;
                   pactl({QStringLiteral("info")}, &ok);
                   return ok || !running();
               },
               15s)
        && running();
}

void PulseDaemon::kill()
{
    stopByPid(m_process, SIGKILL);
}

bool PulseDaemon::running() const
{
    return m_process.state() == QProcess::Running;
}

std::string PulseDaemon::server() const
{
    return "unix:" + m_folder.filePath(QStringLiteral("native")).toStdString();
}

QProcessEnvironment PulseDaemon::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_folder.path());
    env.insert(QStringLiteral("HOME"), m_folder.path());
    env.insert(QStringLiteral("PULSE_SERVER"), QString::fromStdString(server()));
    env.remove(QStringLiteral("DISPLAY")); // the tools look for a server on X11 first, slowly
    return env;
}

QByteArray PulseDaemon::pactl(const QStringList &arguments, bool *ok) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("pactl"),
                  QStringList {QStringLiteral("-s"), QString::fromStdString(server())} + arguments);
    const bool finished = process.waitForFinished(10000);
    const bool succeeded =
        finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok)
        *ok = succeeded;
    return succeeded ? process.readAllStandardOutput() : QByteArray();
}

QJsonArray PulseDaemon::list(const QString &what) const
{
    return QJsonDocument::fromJson(
               pactl({QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("list"), what}))
        .array();
}

MonitorRecorder::MonitorRecorder(const PulseDaemon &daemon)
    : m_file(daemon.folder() + QStringLiteral("/monitor.wav"))
{
    QFile::remove(m_file);
    m_process.setProcessEnvironment(daemon.environment());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(QStringLiteral("parecord"),
                    {QStringLiteral("-s"), QString::fromStdString(daemon.server()),
                     QStringLiteral("-d"),
                     QLatin1String(PulseDaemon::kSink) + QStringLiteral(".monitor"),
                     QStringLiteral("--latency-msec=20"), QStringLiteral("--file-format=wav"),
                     QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                     QStringLiteral("--channels=2"), m_file});
    if (!m_process.waitForStarted(5000))
        return;
    m_running = waitFor([this] { return QFileInfo(m_file).size() > 4096; }, 20s);
}

MonitorRecorder::~MonitorRecorder()
{
    stopByPid(m_process, SIGINT);
}

std::vector<int16_t> MonitorRecorder::stop()
{
    stopByPid(m_process, SIGINT);
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wav = file.readAll();
    const qsizetype data = wav.indexOf("data");
    if (data < 0)
        return {};
    const qsizetype start = data + 8;
    std::vector<int16_t> samples(static_cast<size_t>((wav.size() - start) / 2));
    std::memcpy(samples.data(), wav.constData() + start, samples.size() * 2);
    return samples;
}

Feeder::Feeder(PcmOutput &output, std::vector<int16_t> samples)
    : m_samples(std::move(samples))
{
    m_thread = std::jthread([this, &output](std::stop_token stop) {
        const uint64_t frames = m_samples.size() / PcmOutput::kChannels;
        while (!stop.stop_requested() && m_written < frames) {
            const size_t taken = output.write(m_samples.data() + m_written * PcmOutput::kChannels,
                                              static_cast<size_t>(frames - m_written));
            m_written += taken;
            if (m_written < frames)
                std::this_thread::sleep_for(5ms);
        }
    });
}

Feeder::~Feeder() = default;

bool Feeder::waitWritten(std::chrono::milliseconds timeout)
{
    return waitFor([this] { return m_written * PcmOutput::kChannels >= m_samples.size(); },
                   timeout);
}

std::vector<int16_t> noise(size_t frames, unsigned seed, int amplitude)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(-amplitude, amplitude);
    std::vector<int16_t> samples(frames * PcmOutput::kChannels);
    for (int16_t &s : samples)
        s = static_cast<int16_t>(sample(random));
    return samples;
}

std::vector<int16_t> tone(size_t frames, double hz, int amplitude, bool opposite)
{
    std::vector<int16_t> samples(frames * PcmOutput::kChannels);
    for (size_t i = 0; i < frames; ++i) {
        const double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / PcmOutput::kRate;
        const auto s = static_cast<int16_t>(std::lround(amplitude * std::sin(phase)));
        samples[2 * i] = s;
        samples[2 * i + 1] = opposite ? static_cast<int16_t>(-s) : s;
    }
    return samples;
}

std::optional<size_t> findFrames(const std::vector<int16_t> &recording,
                                 const std::vector<int16_t> &pattern, size_t from)
{
    constexpr size_t kProbe = 32; // frames: noise that long does not occur by chance
    const size_t probe = kProbe * PcmOutput::kChannels;
    const size_t at = from * PcmOutput::kChannels;
    if (pattern.size() < at + probe || recording.size() < probe)
        return std::nullopt;
    for (size_t i = 0; i + probe <= recording.size(); i += PcmOutput::kChannels) {
        if (std::equal(pattern.begin() + at, pattern.begin() + at + probe, recording.begin() + i))
            return i / PcmOutput::kChannels;
    }
    return std::nullopt;
}

bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

} // namespace quavelin::test
