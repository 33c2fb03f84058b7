#include "platform/pulse/PulseOutput.h"
#include "platform/pulse/PulseWaveInput.h"
#include "platform/sim/FakeMainThread.h"
#include "platform/sim/FakeServices.h"
#include "pulse/PulseDaemon.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace quavelin {
namespace {

using namespace test;

const std::string kNoServer = "unix:/nonexistent/quavelin/native";
constexpr size_t kBuffer = WaveInput::kWaveBufferSize;

// A buffer taken by a tick, with what the output had heard just before and just after it.
struct Take
{
    std::vector<uint8_t> bytes;
    uint64_t heardBefore;
    uint64_t heardAfter;
};

class PulseWaveInputTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_daemon.running()); }

    std::unique_ptr<PulseWaveInput> makeInput(PulseOutput &output)
    {
        auto input = std::make_unique<PulseWaveInput>(output, m_timers, m_mainThread);
        m_timer = m_timers.created.back();
        return input;
    }

    // Opens an input on `output` and keeps a buffer queued, as the meters do: every full buffer
    // is queued again from its handler.
    std::unique_ptr<PulseWaveInput> record(PulseOutput &output)
    {
        auto input = makeInput(output);
        input->OnData = [this, in = input.get()](std::span<const uint8_t> bytes) {
            m_deliveries.emplace_back(bytes.begin(), bytes.end());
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

    // Fires the input's timer, which must bring one buffer from inside the tick.
    Take take(PulseOutput &output)
    {
        const size_t before = m_deliveries.size();
        Take t;
        t.heardBefore = output.framesHeard();
        EXPECT_TRUE(m_timer->fire());
        t.heardAfter = output.framesHeard();
        EXPECT_EQ(m_deliveries.size(), before + 1) << "the tick did not bring one buffer";
        if (m_deliveries.size() > before)
            t.bytes = m_deliveries.back();
        return t;
    }

    PulseDaemon m_daemon;
    sim::FakeMainThread m_mainThread;
    sim::ManualTimers m_timers;
    sim::ManualTimer *m_timer = nullptr; // the latest input's
    std::vector<std::vector<uint8_t>> m_deliveries;
};

// The wave bytes of the frames of `played` that end at frame `end`.
std::vector<uint8_t> waveBytesEndingAt(const std::vector<int16_t> &played, uint64_t end)
{
    std::vector<uint8_t> bytes(kBuffer);
    PulseWaveInput::toWaveBytes(
        std::span(played).subspan(static_cast<size_t>(end - kBuffer) * 2, kBuffer * 2), bytes);
    return bytes;
}

// Whether `t` holds the frames of `played` that end at what was heard at its tick; noise tells
// the place to the frame. The output counts the time since its position last moved as silence at
// the end, and the position moves in small steps: a tick that comes just after the test read the
// position may end in a frame or two of silence, never more than the frames heard around it.
bool holdsWhatWasHeard(const std::vector<int16_t> &played, const Take &t)
{
    const auto maxSilent = static_cast<ptrdiff_t>(t.heardAfter - t.heardBefore);
    for (uint64_t end = t.heardBefore; end <= t.heardAfter; ++end) {
        const auto sounding = waveBytesEndingAt(played, end);
        for (ptrdiff_t silent = 0; silent <= maxSilent; ++silent) {
            if (std::equal(sounding.begin() + silent, sounding.end(), t.bytes.begin())
                && std::all_of(t.bytes.end() - silent, t.bytes.end(),
                               [](uint8_t byte) { return byte == 128; }))
                return true;
        }
    }
    return false;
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
        PulseOutput output(c.server ? m_daemon.server() : kNoServer);
        const auto played = noise(framesIn(6000ms), 7, 30000);
        Feeder feeder(output, played);
        ASSERT_TRUE(waitFor([&] { return output.framesHeard() > framesIn(300ms); }));
        const auto input = record(output);

        // Ticks early, on time and late: each buffer is what is heard at its own tick.
        for (const auto gap : {25ms, 3ms, 60ms, 25ms, 10ms, 40ms, 25ms, 25ms}) {
            std::this_thread::sleep_for(gap);
            const Take t = take(output);
            ASSERT_EQ(t.bytes.size(), kBuffer);
            ASSERT_LE(t.heardAfter, played.size() / 2) << "the play ended before the buffer";
            EXPECT_TRUE(holdsWhatWasHeard(played, t))
                << "not the 1101 frames up to what was heard at the tick, which was "
                << t.heardBefore << ".." << t.heardAfter;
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
        PulseOutput output(m_daemon.server());
        Feeder feeder(output, c.played);
        if (c.ended) {
            ASSERT_TRUE(waitFor([&] { return output.framesHeard() == c.played.size() / 2; }));
            std::this_thread::sleep_for(50ms);
        } else if (!c.played.empty()) {
            ASSERT_TRUE(waitFor([&] { return output.framesHeard() > framesIn(200ms); }));
        }
        const auto input = record(output);
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(PulseWaveInput::kPeriod);
            const Take t = take(output);
            ASSERT_EQ(t.bytes.size(), kBuffer);
            int peak = 0;
            for (const uint8_t byte : t.bytes)
                peak = std::max(peak, std::abs(int(byte) - 128));
            // A 1 kHz tone reaches its crest within every buffer.
            EXPECT_NEAR(peak, c.peak, 1);
        }
    }
}

TEST_F(PulseWaveInputTest, ResetHandsTheQueuedBufferBackEmptyOnTheMainThread)
{
    PulseOutput output(m_daemon.server());
    {
        const auto input = makeInput(output);
        std::vector<size_t> sizes;
        input->OnData = [&](std::span<const uint8_t> bytes) { sizes.push_back(bytes.size()); };
        ASSERT_TRUE(input->open());
        input->addBuffer(); // not started: it stays queued
        m_timer->fire();
        ASSERT_TRUE(sizes.empty());

        input->reset();
        EXPECT_TRUE(sizes.empty()) << "handed back inside reset, not from the event loop";
        m_mainThread.pump();
        EXPECT_EQ(sizes, std::vector<size_t> {0});

        // Nothing is queued any more: a second reset hands nothing back, and the input records
        // again once a buffer is queued and it is started.
        input->reset();
        input->start();
        m_timer->fire();
        m_mainThread.pump();
        EXPECT_EQ(sizes, std::vector<size_t> {0});
        input->addBuffer();
        m_timer->fire();
        EXPECT_EQ(sizes, (std::vector<size_t> {0, kBuffer}));
    }
    {
        SCOPED_TRACE("the input is destroyed before the hand-back runs");
        auto input = makeInput(output);
        size_t handedBack = 0;
        input->OnData = [&](std::span<const uint8_t>) { ++handedBack; };
        ASSERT_TRUE(input->open());
        input->addBuffer();
        input->reset();
        input.reset();
        m_mainThread.pump();
        EXPECT_EQ(handedBack, 0u);
    }
}

TEST_F(PulseWaveInputTest, TimerTicksEveryBufferWhileOpenAndStopsOnceClosed)
{
    PulseOutput output(m_daemon.server());
    auto input = record(output);
    EXPECT_EQ(m_timer->Interval(), PulseWaveInput::kTimerInterval);
    EXPECT_NEAR(m_timer->Interval() * 1000, PulseWaveInput::kPeriod.count(), 500);
    EXPECT_TRUE(m_timer->Enabled());
    m_mainThread.pump();
    EXPECT_TRUE(m_deliveries.empty()) << "a buffer came before any tick";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(take(output).bytes.size(), kBuffer);

    input->close();
    EXPECT_FALSE(input->isOpen());
    EXPECT_FALSE(m_timer->Enabled()) << "the timer wakes the process while the input is closed";
    // A closed input takes no buffer.
    input->start();
    input->addBuffer();
    EXPECT_FALSE(m_timer->Enabled());
    m_mainThread.pump();
    EXPECT_EQ(m_deliveries.size(), 3u) << "a buffer came after the input closed";

    ASSERT_TRUE(input->open());
    EXPECT_FALSE(m_timer->Enabled()) << "ticking before a buffer is queued";
    input->start();
    input->addBuffer();
    EXPECT_TRUE(m_timer->Enabled());
    EXPECT_EQ(take(output).bytes.size(), kBuffer) << "the input did not record after reopening";
}

TEST_F(PulseWaveInputTest, HandlerMayQueueResetOrCloseFromInside)
{
    struct Case
    {
        const char *name;
        std::function<void(PulseWaveInput &)> fromHandler;
        bool open; // after the handler
        size_t handedBack; // empty buffers that follow from the event loop
    };
    const Case cases[] = {
        {"queues nothing", [](PulseWaveInput &) {}, true, 0},
        {"closes", [](PulseWaveInput &in) { in.close(); }, false, 0},
        {"resets with nothing queued", [](PulseWaveInput &in) { in.reset(); }, true, 0},
        {"queues again, then resets",
         [](PulseWaveInput &in) {
             in.addBuffer();
             in.start();
             in.reset();
         },
         true, 1},
        {"queues again, then resets and closes as the meters turn off",
         [](PulseWaveInput &in) {
             in.addBuffer();
             in.start();
             in.reset();
             in.close();
         },
         false, 1},
    };
    PulseOutput output(m_daemon.server());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto input = makeInput(output);
        std::vector<size_t> sizes;
        input->OnData = [&, in = input.get()](std::span<const uint8_t> bytes) {
            sizes.push_back(bytes.size());
            if (!bytes.empty())
                c.fromHandler(*in);
        };
        ASSERT_TRUE(input->open());
        input->start();
        input->addBuffer();
        ASSERT_TRUE(m_timer->fire());
        EXPECT_EQ(input->isOpen(), c.open);
        EXPECT_EQ(sizes, std::vector<size_t> {kBuffer}) << "more came from inside the tick";
        m_mainThread.pump();
        std::vector<size_t> expected {kBuffer};
        expected.resize(1 + c.handedBack, 0);
        EXPECT_EQ(sizes, expected);

        // Nothing is queued: the next tick, if one comes, brings nothing and ends the ticks.
        m_timer->fire();
        m_mainThread.pump();
        EXPECT_EQ(sizes, expected);
        EXPECT_FALSE(m_timer->Enabled());
    }
}

} // namespace
} // namespace quavelin
