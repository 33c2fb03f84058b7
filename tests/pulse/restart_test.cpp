// Plays that follow each other in one stream: loops, seeks and skips on a real sound server.
#include "platform/pulse/PulseOutput.h"
#include "pulse/PulseDaemon.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace quavelin {
namespace {

using namespace test;
using Clock = std::chrono::steady_clock;

// The longest run of silent frames in `recording` between its first and its last sound.
size_t longestGap(const std::vector<int16_t> &recording)
{
    const size_t frames = recording.size() / PcmOutput::kChannels;
    const auto silent = [&](size_t f) {
        return recording[2 * f] == 0 && recording[2 * f + 1] == 0;
    };
    size_t first = 0;
    while (first < frames && silent(first))
        ++first;
    size_t last = frames;
    while (last > first && silent(last - 1))
        --last;
    size_t longest = 0;
    size_t run = 0;
    for (size_t f = first; f < last; ++f) {
        run = silent(f) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

class Restarts : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_daemon.running()); }

    [[nodiscard]] QJsonArray streams() const
    {
        return m_daemon.list(QStringLiteral("sink-inputs"));
    }

    // Starts a play as the engine does: a flush, then the frames as the output takes them.
    static void play(PulseOutput &output, const std::vector<int16_t> &samples)
    {
        output.flush();
        size_t written = 0;
        const size_t frames = samples.size() / PcmOutput::kChannels;
        while (written < frames) {
            written +=
                output.write(samples.data() + written * PcmOutput::kChannels, frames - written);
            if (written < frames)
                std::this_thread::sleep_for(5ms);
        }
    }

    PulseDaemon m_daemon;
};

TEST_F(Restarts, ALoopIsHeardInEveryPeriodWithoutAGap)
{
    MonitorRecorder recorder(m_daemon);
    ASSERT_TRUE(recorder.running());
    PulseOutput output(m_daemon.server());
    // Each period its own noise, so that the recording tells the periods apart.
    std::vector<std::vector<int16_t>> periods;
    for (unsigned i = 0; i < 10; ++i)
        periods.push_back(noise(framesIn(2000ms), 100 + i));
    for (const auto &period : periods) {
        play(output, period);
        // The loop starts again once its end has been heard.
        ASSERT_TRUE(waitFor([&] { return output.framesHeard() == period.size() / 2; }, 5s));
    }
    output.rest();
    std::this_thread::sleep_for(300ms);
    const auto recording = recorder.stop();

    for (size_t i = 0; i < periods.size(); ++i)
        EXPECT_TRUE(findFrames(recording, periods[i], framesIn(100ms)))
            << "period " << i << " was not heard";
    EXPECT_LE(longestGap(recording), framesIn(30ms)) << "a restart was heard late";
    EXPECT_EQ(streams().size(), 1);
}

TEST_F(Restarts, OneStreamWhateverThePlaysDo)
{
    struct Case
    {
        const char *name;
        std::chrono::milliseconds length; // of each play
        std::chrono::milliseconds replacedAfter; // unless heard to its end by then
        std::chrono::milliseconds runFor;
    };
    const Case cases[] = {
        {"a loop of 1 ms", 1ms, 200ms, 10000ms},
        {"next and previous pressed fast", 300ms, 15ms, 3000ms},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PulseOutput output(m_daemon.server());
        const auto samples = noise(framesIn(c.length), 7);
        size_t most = 0;
        uint64_t plays = 0;
        std::atomic<bool> done = false;
        std::jthread player([&] {
            while (!done) {
                play(output, samples);
                ++plays;
                (void)waitFor([&] { return done || output.framesHeard() == samples.size() / 2; },
                              c.replacedAfter);
            }
        });
        const auto end = Clock::now() + c.runFor;
        while (Clock::now() < end)
            most = std::max<size_t>(most, static_cast<size_t>(streams().size()));
        done = true;
        player.join();
        EXPECT_EQ(most, 1u) << "the plays had more than one stream at a time";
        EXPECT_GT(plays, 20u);

        // A later play is heard.
        MonitorRecorder recorder(m_daemon);
        ASSERT_TRUE(recorder.running());
        const auto later = noise(framesIn(500ms), 8);
        play(output, later);
        ASSERT_TRUE(waitFor([&] { return output.framesHeard() == later.size() / 2; }));
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(findFrames(recorder.stop(), later, framesIn(100ms)))
            << "a play after them was not heard";
        const QJsonArray left = streams();
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(output.streamIndex(),
                  uint32_t(left.first().toObject()[QStringLiteral("index")].toInt()));
    }
}

} // namespace
} // namespace quavelin
