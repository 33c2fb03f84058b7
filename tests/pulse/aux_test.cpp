#include "platform/pulse/PulseAux.h"
#include "platform/pulse/PulseOutput.h"
#include "platform/pulse/PulseVolume.h"
#include "platform/sim/FakeMainThread.h"
#include "pulse/PulseDaemon.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <vector>

namespace quavelin {
namespace {

using namespace test;

const std::string kNoServer = "unix:/nonexistent/quavelin/native";

constexpr uint32_t pack(uint16_t left, uint16_t right)
{
    return uint32_t(right) << 16 | left;
}

// The raw volume of each channel of a device as pactl shows it.
std::map<QString, int> channelVolumes(const QJsonObject &device)
{
    std::map<QString, int> volumes;
    const QJsonObject volume = device[QStringLiteral("volume")].toObject();
    for (auto it = volume.begin(); it != volume.end(); ++it)
        volumes[it.key()] = it.value().toObject()[QStringLiteral("value")].toInt();
    return volumes;
}

TEST(PulseVolumeTest, EveryLevelSurvivesTheTripToTheServerAndBack)
{
    EXPECT_EQ(toPaVolume(65535), PA_VOLUME_NORM);
    EXPECT_EQ(toPaVolume(0), PA_VOLUME_MUTED);
    for (uint32_t level = 0; level <= 65535; ++level)
        ASSERT_EQ(fromPaVolume(toPaVolume(static_cast<uint16_t>(level))), level);
    EXPECT_EQ(fromPaVolume(PA_VOLUME_NORM * 3 / 2), 65535) << "a boosted volume reads as full";
}

TEST(PulseVolumeTest, SidesGoToTheirChannelsAndTheLouderToTheRest)
{
    struct Case
    {
        const char *name;
        const char *channels;
        uint32_t level;
        std::vector<pa_volume_t> volumes;
        uint32_t readBack;
    };
    const pa_volume_t quarter = toPaVolume(0x4000);
    const pa_volume_t half = toPaVolume(0x8000);
    const Case cases[] = {
        {"stereo, sides alike",
         "front-left,front-right",
         pack(0x8000, 0x8000),
         {half, half},
         pack(0x8000, 0x8000)},
        {"stereo, sides apart",
         "front-left,front-right",
         pack(0x4000, 0x8000),
         {quarter, half},
         pack(0x4000, 0x8000)},
        {"mono takes the louder side", "mono", pack(0x4000, 0x8000), {half}, pack(0x8000, 0x8000)},
        {"surround: rears follow their side, centre and bass the louder",
         "front-left,front-right,rear-left,rear-right,front-center,lfe",
         pack(0x8000, 0x4000),
         {half, quarter, half, quarter, half, half},
         pack(0x8000, 0x4000)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pa_channel_map map;
        ASSERT_TRUE(pa_channel_map_parse(&map, c.channels));
        const pa_cvolume volume = toCvolume(c.level, map);
        ASSERT_EQ(volume.channels, c.volumes.size());
        EXPECT_EQ(std::vector<pa_volume_t>(volume.values, volume.values + volume.channels),
                  c.volumes);
        EXPECT_EQ(fromCvolume(volume, map), c.readBack);
    }
}

class PulseAuxTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_daemon.running()); }

    [[nodiscard]] QJsonArray streams() const
    {
        return m_daemon.list(QStringLiteral("sink-inputs"));
    }

    PulseDaemon m_daemon;
};

// Device 1, the first a player uses, is the CD's own stream: its volume buttons never change
// what every other program on the machine plays at.
TEST_F(PulseAuxTest, DevicesAreTheCdStreamThenTheSinks)
{
    bool loaded = false;
    m_daemon.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                    QStringLiteral("sink_name=second"),
                    QStringLiteral("sink_properties=device.description=Headphones")},
                   &loaded);
    ASSERT_TRUE(loaded);
    PulseOutput output(m_daemon.server());
    PulseAux aux(output);

    ASSERT_EQ(aux.count(), 3);
    const auto cd = aux.caps(1);
    const auto first = aux.caps(2);
    const auto second = aux.caps(3);
    ASSERT_TRUE(first && second && cd);
    EXPECT_EQ(cd->technology, AuxTechnology::CdAudio);
    EXPECT_EQ(first->name, QStringLiteral("Null Output"));
    EXPECT_EQ(first->technology, AuxTechnology::Other);
    EXPECT_EQ(second->name, QStringLiteral("Headphones"));
    EXPECT_EQ(second->technology, AuxTechnology::Other);
    EXPECT_FALSE(aux.caps(0));
    EXPECT_FALSE(aux.caps(4));
    EXPECT_FALSE(aux.volume(4));
    EXPECT_FALSE(aux.setVolume(4, 0));

    const auto sinkVolumes = [&] {
        std::vector<std::map<QString, int>> volumes;
        for (const QJsonValue &sink : m_daemon.list(QStringLiteral("sinks")))
            volumes.push_back(channelVolumes(sink.toObject()));
        return volumes;
    };
    const auto before = sinkVolumes();
    ASSERT_TRUE(aux.setVolume(1, pack(0x8000, 0x8000)));
    EXPECT_EQ(aux.volume(1), pack(0x8000, 0x8000));
    EXPECT_EQ(sinkVolumes(), before);
}

TEST_F(PulseAuxTest, CdVolumeReachesTheStreamOnTheServer)
{
    struct Case
    {
        const char *name;
        bool beforeThePlay; // set while no stream exists: the next stream starts with it
        uint32_t level;
    };
    const Case cases[] = {
        {"set during a play", false, pack(0x8000, 0x8000)},
        {"set before the play", true, pack(0x3000, 0x3000)},
        {"sides apart", false, pack(0x2000, 0xc000)},
        {"silent", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PulseOutput output(m_daemon.server());
        PulseAux aux(output);
        ASSERT_GE(aux.count(), 2);
        const int cd = 1; // the CD stream
        if (c.beforeThePlay) {
            ASSERT_TRUE(aux.setVolume(cd, c.level));
        }
        Feeder feeder(output, noise(framesIn(2000ms)));
        ASSERT_TRUE(waitFor([&] { return output.streamIndex().has_value(); }));
        if (!c.beforeThePlay) {
            ASSERT_TRUE(aux.setVolume(cd, c.level));
        }

        const std::map<QString, int> expected {
            {QStringLiteral("front-left"), int(toPaVolume(c.level & 0xffff))},
            {QStringLiteral("front-right"), int(toPaVolume(c.level >> 16))}};
        EXPECT_TRUE(waitFor([&] {
            return !streams().isEmpty() && channelVolumes(streams().first().toObject()) == expected;
        })) << "the server's stream does not have the level";
        EXPECT_EQ(aux.volume(cd), c.level);
    }
}

TEST_F(PulseAuxTest, CdVolumeFollowsTheDesktopMixerAndOutlivesTheStream)
{
    PulseOutput output(m_daemon.server());
    PulseAux aux(output);
    ASSERT_GE(aux.count(), 2);
    const int cd = 1; // the CD stream
    EXPECT_EQ(aux.volume(cd), PulseOutput::kNormalLevel) << "a stream nobody set plays at full";
    {
        Feeder feeder(output, noise(framesIn(2000ms)));
        ASSERT_TRUE(waitFor([&] { return output.streamIndex().has_value(); }));
        bool set = false;
        m_daemon.pactl({QStringLiteral("set-sink-input-volume"),
                        QString::number(*output.streamIndex()), QStringLiteral("16384"),
                        QStringLiteral("32768")},
                       &set);
        ASSERT_TRUE(set);
        const uint32_t moved = pack(fromPaVolume(16384), fromPaVolume(32768));
        EXPECT_TRUE(waitFor([&] { return aux.volume(cd) == moved; }));
    }
    output.flush();
    EXPECT_EQ(aux.volume(cd), pack(fromPaVolume(16384), fromPaVolume(32768)));

    // The next play's stream starts with it, exactly as the mixer left it.
    Feeder feeder(output, noise(framesIn(1000ms)));
    ASSERT_TRUE(waitFor([&] { return output.streamIndex().has_value(); }));
    const std::map<QString, int> expected {{QStringLiteral("front-left"), 16384},
                                           {QStringLiteral("front-right"), 32768}};
    EXPECT_TRUE(waitFor([&] {
        return !streams().isEmpty() && channelVolumes(streams().first().toObject()) == expected;
    }));
}

// What the desktop's mixer changes is told on the main thread, so that a player that shows or
// publishes the volume can look again: the CD stream's level and any sink's volume.
TEST_F(PulseAuxTest, VolumesChangedInTheDesktopMixerAreToldOnTheMainThread)
{
    sim::FakeMainThread mainThread;
    PulseOutput output(m_daemon.server());
    PulseAux aux(output, &mainThread);
    int told = 0;
    aux.OnChange = [&] { ++told; };
    ASSERT_GE(aux.count(), 2);
    Feeder feeder(output, noise(framesIn(3000ms)));
    ASSERT_TRUE(waitFor([&] { return output.streamIndex().has_value(); }));
    mainThread.runFor(300ms); // whatever the stream's start told
    struct Case
    {
        const char *name;
        QStringList command;
    };
    const Case cases[] = {
        {"the CD stream",
         {QStringLiteral("set-sink-input-volume"), QString::number(*output.streamIndex()),
          QStringLiteral("16384")}},
        {"a sink",
         {QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"),
          QStringLiteral("30000")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = told;
        bool set = false;
        m_daemon.pactl(c.command, &set);
        ASSERT_TRUE(set);
        EXPECT_TRUE(mainThread.runUntil([&] { return told > before; }, 3s));
    }
    // Told on the main thread only: nothing is called while nobody serves it.
    const int served = told;
    bool set = false;
    m_daemon.pactl({QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"),
                    QStringLiteral("20000")},
                   &set);
    ASSERT_TRUE(set);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(told, served);
    EXPECT_TRUE(mainThread.runUntil([&] { return told > served; }, 3s));
}

TEST_F(PulseAuxTest, SinkVolumeReachesTheServer)
{
    PulseOutput output(m_daemon.server());
    PulseAux aux(output);
    ASSERT_EQ(aux.count(), 2);
    ASSERT_TRUE(aux.setVolume(2, pack(0x4000, 0x6000)));
    const QJsonObject sink = m_daemon.list(QStringLiteral("sinks")).first().toObject();
    const std::map<QString, int> expected {
        {QStringLiteral("front-left"), int(toPaVolume(0x4000))},
        {QStringLiteral("front-right"), int(toPaVolume(0x6000))}};
    EXPECT_EQ(channelVolumes(sink), expected);
    EXPECT_EQ(aux.volume(2), pack(0x4000, 0x6000));
}

TEST_F(PulseAuxTest, WithoutAServerOnlyTheCdStreamIsLeftAndKeepsItsLevel)
{
    struct Case
    {
        const char *name;
        bool serverDies; // there was one, with its sink
    };
    const Case cases[] = {{"no server from the start", false}, {"the server died", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PulseOutput output(c.serverDies ? m_daemon.server() : kNoServer);
        PulseAux aux(output);
        if (c.serverDies) {
            ASSERT_EQ(aux.count(), 2);
            ASSERT_TRUE(aux.setVolume(1, pack(0x1234, 0x1234)));
            m_daemon.kill();
            ASSERT_TRUE(waitFor([&] { return aux.count() == 1; }));
        }
        ASSERT_EQ(aux.count(), 1);
        const auto caps = aux.caps(1);
        ASSERT_TRUE(caps);
        EXPECT_EQ(caps->technology, AuxTechnology::CdAudio);
        EXPECT_EQ(aux.volume(1), c.serverDies ? pack(0x1234, 0x1234) : PulseOutput::kNormalLevel);
        EXPECT_TRUE(aux.setVolume(1, pack(0x2000, 0x2000)));
        EXPECT_EQ(aux.volume(1), pack(0x2000, 0x2000));
        EXPECT_FALSE(aux.volume(2));
    }
}

} // namespace
} // namespace quavelin
