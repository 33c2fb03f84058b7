// The playlist window brought up to date after a 99-track disc is read: the form's lists,
// selector and editors mirrored into the widgets, and the window painted.
//
//   cmake --preset release && cmake --build --preset release --target playlist_window_bench -j8
//   QT_QPA_PLATFORM=offscreen ./build/release/bench/playlist_window_bench

#include "bench_support.h"
#include "gui_bench_main.h"
#include "discinfo/TrackLine.h"
#include "views/PlaylistWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <vector>

namespace quavelin {
namespace {

constexpr int kTracks = 99;

// A disc-information file that names all 99 tracks and holds a program of all of them.
QByteArray namedDisc()
{
    QByteArray bytes = "[075BCD15]\r\nartist=The Band\r\ntitle=Ninety-nine\r\n";
    QByteArray order;
    for (int k = 0; k < kTracks; ++k) {
        bytes += QByteArray::number(k) + "=Track number " + QByteArray::number(k + 1) + "\r\n";
        order += QByteArray::number(kTracks - 1 - k) + (k + 1 < kTracks ? " " : "");
    }
    return bytes + "order=" + order + "\r\n";
}

struct Player : bench::SimPlayer
{
    explicit Player(const QString &iniPath)
    {
        machine.desktop.discInfo = iniPath;
        startWith99Tracks();
    }
};

struct Setup
{
    Setup()
    {
        QFile file(dir.filePath(QStringLiteral("cdplayer.ini")));
        if (!file.open(QIODevice::WriteOnly) || file.write(namedDisc()) < 0)
            throw std::runtime_error("cannot write the disc-information file");
    }
    QTemporaryDir dir;
};

// Arg 0: the disc read with no window; arg 1: with the window shown, mirrored and painted.
void BM_LoadDiscInfoAndRefresh(benchmark::State &state)
{
    Setup setup;
    Player player(setup.dir.filePath(QStringLiteral("cdplayer.ini")));
    std::unique_ptr<PlaylistWindow> window;
    if (state.range(0) != 0) {
        window = std::make_unique<PlaylistWindow>(*player.list, *player.form);
        player.list->Show();
        QApplication::processEvents();
    }
    for (auto _ : state) {
        player.form->LoadDiscInfo();
        if (window) {
            window->repaint();
            QApplication::processEvents();
        }
    }
    if (player.list->DstList.Count() != kTracks
        || TrackNameOf(player.list->SrcList.Items.at(98)) != "Track number 99")
        state.SkipWithError("the disc's record was not read");
}
BENCHMARK(BM_LoadDiscInfoAndRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One step of a drag in the 99-line program with the window mirroring it: the list's lines and
// selection brought up to date, without the paint that follows later.
void BM_DragStepOnScreen(benchmark::State &state)
{
    Setup setup;
    Player player(setup.dir.filePath(QStringLiteral("cdplayer.ini")));
    player.form->LoadDiscInfo();
    PlaylistWindow window(*player.list, *player.form);
    player.list->Show();
    QApplication::processEvents();
    TQvListForm &list = *player.list;
    list.DstList.SetItemIndex(kTracks / 2);
    const int h = (list.DstList.ItemHeight + 1) / 2;
    list.dstListMouseDown(MouseButton::Left, 10, 500);
    int y = 500;
    bool down = true;
    for (auto _ : state) {
        y += down ? h : -h;
        down = !down;
        list.dstListMouseMove(10, y);
    }
    if (list.DragAnchorY != y)
        state.SkipWithError("a step did not move");
}
BENCHMARK(BM_DragStepOnScreen)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quavelin

int main(int argc, char **argv)
{
    return quavelin::bench::runGuiBenchmarks(argc, argv);
}
