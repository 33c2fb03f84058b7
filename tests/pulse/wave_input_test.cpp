#include "platform/pulse/PulseOutput.h"
#include "platform/pulse/PulseWaveInput.h"
#include "platform/sim/FakeMainThread.h"
#include "pulse/PulseDaemon.h"

#include <gtest/gtest.h>

namespace quavelin {
namespace {

using namespace test;

const std::string kNoServer = "unix:/nonexistent/quavelin/native";
constexpr size_t kBuffer = WaveInput::kWaveBufferSize;

// A buffer as it came to the main thread, with what the output had heard then.
struct Delivery
{
    std::vector<uint8_t> bytes;
    uint64_t heard;
    std::thread::id thread;
};

class PulseWaveInputTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_daemon.running()); }

    // Opens the input on `output` and keeps a buffer queued, as the meters do: every full buffer
    // is queued again from its handler.
    std::unique_ptr<PulseWaveInput> record(PulseOutput &output)
    {
        auto input = std::make_unique<PulseWaveInput>(output, m_mainThread);
        input->OnData = [this, &output, in = input.get()](std::span<const uint8_t> bytes) {
            m_deliveries.push_back(
                {{bytes.begin(), bytes.end()}, output.framesHeard(), std::this_thread::get_id()});
            if (!bytes.empty()) {
                in->addBuffer();
                in->start();
            }
        };
        EXPECT_TRUE(input->open());
        input->start();
        input->addBuffer();
        return input;
    }

    // Serves the main thread until `count` more buffers have come.
    bool collect(size_t count)
    {
        const size_t until = m_deliveries.size() + count;
        return m_mainThread.runUntil([&] { return m_deliveries.size() >= until; }, 5s);
    }

    PulseDaemon m_daemon;
    sim::FakeMainThread m_mainThread;
    std::vector<Delivery> m_deliveries;
};

// The wave bytes of the frames of `played` that end at frame `end`.
std::vector<uint8_t> waveBytesEndingAt(const std::vector<int16_t> &played, uint64_t end)
{
    std::vector<uint8_t> bytes(kBuffer);
    PulseWaveInput::toWaveBytes(
        std::span(played).subspan(static_cast<size_t>(end - kBuffer) * 2, kBuffer * 2), bytes);
    return bytes;
}

TEST_F(PulseWaveInputTest, BuffersHoldWhatIsHeardAsTheyAreTaken)
{
    struct Case
    {
        const char *name;
        bool server;
    };
    const Case cases[] = {{"played by the server", true}, {"played without a server", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_deliveries.clear();
        PulseOutput output(c.server ? m_daemon.server() : kNoServer);
        const auto played = noise(framesIn(3000ms), 7, 30000);
        Feeder feeder(output, played);
        ASSERT_TRUE(waitFor([&] { return output.framesHeard() > framesIn(300ms); }));
        const auto input = record(output);
        ASSERT_TRUE(collect(8));

        for (const Delivery &d : m_deliveries) {
            ASSERT_EQ(d.bytes.size(), kBuffer);
            EXPECT_EQ(d.thread, std::this_thread::get_id());
            // The buffer ends where the output stood when it was taken: a little before it
            // reached the main thread. Noise tells the place to the frame.
            bool found = false;
            for (uint64_t end = d.heard; !found && end + framesIn(200ms) > d.heard; --end)
                found = waveBytesEndingAt(played, end) == d.bytes;
            EXPECT_TRUE(found) << "a buffer that is not the 1101 frames up to what was heard";
        }
    }
}

TEST_F(PulseWaveInputTest, BuffersAreTheMonoMixAsUnsignedBytes)
{
    struct Case
    {
        const char *name;
        std::vector<int16_t> played;
        int peak; // the largest distance from 128
        bool ended = false; // the play has ended before the input opens
    };
    const Case cases[] = {
        {"nothing plays", {}, 0},
        {"a tone on both channels", tone(framesIn(2000ms), 1000, 16384), 64},
        {"a full-scale tone", tone(framesIn(2000ms), 1000, 32767), 128},
        {"channels in opposite phase cancel", tone(framesIn(2000ms), 1000, 16384, true), 0},
        {"a play that has ended", tone(framesIn(300ms), 1000, 32767), 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_deliveries.clear();
        PulseOutput output(m_daemon.server());
        Feeder feeder(output, c.played);
        if (c.ended) {
            ASSERT_TRUE(waitFor([&] { return output.framesHeard() == c.played.size() / 2; }));
            std::this_thread::sleep_for(50ms);
        } else if (!c.played.empty()) {
            ASSERT_TRUE(waitFor([&] { return output.framesHeard() > framesIn(200ms); }));
        }
        const auto input = record(output);
        ASSERT_TRUE(collect(3));
        for (const Delivery &d : m_deliveries) {
            int peak = 0;
            for (const uint8_t byte : d.bytes)
                peak = std::max(peak, std::abs(int(byte) - 128));
            // A 1 kHz tone reaches its crest within every buffer.
            EXPECT_NEAR(peak, c.peak, 1);
        }
    }
}

TEST_F(PulseWaveInputTest, ResetHandsTheQueuedBufferBackEmptyOnTheMainThread)
{
    PulseOutput output(m_daemon.server());
    PulseWaveInput input(output, m_mainThread);
    std::vector<size_t> sizes;
    input.OnData = [&](std::span<const uint8_t> bytes) { sizes.push_back(bytes.size()); };
    ASSERT_TRUE(input.open());
    input.addBuffer(); // not started: it stays queued
    m_mainThread.runFor(100ms);
    ASSERT_TRUE(sizes.empty());

    input.reset();
    EXPECT_TRUE(sizes.empty()) << "handed back inside reset, not from the event loop";
    m_mainThread.runFor(100ms);
    EXPECT_EQ(sizes, std::vector<size_t> {0});

    // Nothing is queued any more: a second reset hands nothing back, and the input records
    // again once a buffer is queued and it is started.
    input.reset();
    input.start();
    m_mainThread.runFor(100ms);
    EXPECT_EQ(sizes, std::vector<size_t> {0});
    input.addBuffer();
    ASSERT_TRUE(m_mainThread.runUntil([&] { return sizes.size() == 2; }, 2s));
    EXPECT_EQ(sizes[1], kBuffer);
}

TEST_F(PulseWaveInputTest, BuffersComeAboutFortyTimesASecondUntilClosed)
{
    PulseOutput output(m_daemon.server());
    auto input = record(output);
    m_mainThread.runFor(1000ms);
    // Generous bounds: a loaded machine may stretch the ticks.
    EXPECT_GE(m_deliveries.size(), 20u);
    EXPECT_LE(m_deliveries.size(), 45u);

    input->close();
    EXPECT_FALSE(input->isOpen());
    const size_t delivered = m_deliveries.size();
    m_mainThread.runFor(100ms);
    EXPECT_EQ(m_deliveries.size(), delivered) << "a buffer came after the input closed";

    ASSERT_TRUE(input->open());
    input->start();
    input->addBuffer();
    EXPECT_TRUE(collect(1)) << "the input did not record again after reopening";
}

} // namespace
} // namespace quavelin
