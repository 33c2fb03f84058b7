#include "display/timetext.h"
#include "player_fixture.h"

namespace quavelin::test {
namespace {

TEST(TimeText, MillisecondsBecomeZeroPaddedDigitTexts)
{
    struct Case
    {
        int32_t ms;
        const char *minutes;
        const char *seconds;
        const char *millis;
        const char *digits;
    };
    const Case cases[] = {
        {0, "00", "00", "000", "0000000"},
        {59999, "00", "59", "999", "0059999"},
        {60000, "01", "00", "000", "0100000"},
        {3599999, "59", "59", "999", "5959999"},
        // Negative parts are clamped, each on its own.
        {-1, "00", "00", "000", "0000000"},
        {-61000, "00", "00", "000", "0000000"},
        // 100 minutes: the display has room for the first two digits only.
        {6000000, "100", "00", "000", "1000000"},
        {7383456, "123", "03", "456", "1203456"},
        {7, "00", "00", "007", "0000007"},
        {42, "00", "00", "042", "0000042"},
        {420, "00", "00", "420", "0000420"},
        {INT32_MIN, "00", "00", "000", "0000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(MinutesText(c.ms), c.minutes);
        EXPECT_EQ(SecondsText(c.ms), c.seconds);
        EXPECT_EQ(MillisText(c.ms), c.millis);
        EXPECT_EQ(DisplayDigits(c.ms), c.digits);
    }
}

class TimeFormats : public DiscFixture
{
protected:
    void SetUp() override { startWithDisc({180000, 240000, 200000}); }
};

TEST_F(TimeFormats, EachFormatShowsItsTimeOfThePosition)
{
    // Track 2 runs from 182000 for 240000 ms; the disc is 620000 ms long from 2000.
    struct Case
    {
        uint8_t format;
        int32_t shown;
        bool minus;
    };
    const Case cases[] = {
        {1, 61500, false},
        {2, 240000 - 61500, true},
        {3, 180000 + 61500, false},
        {4, 620000 - (180000 + 61500), true},
    };
    form->PlayParams.dwFrom = 182000 + 61500; // stopped: the resume point shows
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.format));
        form->SetTrackFormat(c.format - 1);
        poll();
        EXPECT_EQ(form->ShownTime, c.shown);
        EXPECT_EQ(form->ShownDigits, DisplayDigits(c.shown));
        EXPECT_EQ(form->MinusShown, c.minus);
    }
}

TEST_F(TimeFormats, RemainingTimeAtTheEndOfTheLastTrackShowsZeros)
{
    form->SetTrackFormat(1);
    for (const int32_t past : {0, 1}) {
        SCOPED_TRACE(past);
        form->PlayParams.dwFrom = form->DiscEnd() + past;
        poll();
        EXPECT_EQ(form->CurrentTrack, 3);
        EXPECT_EQ(form->ShownTime, -past);
        EXPECT_EQ(form->ShownDigits, "0000000");
    }
}

TEST_F(TimeFormats, TheDisplayClickCyclesTheFormatsAndTheOptionsListFollows)
{
    struct Case
    {
        uint8_t from;
        uint8_t to;
        bool minus;
    };
    const Case cases[] = {{1, 2, true}, {2, 3, false}, {3, 4, true}, {4, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.from));
        form->TrackFormat = c.from;
        form->CycleTrackFormat();
        EXPECT_EQ(form->TrackFormat, c.to);
        EXPECT_EQ(form->MinusShown, c.minus);
        EXPECT_EQ(options->cb3.ItemIndex, c.to - 1);
    }
}

TEST_F(TimeFormats, TheOptionsListSetsTheFormatAndIgnoresIndexesOutside)
{
    form->SetTrackFormat(2);
    EXPECT_EQ(form->TrackFormat, 3);
    EXPECT_FALSE(form->MinusShown);
    form->SetTrackFormat(4);
    form->SetTrackFormat(-1);
    EXPECT_EQ(form->TrackFormat, 3);
}

} // namespace
} // namespace quavelin::test
