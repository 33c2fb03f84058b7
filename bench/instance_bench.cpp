// The one-player-per-session check a start makes before it connects to the display.
//
// - ClaimAsThePlayer: a first start: the lock taken, a stale socket cleared, the socket made.
// - HandOverToThePlayer: a second start: the lock found held, the command line handed to the
//   running player and its answer read (the player answers from another thread's event loop).
// Each in µs. The start-up's own figure is bench/startup.sh's.

#include "platform/qt/SingleInstance.h"
#include "qt_bench_main.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>

namespace quavelin {
namespace {

void BM_ClaimAsThePlayer(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        SingleInstance instance(dir.path());
        if (instance.claim({}) != SingleInstance::Role::Player || !instance.listen())
            state.SkipWithError("the claim failed");
    }
}
BENCHMARK(BM_ClaimAsThePlayer)->Unit(benchmark::kMicrosecond);

void BM_HandOverToThePlayer(benchmark::State &state)
{
    QTemporaryDir dir;
    std::atomic<bool> ready = false;
    std::atomic<bool> done = false;
    // The running player, with an event loop of its own; the timer wakes it to look at `done`.
    std::thread player([&] {
        QEventLoop loop;
        QTimer wake;
        wake.start(20);
        SingleInstance instance(dir.path());
        if (instance.claim({}) == SingleInstance::Role::Player && instance.listen())
            ready = true;
        while (!done)
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    });
    for (int k = 0; !ready && k < 5000; ++k)
        QThread::msleep(1);
    if (!ready) {
        done = true;
        player.join();
        state.SkipWithError("no player");
        return;
    }
    const SingleInstance::Request request {{QStringLiteral("/dev/sr0")}, QStringLiteral("/")};
    for (auto _ : state) {
        SingleInstance later(dir.path());
        if (later.claim(request) != SingleInstance::Role::HandedOver)
            state.SkipWithError("the hand-over failed");
    }
    done = true;
    player.join();
}
BENCHMARK(BM_HandOverToThePlayer)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quavelin

int main(int argc, char **argv)
{
    return quavelin::bench::runWithApplication(argc, argv);
}
