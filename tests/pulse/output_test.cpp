#include "platform/cdio/DiscToc.h"
#include "platform/cdio/PlaybackEngine.h"
#include "platform/pulse/PulseOutput.h"
#include "pulse/PulseDaemon.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace quavelin {
namespace {

using namespace test;
using Sink = PulseOutput::Sink;
using Clock = std::chrono::steady_clock;

// Nothing listens there.
const std::string kNoServer = "unix:/nonexistent/quavelin/native";

class PulseOutputTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_daemon.running()); }

    [[nodiscard]] QJsonArray streams() const
    {
        return m_daemon.list(QStringLiteral("sink-inputs"));
    }

    PulseDaemon m_daemon;
};

// Samples the position until it reaches `frames`, checking on the way that it never goes back,
// never runs ahead of real time since `firstWrite`, and never passes `frames`. Returns when it
// got there, or nothing.
std::optional<Clock::time_point> followUntilHeard(PulseOutput &output, uint64_t frames,
                                                  Clock::time_point firstWrite,
                                                  std::chrono::milliseconds timeout)
{
    uint64_t last = 0;
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        const uint64_t heard = output.framesHeard();
        const auto now = Clock::now();
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - firstWrite);
        EXPECT_GE(heard, last) << "the position went back";
        EXPECT_LE(heard, frames) << "heard more than was written";
        EXPECT_LE(heard, framesIn(elapsed + 10ms)) << "heard faster than real time";
        last = heard;
        if (heard == frames)
            return now;
        std::this_thread::sleep_for(3ms);
    }
    return std::nullopt;
}

TEST_F(PulseOutputTest, WrittenSamplesAreHeardOnTheSinkMonitor)
{
    MonitorRecorder recorder(m_daemon);
    ASSERT_TRUE(recorder.running());
    PulseOutput output(m_daemon.server());
    const auto pattern = noise(framesIn(1000ms));
    Feeder feeder(output, pattern);
    ASSERT_TRUE(feeder.waitWritten());
    ASSERT_TRUE(waitFor([&] { return output.framesHeard() == feeder.written(); }));
    EXPECT_EQ(output.sink(), Sink::Server);
    std::this_thread::sleep_for(300ms); // the recorder's last fragments
    const auto recording = recorder.stop();

    // A new stream's first milliseconds may be silence on the monitor: the server mixes the
    // stream into what the sink has rendered ahead by rewinding it, and the monitor cannot take
    // back what the recorder was already sent (about the recorder's latency). From 50 ms on,
    // every frame is there in order, bit for bit.
    const size_t from = framesIn(50ms);
    const auto at = findFrames(recording, pattern, from);
    ASSERT_TRUE(at) << "the sound is not on the monitor";
    const size_t frames = pattern.size() / 2 - from;
    ASSERT_LE((*at + frames) * 2, recording.size()) << "the end is not on the monitor";
    EXPECT_TRUE(std::equal(pattern.begin() + from * 2, pattern.end(), recording.begin() + *at * 2));
}

TEST_F(PulseOutputTest, PositionRunsInRealTimeToTheLastFrame)
{
    struct Case
    {
        const char *name;
        bool server;
        std::chrono::milliseconds length;
    };
    const Case cases[] = {
        {"a second on the server", true, 1000ms},
        {"a play shorter than the stream's start threshold", true, 20ms},
        {"a second without a server", false, 1000ms},
        {"a short play without a server", false, 20ms},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PulseOutput output(c.server ? m_daemon.server() : kNoServer);
        const uint64_t frames = framesIn(c.length);
        const auto firstWrite = Clock::now();
        Feeder feeder(output, noise(frames));
        const auto heardAll = followUntilHeard(output, frames, firstWrite, c.length + 3s);
        ASSERT_TRUE(heardAll) << "the play never ended";
        EXPECT_GE(*heardAll - firstWrite, c.length - 10ms);
        EXPECT_EQ(output.framesPending(), 0u);
        EXPECT_EQ(output.sink(), c.server ? Sink::Server : Sink::Silent);
    }
}

// A disc whose sectors hold `samples` from its first frame on.
class SamplesSource : public cdio::SectorSource
{
public:
    explicit SamplesSource(const std::vector<int16_t> &samples)
        : m_samples(samples)
    { }
    int read(int32_t frame, int count, int16_t *out) override
    {
        const auto at = static_cast<size_t>(frame) * kSamplesPerSector;
        std::copy_n(m_samples.begin() + static_cast<std::ptrdiff_t>(at),
                    static_cast<size_t>(count) * kSamplesPerSector, out);
        return count;
    }

private:
    const std::vector<int16_t> &m_samples;
};

TEST_F(PulseOutputTest, APlayOfTheEngineIsHeardWholeWithoutAGapAndEndsOnItsLastFrame)
{
    // Longer than all the engine and the stream read ahead, so that they top each other up in
    // their own rounds for a while.
    constexpr int32_t kSectors = 75 * 12;
    const auto samples = noise(size_t(kSectors) * cdio::kSamplesPerFrame, 11);
    MonitorRecorder recorder(m_daemon);
    ASSERT_TRUE(recorder.running());
    PulseOutput output(m_daemon.server());
    std::atomic<bool> finished = false;
    cdio::PlaybackEngine engine(output, [&] { finished = true; });
    cdio::PlayRequest request;
    request.first = 0;
    request.end = kSectors;
    request.openSource = [&] { return std::make_unique<SamplesSource>(samples); };
    const auto firstWrite = Clock::now();
    const uint64_t serial = engine.start(request);

    const uint64_t frames = samples.size() / PcmOutput::kChannels;
    const auto heardAll = followUntilHeard(output, frames, firstWrite, 20s);
    ASSERT_TRUE(heardAll) << "the play never ended";
    EXPECT_GE(*heardAll - firstWrite, 12s - 10ms);
    ASSERT_TRUE(waitFor([&] { return finished.load(); }));
    EXPECT_EQ(engine.progress(serial).framesHeard, frames);
    std::this_thread::sleep_for(300ms);

    // Every frame in one piece, nothing missing, repeated or put between; from a little way in,
    // as the monitor may miss the first milliseconds of a stream.
    const auto recording = recorder.stop();
    const size_t from = framesIn(100ms);
    const auto found = findFrames(recording, samples, from);
    ASSERT_TRUE(found) << "the play was not heard";
    const auto expected = samples.begin() + static_cast<std::ptrdiff_t>(from * 2);
    const auto heard = recording.begin() + static_cast<std::ptrdiff_t>(*found * 2);
    ASSERT_GE(recording.end() - heard, samples.end() - expected) << "the end was not heard";
    const auto [differs, _] = std::mismatch(expected, samples.end(), heard);
    EXPECT_EQ(differs, samples.end())
        << "what was heard differs from frame " << (differs - samples.begin()) / 2;
}

TEST_F(PulseOutputTest, FlushDropsWhatIsQueuedAndCountsAfresh)
{
    MonitorRecorder recorder(m_daemon);
    ASSERT_TRUE(recorder.running());
    PulseOutput output(m_daemon.server());
    const auto first = noise(framesIn(3000ms), 1);
    const auto second = noise(framesIn(300ms), 2);
    uint64_t heardAtFlush = 0;
    {
        Feeder feeder(output, first);
        ASSERT_TRUE(waitFor([&] { return output.framesHeard() > framesIn(300ms); }));
    }
    // The engine's thread flushes: here, the feeder's work is done.
    const auto stream = output.streamIndex();
    ASSERT_TRUE(stream);
    heardAtFlush = output.framesHeard();
    output.flush();
    EXPECT_EQ(output.framesHeard(), 0u);
    EXPECT_EQ(output.framesPending(), 0u);

    Feeder feeder(output, second);
    ASSERT_TRUE(feeder.waitWritten());
    ASSERT_TRUE(followUntilHeard(output, second.size() / 2, Clock::now() - 300ms, 3s));
    std::this_thread::sleep_for(300ms);
    const auto recording = recorder.stop();

    EXPECT_EQ(output.streamIndex(), stream) << "the next play has a stream of its own";
    EXPECT_EQ(streams().size(), 1);
    EXPECT_TRUE(findFrames(recording, second, framesIn(50ms))) << "the new play was not heard";
    // What was queued beyond the flush point never reaches the speakers.
    EXPECT_FALSE(findFrames(recording, first, heardAtFlush + framesIn(200ms)))
        << "queued frames were heard after the flush";
}

TEST_F(PulseOutputTest, StreamShowsInTheMixerAsTheCdMusic)
{
    PulseOutput output(m_daemon.server());
    Feeder feeder(output, noise(framesIn(2000ms)));
    ASSERT_TRUE(waitFor([&] { return streams().size() == 1; }));
    const QJsonObject stream = streams().first().toObject();
    const QJsonObject props = stream[QStringLiteral("properties")].toObject();
    EXPECT_EQ(props[QStringLiteral("application.name")].toString(), QStringLiteral("Quavelin"));
    EXPECT_EQ(props[QStringLiteral("media.name")].toString(), QStringLiteral("Quavelin"));
    EXPECT_EQ(props[QStringLiteral("media.role")].toString(), QStringLiteral("music"));
    EXPECT_EQ(stream[QStringLiteral("sample_specification")].toString(),
              QStringLiteral("s16le 2ch 44100Hz"));
    EXPECT_EQ(output.streamIndex(), uint32_t(stream[QStringLiteral("index")].toInt()));
}

TEST_F(PulseOutputTest, ServerLostDuringAPlayGoesOnSilentlyFromWhereItWas)
{
    PulseOutput output(m_daemon.server());
    const uint64_t frames = framesIn(3000ms);
    const auto firstWrite = Clock::now();
    Feeder feeder(output, noise(frames));
    ASSERT_TRUE(waitFor([&] { return output.framesHeard() > framesIn(500ms); }));
    ASSERT_EQ(output.sink(), Sink::Server);
    const uint64_t heardBefore = output.framesHeard();

    m_daemon.kill();
    const auto killed = Clock::now();
    EXPECT_GE(output.framesHeard(), heardBefore);
    EXPECT_TRUE(waitFor([&] { return output.sink() == Sink::Silent; }, 2s));
    // The position goes on from where it was, in real time.
    std::this_thread::sleep_until(killed + 500ms);
    EXPECT_GE(output.framesHeard(), heardBefore + framesIn(300ms));
    ASSERT_TRUE(followUntilHeard(output, frames, firstWrite, 6s)) << "the play never ended";
    EXPECT_EQ(feeder.written(), frames);
}

TEST_F(PulseOutputTest, RestCorksTheStreamUntilTheNextWrite)
{
    PulseOutput output(m_daemon.server());
    const auto samples = noise(framesIn(300ms));
    const auto corked = [&] {
        const QJsonArray list = streams();
        return list.size() == 1 && list.first().toObject()[QStringLiteral("corked")].toBool();
    };
    {
        Feeder feeder(output, samples);
        ASSERT_TRUE(feeder.waitWritten());
    }
    ASSERT_TRUE(waitFor([&] { return streams().size() == 1; }));
    output.rest();
    EXPECT_EQ(output.framesHeard(), 0u);
    EXPECT_TRUE(waitFor(corked)) << "a resting stream is not corked";

    const auto firstWrite = Clock::now();
    Feeder feeder(output, samples);
    EXPECT_TRUE(waitFor([&] { return !corked(); }));
    EXPECT_TRUE(followUntilHeard(output, samples.size() / 2, firstWrite, 3s))
        << "the play after a rest never ended";
}

TEST_F(PulseOutputTest, ServerThatComesBackTakesOverThePlay)
{
    PulseOutput output(m_daemon.server());
    const auto pattern = noise(framesIn(20000ms), 3);
    Feeder feeder(output, pattern);
    ASSERT_TRUE(waitFor([&] { return output.framesHeard() > framesIn(500ms); }));
    m_daemon.kill();
    ASSERT_TRUE(waitFor([&] { return output.sink() == Sink::Silent; }));
    const uint64_t heardWhileSilent = output.framesHeard();
    ASSERT_TRUE(m_daemon.start());

    // Without a flush or any other call than the engine's writes, within two seconds.
    const auto back = Clock::now();
    EXPECT_TRUE(waitFor([&] { return output.sink() == Sink::Server; }, 3s));
    EXPECT_LE(Clock::now() - back, 2s);
    EXPECT_GE(output.framesHeard(), heardWhileSilent);

    // What plays from there on is on the new server's monitor, frame for frame.
    MonitorRecorder recorder(m_daemon);
    ASSERT_TRUE(recorder.running());
    const uint64_t heardThen = output.framesHeard();
    std::this_thread::sleep_for(700ms);
    const auto recording = recorder.stop();
    ASSERT_LT(heardThen + framesIn(500ms), pattern.size() / 2);
    EXPECT_TRUE(findFrames(recording, pattern, heardThen + framesIn(300ms)))
        << "the play goes on without sound";
    EXPECT_EQ(streams().size(), 1);
}

} // namespace
} // namespace quavelin
