// The disc-information file of a large collection: 10,000 discs, 320,000 lines and 10 MB.
// Loading a disc opens it and reads one section; saving a disc rewrites that section and saves.
// Both must stay well under 50 ms.

#include "platform/ProfileFile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using quavelin::ProfileFile;

constexpr int discCount = 10000;
constexpr int bigDisc = 5000; // the disc that is loaded and saved: 99 tracks, about 100 keys
constexpr int bigDiscTracks = 99;

QByteArray discId(int disc)
{
    return QByteArray::number(0x075BCD15 + disc * 7919, 16).toUpper().rightJustified(8, '0');
}

QByteArray makeCollection()
{
    QByteArray bytes;
    bytes.reserve(11 * 1024 * 1024);
    for (int disc = 0; disc < discCount; ++disc) {
        const int tracks = disc == bigDisc ? bigDiscTracks : 22;
        bytes += "[" + discId(disc) + "]\r\nEntryType=1\r\nartist=Artist number "
            + QByteArray::number(disc) + "\r\ntitle=Album title number " + QByteArray::number(disc)
            + "\r\nnumtracks=" + QByteArray::number(tracks) + "\r\n";
        for (int track = 0; track < tracks; ++track)
            bytes += QByteArray::number(track) + "=Name of track " + QByteArray::number(track + 1)
                + " of this disc (live)\r\n";
        bytes += "genre=Rock\r\nyear=1999\r\ncomment=\r\norder=0 1 2 3\r\nnumplay=4\r\n";
    }
    return bytes;
}

class Collection
{
public:
    Collection()
    {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write(makeCollection());
    }

    [[nodiscard]] QString path() const { return m_dir.filePath(QStringLiteral("cdplayer.ini")); }

private:
    QTemporaryDir m_dir;
};

const Collection &collection()
{
    static const Collection instance;
    return instance;
}

// What loading a disc reads.
int readDisc(const ProfileFile &file, const QString &section)
{
    int length = 0;
    for (const char *key : {"artist", "title", "year", "comment", "genre", "order"})
        length += int(file.readString(section, QString::fromLatin1(key)).size());
    for (int track = 0; track < bigDiscTracks; ++track)
        length += int(file.readString(section, QString::number(track)).size());
    return length;
}

// What saving a disc writes; `round` makes every save change the values.
void writeDisc(ProfileFile &file, const QString &section, int round)
{
    const QString suffix = QString::number(round);
    file.writeInteger(section, QStringLiteral("EntryType"), 1);
    file.writeString(section, QStringLiteral("artist"), QStringLiteral("Artist ") + suffix);
    file.writeString(section, QStringLiteral("title"), QStringLiteral("Title ") + suffix);
    file.writeInteger(section, QStringLiteral("numtracks"), bigDiscTracks);
    file.writeString(section, QStringLiteral("genre"), QStringLiteral("Jazz"));
    file.writeString(section, QStringLiteral("year"), QStringLiteral("2001"));
    file.writeString(section, QStringLiteral("comment"), suffix);
    for (int track = 0; track < bigDiscTracks; ++track)
        file.writeString(section, QString::number(track), QStringLiteral("Track ") + suffix);
    file.writeString(section, QStringLiteral("order"), QStringLiteral("3 2 1"));
    file.writeInteger(section, QStringLiteral("numplay"), 3);
}

void BM_OpenAndReadDisc(benchmark::State &state)
{
    const QString section = QString::fromLatin1(discId(bigDisc));
    for (auto _ : state) {
        const ProfileFile file = ProfileFile::open(collection().path());
        benchmark::DoNotOptimize(readDisc(file, section));
    }
}
BENCHMARK(BM_OpenAndReadDisc)->Unit(benchmark::kMillisecond);

void BM_OpenRewriteDiscAndSave(benchmark::State &state)
{
    const QString section = QString::fromLatin1(discId(bigDisc));
    int round = 0;
    for (auto _ : state) {
        ProfileFile file = ProfileFile::open(collection().path());
        benchmark::DoNotOptimize(readDisc(file, section));
        writeDisc(file, section, ++round);
        if (!file.save())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_OpenRewriteDiscAndSave)->Unit(benchmark::kMillisecond);

// The parts: parsing bytes already in memory, and building the bytes to save.
void BM_ParseOnly(benchmark::State &state)
{
    const QByteArray bytes = makeCollection();
    for (auto _ : state)
        benchmark::DoNotOptimize(ProfileFile::fromBytes(bytes).hasSection(QStringLiteral("x")));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_RewriteDiscToBytes(benchmark::State &state)
{
    const QByteArray bytes = makeCollection();
    const QString section = QString::fromLatin1(discId(bigDisc));
    int round = 0;
    for (auto _ : state) {
        ProfileFile file = ProfileFile::fromBytes(bytes);
        writeDisc(file, section, ++round);
        benchmark::DoNotOptimize(file.toBytes().size());
    }
}
BENCHMARK(BM_RewriteDiscToBytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
