#include "cdio/DiscImages.h"
#include "cdio/FakePcmOutput.h"
#include "platform/cdio/PlaybackEngine.h"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <set>

namespace quavelin::cdio {
namespace {

using namespace std::chrono_literals;
using test::discSamples;
using test::FakePcmOutput;
using test::PatternSource;
using test::ReadScript;

// An engine into an output that hears 50 times faster than real time, and a way to wait for
// the end of its play.
class Engine : public ::testing::Test
{
protected:
    bool waitForFinish(std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock lock(mutex);
        return finishedCv.wait_for(lock, timeout, [this] { return finishes > 0; });
    }

    PlayRequest patternPlay(int32_t first, int32_t end)
    {
        PlayRequest request;
        request.first = first;
        request.end = end;
        request.openSource = [this] { return std::make_unique<PatternSource>(script); };
        return request;
    }

    std::mutex mutex;
    std::condition_variable finishedCv;
    int finishes = 0;
    ReadScript script;
    FakePcmOutput output {50.0};
    PlaybackEngine engine {output, [this] {
                               {
                                   std::lock_guard lock(mutex);
                                   ++finishes;
                               }
                               finishedCv.notify_all();
                           }};
};

TEST_F(Engine, APlaySendsExactlyTheFramesOfItsRangeAndEndsOnceHeard)
{
    const uint64_t serial = engine.start(patternPlay(150 + 10, 150 + 310));
    ASSERT_TRUE(waitForFinish());
    const PlaybackEngine::Progress progress = engine.progress(serial);
    EXPECT_FALSE(progress.running);
    EXPECT_FALSE(progress.gaveUp);
    EXPECT_EQ(progress.framesHeard, 300u * kSamplesPerFrame);
    EXPECT_EQ(output.lastTake(), discSamples(160, 460));
    EXPECT_EQ(output.framesPending(), 0u);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(finishes, 1); // once
}

TEST_F(Engine, DataTracksPlayAsSilenceWithoutBeingRead)
{
    PlayRequest request = patternPlay(150, 450);
    request.silent = {{200, 260}, {400, 1000}};
    engine.start(std::move(request));
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(output.lastTake(), discSamples(150, 450, {{200, 260}, {400, 450}}));
}

TEST_F(Engine, ReadErrorsBackOffAndThePlayEndsAsIfAtItsEnd)
{
    struct Case
    {
        const char *name;
        int failures; // of the reads that reach the bad sector
        bool alwaysFail;
        std::vector<std::pair<int32_t, int32_t>> silence; // what the play sends as silence
        bool gaveUp;
        int32_t sentEnd; // where what it sent ends
    };
    constexpr int32_t kFirst = 150;
    constexpr int32_t kBad = kFirst + 7;
    constexpr int32_t kEnd = kFirst + 400;
    const Case cases[] = {
        {"no errors", 0, false, {}, false, kEnd},
        {"a bad sector that reads alone: nothing is lost", 1, false, {}, false, kEnd},
        {"four failures in a row are retried away", 4, false, {}, false, kEnd},
        {"five: a second from the bad sector is skipped",
         5,
         false,
         {{kBad, kBad + 75}},
         false,
         kEnd},
        {"nothing reads: three seconds of silence, then it gives up",
         0,
         true,
         {{kFirst, kFirst + 225}},
         true,
         kFirst + 225},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script.failures = c.failures;
        script.badFrame = kBad;
        script.alwaysFail = c.alwaysFail;
        {
            std::lock_guard lock(mutex);
            finishes = 0;
        }
        const uint64_t serial = engine.start(patternPlay(kFirst, kEnd));
        ASSERT_TRUE(waitForFinish());
        EXPECT_EQ(engine.progress(serial).gaveUp, c.gaveUp);
        EXPECT_EQ(output.lastTake(), discSamples(kFirst, c.sentEnd, c.silence));
        engine.stop();
    }
}

TEST_F(Engine, ADiscThatCannotBeOpenedEndsThePlayAtOnce)
{
    PlayRequest request = patternPlay(150, 450);
    request.openSource = [] { return std::unique_ptr<SectorSource>(); };
    const uint64_t serial = engine.start(std::move(request));
    ASSERT_TRUE(waitForFinish());
    EXPECT_TRUE(engine.progress(serial).gaveUp);
    EXPECT_EQ(output.framesWritten(), 0u);
}

TEST_F(Engine, AReplacedPlayIsNeverHeardAgain)
{
    output.setSpeed(0); // hears nothing by itself
    const uint64_t first = engine.start(patternPlay(150, 1150));
    ASSERT_TRUE(test::spinWait([&] { return output.framesWritten() > 0; }));
    const uint64_t second = engine.start(patternPlay(2000, 2100));
    EXPECT_FALSE(engine.progress(first).running);
    EXPECT_EQ(engine.progress(second).framesHeard, 0u);
    ASSERT_TRUE(
        test::spinWait([&] { return output.framesWritten() > 0 && output.flushes() >= 2; }));
    output.setSpeed(50);
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(output.lastTake(), discSamples(2000, 2100));
}

TEST_F(Engine, ThePositionIsWhatHasBeenHeard)
{
    output.setSpeed(0);
    const uint64_t serial = engine.start(patternPlay(150, 1150));
    ASSERT_TRUE(test::spinWait([&] { return output.framesWritten() >= 20000; }));
    EXPECT_EQ(engine.progress(serial).framesHeard, 0u);
    output.hear(12345);
    EXPECT_EQ(engine.progress(serial).framesHeard, 12345u);
    EXPECT_TRUE(engine.progress(serial).running);
    engine.stop();
    EXPECT_FALSE(engine.progress(serial).running);
    EXPECT_TRUE(engine.waitForReaders(5s));
}

TEST_F(Engine, AStopLetsTheOutputRestAndAPlayOnlyFlushesIt)
{
    output.setSpeed(0);
    engine.start(patternPlay(150, 1150));
    ASSERT_TRUE(test::spinWait([&] { return output.framesWritten() > 0; }));
    engine.start(patternPlay(2000, 2100));
    ASSERT_TRUE(test::spinWait([&] { return output.flushes() >= 2; }));
    EXPECT_EQ(output.rests(), 0) << "a play that replaces another stopped the output";
    engine.stop();
    ASSERT_TRUE(test::spinWait([&] { return output.rests() == 1; }));
    EXPECT_EQ(output.framesPending(), 0u);
}

TEST_F(Engine, ItsThreadsAreNamed)
{
    output.setSpeed(0);
    engine.start(patternPlay(150, 1150));
    ASSERT_TRUE(test::spinWait([&] { return output.framesWritten() > 0; }));
    std::set<std::string> names;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.insert(name);
    }
    EXPECT_TRUE(names.contains("qv-engine"));
    EXPECT_TRUE(names.contains("qv-reader"));
}

TEST_F(Engine, TheReaderKeepsMoreThanTwoSecondsAheadOfTheOutputAndReadsOnInBlocks)
{
    // An output that hears nothing takes half a second; the ring behind it holds the rest.
    output.setSpeed(0);
    engine.start(patternPlay(150, 150 + 75 * 60));
    constexpr int64_t kAhead = 2 * PcmOutput::kRate + PcmOutput::kRate / 2;
    const auto framesRead = [&] { return int64_t(script.reads) * 15 * 588; };
    ASSERT_TRUE(test::spinWait([&] { return framesRead() > kAhead; }));
    // Then it waits for room instead of reading on.
    const auto stopsReading = [&] {
        const int reads = script.reads;
        std::this_thread::sleep_for(100ms);
        return script.reads == reads;
    };
    ASSERT_TRUE(test::spinWait(stopsReading));
    const int64_t full = framesRead();
    EXPECT_LT(full, int64_t(PlaybackEngine::kRingFrames) + PcmOutput::kRate);

    // Half a second heard makes as much room in the ring: too little to read for.
    constexpr uint64_t kHalf = PcmOutput::kRate / 2;
    output.hear(kHalf);
    ASSERT_TRUE(test::spinWait([&] { return output.framesWritten() == 2 * kHalf; }));
    EXPECT_TRUE(stopsReading());
    EXPECT_EQ(framesRead(), full);
    // Heard on, the ring is read again in blocks of two seconds.
    output.setSpeed(50);
    ASSERT_TRUE(test::spinWait([&] { return framesRead() >= full + 4 * int64_t(kHalf); }));
}

} // namespace
} // namespace quavelin::cdio
