#include "cdio/FakePcmOutput.h"
#include "platform/cdio/CdioDevice.h"
#include "platform/cdio/SectorSource.h"
#include "platform/sim/FakeMainThread.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace quavelin {
namespace {

// The demo disc as the build wrote it: the `Discs` folder's parent is a data folder.
QString demoDataFolder()
{
    return QDir::cleanPath(QStringLiteral(QUAVELIN_DEMO_DISC_DIR "/.."));
}

TEST(DemoDisc, HasTwelveTracksOfFourToEightSeconds)
{
    sim::FakeMainThread mainThread;
    test::FakePcmOutput output {0.0};
    CdioDevice::Options options;
    options.machineDrives = QStringList();
    CdioDevice cd(mainThread, output, {demoDataFolder()}, options);
    ASSERT_TRUE(cd.drives().contains(QStringLiteral("Demo.cue")));
    const int id = cd.open(QStringLiteral("Demo.cue"));
    EXPECT_EQ(CdMode(cd.status(id, CdStatusItem::Mode)), CdMode::Stopped);
    ASSERT_EQ(cd.status(id, CdStatusItem::NumberOfTracks), 12u);
    EXPECT_EQ(cd.trackStatus(id, CdStatusItem::Position, 1), 2000u);
    for (int track = 1; track <= 12; ++track) {
        SCOPED_TRACE(track);
        const uint32_t length = cd.trackStatus(id, CdStatusItem::Length, track);
        EXPECT_GE(length, 4000u);
        EXPECT_LE(length, 8000u);
    }
    EXPECT_FALSE(cd.mediaIdentity(id).isEmpty());
}

TEST(DemoDisc, EveryTrackIsAudibleFadesAtBothEndsAndNeverClips)
{
    const std::string cue =
        QFile::encodeName(QStringLiteral(QUAVELIN_DEMO_DISC_DIR "/Demo.cue")).toStdString();
    sim::FakeMainThread mainThread;
    test::FakePcmOutput output {0.0};
    CdioDevice::Options options;
    options.machineDrives = QStringList();
    CdioDevice cd(mainThread, output, {demoDataFolder()}, options);
    const int id = cd.open(QStringLiteral("Demo.cue"));
    std::unique_ptr<cdio::SectorSource> source = cdio::openImageSource(cue);
    ASSERT_TRUE(source);
    auto samplesOf = [&](int32_t first, int32_t end) {
        std::vector<int16_t> samples(size_t(end - first) * cdio::SectorSource::kSamplesPerSector);
        EXPECT_EQ(source->read(first, end - first, samples.data()), end - first);
        return samples;
    };
    auto peakOf = [](const std::vector<int16_t> &samples, size_t from, size_t to) {
        int peak = 0;
        for (size_t k = from; k < std::min(to, samples.size()); ++k)
            peak = std::max(peak, std::abs(int(samples[k])));
        return peak;
    };
    constexpr size_t kOneMs = 2 * 44; // samples
    for (int track = 1; track <= 12; ++track) {
        SCOPED_TRACE(track);
        const auto first = int32_t(cd.trackStatus(id, CdStatusItem::Position, track) * 75 / 1000);
        const auto end =
            first + int32_t(cd.trackStatus(id, CdStatusItem::Length, track) * 75 / 1000);
        const std::vector<int16_t> samples = samplesOf(first, end);
        const int peak = peakOf(samples, 0, samples.size());
        EXPECT_GT(peak, 16000); // loud enough to hear
        EXPECT_LT(peak, 32767); // and never at full scale
        // It rises from silence and falls back to it.
        EXPECT_LT(peakOf(samples, 0, kOneMs), peak / 8);
        EXPECT_LT(peakOf(samples, samples.size() - 10 * kOneMs, samples.size()), peak / 8);
    }
}

} // namespace
} // namespace quavelin
