// The desktop's media controls over a real message bus.
//
// - MprisPlayPauseToDeviceCommand: from a client's PlayPause call on the session bus to the
//   CD device's command (a play, or the stop of a pause), through the bus daemon, the player's
//   MPRIS adapter and the face's play button, in ms. Target: under 5.
//
// Starts a dbus-daemon of its own; the player is the simulated one, so that only the bus and
// the player's own code are measured.

#include "bench_support.h"
#include "platform/dbus/DBusMediaControls.h"
#include "qt_bench_main.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace quavelin {
namespace {

using Clock = std::chrono::steady_clock;

void BM_MprisPlayPauseToDeviceCommand(benchmark::State &state)
{
    QTemporaryDir dir;
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--print-address=1"),
                  QStringLiteral("--address=unix:path=") + dir.filePath(QStringLiteral("bus"))});
    if (!daemon.waitForStarted() || !daemon.waitForReadyRead(5000)) {
        state.SkipWithError("no dbus-daemon");
        return;
    }
    const QString address = QString::fromUtf8(daemon.readLine().trimmed());
    {
        DBusMediaControls media(QDBusConnection::connectToBus(address, QStringLiteral("player")));
        QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("client"));
        bench::SimPlayer player;
        player.machine.platform.media = &media;
        player.insertDisc({180000, 240000});
        player.machine.mainThread.pump();
        player.createForms(bench::SimPlayer::Ticks::Muted);
        player.activate();
        player.machine.mainThread.pump();
        player.form->DisplayTimerTimer(); // reads the disc

        const QDBusMessage playPause = QDBusMessage::createMethodCall(
            QString::fromLatin1(DBusMediaControls::kService),
            QString::fromLatin1(DBusMediaControls::kObjectPath),
            QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("PlayPause"));
        const QStringList &commands = player.machine.cd.commandLog();
        for (auto _ : state) {
            const qsizetype before = commands.size();
            const auto start = Clock::now();
            client.asyncCall(playPause);
            while (commands.size() == before)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
            // The stop of a pause notifies; the player takes it before the next press.
            player.machine.mainThread.pump();
        }
        player.machine.platform.media = nullptr;
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("player"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    daemon.kill();
    daemon.waitForFinished();
}
BENCHMARK(BM_MprisPlayPauseToDeviceCommand)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quavelin

int main(int argc, char **argv)
{
    return quavelin::bench::runWithApplication(argc, argv);
}
