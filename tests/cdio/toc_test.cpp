#include "platform/cdio/DiscToc.h"

#include <gtest/gtest.h>

namespace quavelin::cdio {
namespace {

constexpr int32_t frameAt(int minutes, int seconds, int frames)
{
    return minutes * 60 * kFramesPerSecond + seconds * kFramesPerSecond + frames;
}

DiscToc audioDisc(std::vector<int32_t> starts, int32_t leadOut)
{
    DiscToc toc;
    for (const int32_t start : starts)
        toc.tracks.push_back({start, true});
    toc.leadOut = leadOut;
    return toc;
}

TEST(MediaIdentity, SumsTheTrackStartsAsTheDiscInformationFileKeysThem)
{
    struct Case
    {
        const char *name;
        DiscToc toc;
        const char *identity;
    };
    const Case cases[] = {
        {"two tracks add the first F and the frames to the lead-out",
         audioDisc({frameAt(0, 2, 0), frameAt(3, 10, 37)}, frameAt(7, 45, 12)), "234454"},
        {"ten tracks",
         audioDisc({frameAt(0, 2, 0), frameAt(4, 15, 33), frameAt(8, 1, 10), frameAt(11, 47, 62),
                    frameAt(15, 20, 5), frameAt(19, 2, 44), frameAt(22, 58, 71),
                    frameAt(26, 30, 18), frameAt(30, 12, 50), frameAt(34, 40, 7)},
                   frameAt(38, 0, 0)),
         "11133996"},
        {"three tracks add nothing", audioDisc({150, 287, 551}, 673), "3160"},
        {"one track off the lead-in adds its F", audioDisc({frameAt(0, 2, 9)}, frameAt(1, 0, 0)),
         "4871"}, // 521 + 9 + 4341
        {"no tracks", DiscToc {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mediaIdentity(c.toc), QString::fromLatin1(c.identity));
    }
}

TEST(MediaIdentity, CountsDataTracksLikeAudioTracks)
{
    DiscToc mixed = audioDisc({150, 287, 551}, 673);
    mixed.tracks[0].audio = false;
    EXPECT_EQ(mediaIdentity(mixed), QStringLiteral("3160"));
}

TEST(DiscToc, MillisecondsAreOnTheAbsoluteScale)
{
    // Tracks at frames 150, 287 and 551, lead-out at 673.
    const DiscToc toc = audioDisc({150, 287, 551}, 673);
    EXPECT_EQ(toc.trackStartMs(1), 2000);
    EXPECT_EQ(toc.trackStartMs(2), 3826); // 287 * 1000 / 75 = 3826.67
    EXPECT_EQ(toc.trackStartMs(3), 7346);
    EXPECT_EQ(toc.trackLengthMs(1), 1826); // to the next start
    EXPECT_EQ(toc.trackLengthMs(2), 3520);
    EXPECT_EQ(toc.trackLengthMs(3), 1627); // to the lead-out at 8973
    EXPECT_EQ(toc.lengthMs(), 6973);
    EXPECT_EQ(toc.trackStartMs(0), 0);
    EXPECT_EQ(toc.trackLengthMs(4), 0);

    struct Case
    {
        int32_t ms;
        int track;
    };
    for (const Case c :
         {Case {0, 1}, Case {3825, 1}, Case {3826, 2}, Case {7346, 3}, Case {99999, 3}}) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(toc.trackAtMs(c.ms), c.track);
    }
}

TEST(DiscToc, AFrameFoundFromItsStartInMsIsThatFrame)
{
    // A play from a track's start in ms must begin with the track's first sector.
    for (int32_t frame = 0; frame < 3 * 4500; ++frame)
        ASSERT_EQ(frameAtOrAfterMs(msOfFrame(frame)), frame) << frame;
    EXPECT_EQ(frameAtOrAfterMs(2001), 151);
    EXPECT_EQ(frameAtOrAfterMs(-5), 0);
}

TEST(DiscToc, ATableIsCutWhereItStopsMakingSense)
{
    struct Case
    {
        const char *name;
        std::vector<TocTrack> tracks;
        int32_t leadOut;
        std::optional<DiscToc> expected;
    };
    const Case cases[] = {
        {"in order", {{150, true}, {300, false}}, 600, DiscToc {{{150, true}, {300, false}}, 600}},
        {"a bin shorter than its cue: tracks at or past the lead-out go",
         {{150, true}, {300, true}, {450, true}},
         300,
         DiscToc {{{150, true}}, 300}},
        {"out of order: the rest goes",
         {{150, true}, {400, true}, {300, true}},
         600,
         DiscToc {{{150, true}, {400, true}}, 600}},
        {"nothing before the lead-out", {{150, true}}, 150, std::nullopt},
        {"no tracks", {}, 600, std::nullopt},
        {"a negative start", {{-1, true}}, 600, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DiscToc::fromTable(c.tracks, c.leadOut), c.expected);
    }
}

} // namespace
} // namespace quavelin::cdio
