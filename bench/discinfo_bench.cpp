// Reading and saving the record of a 99-track disc in a disc-information file of 10,000 discs.
//
//   cmake --preset release && cmake --build --preset release --target discinfo_bench -j8
//   ./build/release/bench/discinfo_bench

#include "bench_support.h"
#include "discinfo/TrackLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <vector>

namespace quavelin {
namespace {

constexpr int kDiscs = 10000;
constexpr int kTracks = 99;
const QString kIdentity = QStringLiteral("123456789"); // section 075BCD15

// A file as years of use leave it: discs of 8 to 20 named tracks with a program each, and the
// disc in the drive somewhere in the middle with every track named.
QByteArray bigDiscInfoFile()
{
    QByteArray bytes;
    bytes.reserve(8 << 20);
    for (int disc = 0; disc < kDiscs; ++disc) {
        if (disc == kDiscs / 2) {
            bytes += "[075BCD15]\r\nEntryType=1\r\nartist=The Band\r\ntitle=Ninety-nine\r\n"
                     "numtracks=99\r\ngenre=Rock\r\nyear=1999\r\ncomment=in the drive\r\n";
            QByteArray order;
            for (int k = 0; k < kTracks; ++k) {
                bytes += QByteArray::number(k) + "=Track number " + QByteArray::number(k + 1)
                    + " of the long disc\r\n";
                order += QByteArray::number(kTracks - 1 - k) + (k + 1 < kTracks ? " " : "");
            }
            bytes += "order=" + order + "\r\nnumplay=99\r\n";
        }
        const int tracks = 8 + disc % 13;
        bytes += "[" + QByteArray::number(0x10000000 + disc * 7919, 16).toUpper()
            + "]\r\nEntryType=1\r\nartist=Artist " + QByteArray::number(disc)
            + "\r\ntitle=Album title " + QByteArray::number(disc)
            + "\r\nnumtracks=" + QByteArray::number(tracks) + "\r\n";
        for (int k = 0; k < tracks; ++k)
            bytes += QByteArray::number(k) + "=Song " + QByteArray::number(k + 1) + "\r\n";
        bytes += "order=0 1 2 3\r\nnumplay=4\r\n";
    }
    return bytes;
}

// The folder of the disc-information file, made before the player and removed after it.
struct DiscInfoFolder
{
    QTemporaryDir dir;
};

// The player on simulated hardware with the 99-track disc in the drive, read once.
struct Player : DiscInfoFolder, bench::SimPlayer
{
    Player()
    {
        sim::FakeDesktop &desktop = machine.desktop;
        desktop.discInfo = dir.filePath(QStringLiteral("cdplayer.ini"));
        QFile file(desktop.discInfo);
        if (!file.open(QIODevice::WriteOnly) || file.write(bigDiscInfoFile()) < 0)
            throw std::runtime_error("cannot write the disc-information file");
        file.close();

        std::vector<int32_t> lengths;
        for (int k = 0; k < kTracks; ++k)
            lengths.push_back(30000 + 997 * k);
        insertDisc(lengths, kIdentity);

        createForms(Ticks::Real);
        activate();
        machine.mainThread.pump();
        form->LoadDiscInfo();
        if (list->DstList.Count() != kTracks || list->SrcList.Count() != kTracks
            || TrackNameOf(list->SrcList.Items.at(98)) != "Track number 99 of the long disc")
            throw std::runtime_error("the disc's record was not read");
    }
};

void BM_LoadDiscInfo(benchmark::State &state)
{
    Player player;
    for (auto _ : state)
        player.form->LoadDiscInfo();
    state.counters["file_MB"] =
        double(QFileInfo(player.machine.desktop.discInfo).size()) / (1 << 20);
}
BENCHMARK(BM_LoadDiscInfo)->Unit(benchmark::kMillisecond);

// Every save changes the comment, so that the file is really written (and read back).
void BM_SaveClick(benchmark::State &state)
{
    Player player;
    int64_t count = 0;
    for (auto _ : state) {
        player.list->ed4.SetText(QStringLiteral("saved %1").arg(++count));
        player.list->SaveClick();
    }
    if (!player.machine.dialogs.errors.isEmpty())
        state.SkipWithError(qPrintable(player.machine.dialogs.errors.front()));
}
BENCHMARK(BM_SaveClick)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quavelin

BENCHMARK_MAIN();
