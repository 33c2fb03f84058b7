#include "display/DisplayLayout.h"
#include "player/player_fixture.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace quavelin::test {
namespace {

constexpr uint32_t kPen = 0xFFFFA000; // the drawing colour; red 0xFF, unlike the pictures below
constexpr uint32_t kBlack = 0xFF000000;

// The pictures carry their coordinates, so that a pixel tells where it was copied from.
constexpr uint32_t background(int x, int y)
{
    return 0xFF000000 | uint32_t(x) << 8 | uint32_t(y);
}
constexpr uint32_t atlas(int x, int y)
{
    return 0xFF800000 | uint32_t(x) << 8 | uint32_t(y);
}

constexpr uint8_t kSilence = 128;

// A full wave buffer of `fill`, with the given bytes set.
std::vector<uint8_t> buffer(uint8_t fill, std::initializer_list<std::pair<int, uint8_t>> bytes = {})
{
    std::vector<uint8_t> b(WaveInput::kWaveBufferSize, fill);
    for (const auto &[index, value] : bytes)
        b[size_t(index)] = value;
    return b;
}

// A buffer whose peak is `peak` (0..128): one byte that far from silence.
std::vector<uint8_t> peakBuffer(int peak)
{
    return buffer(kSilence, {{500, uint8_t(peak == 128 ? 0 : 128 + peak)}});
}

// Silence, except every 14th sample (the ones the trace shows), which is `sample`.
std::vector<uint8_t> traceBuffer(uint8_t sample, uint8_t others = kSilence)
{
    std::vector<uint8_t> b = buffer(others);
    for (size_t i = 14; i < b.size(); i += 14)
        b[i] = sample;
    return b;
}

// Meter modes whose meters come to rest in silence.
struct MeterModes
{
    const char *name;
    int levelMode1, levelMode2, mainMode;
};
constexpr MeterModes kMetersThatRest[] = {
    {"bars and the trace", 2, 2, 1},
    {"the needle meter", 4, 0, 0},
    {"bar 2 beside the volume", 3, 2, 0},
};

// The player after its first activation, with pictures that name their own pixels.
class Meters : public PlayerFixture
{
protected:
    void SetUp() override
    {
        start();
        form->FormActivate();
        dialogs.messages.clear(); // the greeting of a first start
        form->AllImgChanged = [this](const QRect &) { ++refreshes; };
        paintPictures();
    }

    void paintPictures()
    {
        for (int y = 0; y < form->DisImg.height(); ++y)
            for (int x = 0; x < form->DisImg.width(); ++x)
                form->DisImg.setPixel(x, y, background(x, y));
        for (int y = 0; y < form->DgImage.height(); ++y)
            for (int x = 0; x < form->DgImage.width(); ++x)
                form->DgImage.setPixel(x, y, atlas(x, y));
        form->AllImg.setPenColor(kPen);
        form->AllImg.fill(form->AllImg.rect(), kBlack);
        form->BuildMeterFace();
    }

    void setModes(int levelMode1, int levelMode2, int mainMode)
    {
        form->SetLevelMode1(levelMode1);
        form->SetLevelMode2(levelMode2);
        form->SetMainMode(mainMode);
        form->UpdateWaveInput();
    }

    // A pixel of AllImg in display coordinates.
    [[nodiscard]] uint32_t shown(int x, int y) const
    {
        return form->AllImg.pixel(form->DisplayLeft + x, form->DisplayTop + y);
    }

    void deliver(const std::vector<uint8_t> &bytes) { ASSERT_TRUE(waveIn.deliver(bytes)); }

    // The needle meter's 32x16 field as it should look with the needle aimed at `end`: the
    // needle drawn from the pivot (15, 31) on a picture twice the field's height.
    [[nodiscard]] Bitmap needleTo(QPoint end) const
    {
        Bitmap scratch(32, 31);
        scratch.copyRect(0, 0, form->old2, form->old2.rect());
        scratch.setPenColor(kPen);
        scratch.moveTo(15, 31);
        scratch.lineTo(end.x(), end.y());
        Bitmap field(32, 16);
        field.copyRect(0, 0, scratch, field.rect());
        return field;
    }
    [[nodiscard]] Bitmap meterField() const
    {
        Bitmap field(32, 16);
        field.copyRect(0, 0, form->AllImg,
                       QRect(form->DisplayLeft + 105, form->DisplayTop + 7, 32, 16));
        return field;
    }

    int refreshes = 0;
};

TEST_F(Meters, ThePeakIsTheLargestDistanceFromSilenceAndByteZeroNeverCounts)
{
    struct Case
    {
        const char *name;
        std::vector<uint8_t> bytes;
        int peak;
    };
    const Case cases[] = {
        {"silence", buffer(kSilence), 0},
        {"one byte 0", buffer(kSilence, {{500, 0}}), 128},
        {"one byte 255", buffer(kSilence, {{500, 255}}), 127},
        {"byte 0 of the buffer", buffer(kSilence, {{0, 0}}), 0},
        {"the last byte", buffer(kSilence, {{1100, 0}}), 128},
        {"the largest of several", buffer(kSilence, {{3, 100}, {900, 200}, {901, 150}}), 72},
    };
    setModes(2, 2, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->Level1 = form->Level2 = 0;
        deliver(c.bytes);
        EXPECT_EQ(form->Level1, c.peak);
        EXPECT_EQ(form->Level2, c.peak);
    }
}

TEST_F(Meters, TheHeldPeakFallsByItsPeakSpeedPerBufferUntilALouderOne)
{
    setModes(2, 2, 0);
    form->PeakSpeed1 = 10;
    form->PeakSpeed2 = 64;

    form->Level1 = 50;
    deliver(buffer(kSilence));
    EXPECT_EQ(form->Level1, 40);

    // A full peak falls to 0 in 13 buffers with a speed of 10, in 2 with 64.
    deliver(peakBuffer(128));
    std::vector<int> level1 {form->Level1}, level2 {form->Level2};
    for (int i = 0; i < 13; ++i) {
        deliver(buffer(kSilence));
        level1.push_back(form->Level1);
        level2.push_back(form->Level2);
    }
    EXPECT_EQ(level1, (std::vector<int> {128, 118, 108, 98, 88, 78, 68, 58, 48, 38, 28, 18, 8, 0}));
    EXPECT_EQ(level2, (std::vector<int> {128, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // A peak above the fallen one takes its place at once.
    form->Level1 = 100;
    deliver(peakBuffer(95));
    EXPECT_EQ(form->Level1, 95);
    deliver(peakBuffer(90));
    EXPECT_EQ(form->Level1, 90);
}

TEST_F(Meters, BarHeightsFollowTheLinearOrTheDecibelScale)
{
    struct Case
    {
        int peak;
        bool logarithmic;
        int bar;
    };
    const Case cases[] = {
        {128, true, 14},  {100, true, 10},  {64, true, 6},  {40, true, 2},
        {20, true, 0},    {10, true, 0},    {0, true, 0},   {128, false, 14},
        {119, false, 14}, {118, false, 12}, {17, false, 2}, {16, false, 0},
    };
    for (int meter : {1, 2}) {
        // Each meter reads its own flag: the other one is set the other way. Bar 2 alone does
        // not open the input; the volume bar 1 does.
        if (meter == 1)
            setModes(2, 0, 0);
        else
            setModes(3, 2, 0);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "meter " << meter << ", peak " << c.peak
                                            << (c.logarithmic ? " in dB" : ""));
            form->SetLogarithmic1(meter == 1 ? c.logarithmic : !c.logarithmic);
            form->SetLogarithmic2(meter == 2 ? c.logarithmic : !c.logarithmic);
            form->Level1 = form->Level2 = 0;
            form->Bar1Height = form->Bar2Height = -1;
            deliver(peakBuffer(c.peak));
            EXPECT_EQ(meter == 1 ? form->Bar1Height : form->Bar2Height, c.bar);
            // The meter holds the linear peak whichever scale it shows.
            EXPECT_EQ(meter == 1 ? form->Level1 : form->Level2, c.peak);
        }
    }
}

TEST_F(Meters, StoredPeakSpeedsOutsideTheSlidersRangeAreBroughtIntoIt)
{
    struct Case
    {
        uint32_t stored;
        int speed;
    };
    const Case cases[] = {
        {0, 1}, {0xFFFFFFFB, 1}, {1, 1}, {64, 64}, {128, 128}, {129, 128}, {500, 128},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        form.reset();
        registry = sim::FakeRegistry();
        store("Peak speed 1", c.stored);
        store("Peak speed 2", c.stored);
        start();
        EXPECT_EQ(form->PeakSpeed1, c.speed);
        EXPECT_EQ(form->PeakSpeed2, c.speed);
    }

    // A stored 0 would hold the peak for ever; now it falls.
    form.reset();
    registry = sim::FakeRegistry();
    store("Peak speed 1", 0u);
    start();
    form->FormActivate();
    setModes(2, 0, 0);
    deliver(peakBuffer(128));
    deliver(buffer(kSilence));
    EXPECT_EQ(form->Level1, 127);
}

TEST_F(Meters, TheWaveInputIsOpenExactlyWhileAModeNeedsIt)
{
    struct Case
    {
        const char *name;
        int levelMode1, levelMode2, mainMode;
        bool open;
        int opened; // openings so far
    };
    // One sequence of mode changes, each from the state the row before left.
    const Case cases[] = {
        {"time and milliseconds", 0, 0, 0, false, 0},
        {"bar 2 alone does not need it", 0, 2, 0, false, 0},
        {"the VU meter opens it", 2, 0, 0, true, 1},
        {"the volume bar keeps it open", 3, 0, 0, true, 1},
        {"milliseconds close it", 0, 0, 0, false, 1},
        {"the oscilloscope opens it", 1, 0, 1, true, 2},
        {"the needle meter keeps it", 4, 2, 1, true, 2},
        {"track time and time close it", 1, 2, 0, false, 2},
        {"the volume bar opens it", 3, 0, 0, true, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setModes(c.levelMode1, c.levelMode2, c.mainMode);
        EXPECT_EQ(waveIn.isOpen(), c.open);
        EXPECT_EQ(waveIn.openCount, c.opened);
        // An open input records into its one queued buffer; a closed one holds none.
        EXPECT_EQ(waveIn.started, c.open);
        EXPECT_EQ(waveIn.buffersQueued, c.open ? 1 : 0);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Meters, AnInputThatCannotOpenShowsTheErrorBoxAndTheNextModeChangeTriesAgain)
{
    waveIn.openWorks = false;
    setModes(2, 0, 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Unable to allocate wave mapper."));
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    EXPECT_FALSE(waveIn.isOpen());
    EXPECT_EQ(waveIn.buffersQueued, 0);

    // The wording a language file put in place.
    form->WaveErrorText = QStringLiteral("Keine Aufnahme");
    setModes(2, 0, 1);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("Keine Aufnahme"));
    EXPECT_EQ(waveIn.openCount, 2);

    waveIn.openWorks = true;
    setModes(2, 0, 0);
    EXPECT_TRUE(waveIn.isOpen());
    EXPECT_EQ(dialogs.messages.size(), 2u);
}

TEST_F(Meters, EachFullBufferIsQueuedAgainAndRefreshesTheScreen)
{
    setModes(2, 0, 1);
    refreshes = 0;
    for (int i = 1; i <= 3; ++i) {
        deliver(traceBuffer(uint8_t(100 + i)));
        EXPECT_EQ(waveIn.buffersQueued, 1);
        EXPECT_TRUE(waveIn.started);
        EXPECT_EQ(refreshes, i);
    }
}

TEST_F(Meters, SilenceOnMetersAtRestDrawsNothingUntilTheDisplayIsDrawnAgain)
{
    for (const MeterModes &c : kMetersThatRest) {
        SCOPED_TRACE(c.name);
        setModes(c.levelMode1, c.levelMode2, c.mainMode);
        form->PeakSpeed1 = form->PeakSpeed2 = 64;
        form->SetPlayState(1); // silence within a play: the capture goes on
        form->DrawDisplay(); // the state cell under the bars, as a drawn display has it
        // A loud buffer, then silence: the meters fall to rest in two buffers and the screen
        // sees every step of the fall, the last bar's included.
        deliver(peakBuffer(128));
        deliver(buffer(kSilence));
        deliver(buffer(kSilence));
        deliver(buffer(kSilence));
        const Bitmap atRest = form->AllImg;
        refreshes = 0;
        for (int i = 0; i < 40; ++i)
            deliver(buffer(kSilence));
        EXPECT_EQ(refreshes, 0) << "silence at rest was drawn again";
        EXPECT_EQ(waveIn.buffersQueued, 1) << "the capture stopped";
        EXPECT_TRUE(form->AllImg == atRest);

        // The display drawn anew (the trace gone): the next silent buffer draws the rest again,
        // the same pixels as before.
        form->DrawDisplay();
        deliver(buffer(kSilence));
        EXPECT_TRUE(form->AllImg == atRest);
        // Sound wakes the meters at once.
        refreshes = 0;
        deliver(peakBuffer(100));
        EXPECT_EQ(refreshes, 1);
        EXPECT_GT(c.levelMode1 == 3 ? form->Level2 : form->Level1, 0);
        deliver(buffer(kSilence));
        deliver(buffer(kSilence));
        deliver(buffer(kSilence));
    }
}

TEST_F(Meters, WhileNothingPlaysTheCaptureRestsOnceTheMetersHaveFallenAndAPlayWakesIt)
{
    for (const MeterModes &c : kMetersThatRest) {
        SCOPED_TRACE(c.name);
        setModes(c.levelMode1, c.levelMode2, c.mainMode);
        form->PeakSpeed1 = form->PeakSpeed2 = 64;
        const auto level = [&] { return c.levelMode1 == 3 ? form->Level2 : form->Level1; };
        const auto withoutStateCell = [this] {
            Bitmap face = form->AllImg;
            face.fill(QRect(QPoint(form->DisplayLeft, form->DisplayTop) + layout::kStateCell,
                            layout::kStateGlyph),
                      kBlack);
            return face;
        };

        // The same sound and silence, first within a play, then after its end.
        Bitmap pictures[2];
        for (const uint8_t state : {1, 2}) {
            form->SetPlayState(1);
            deliver(peakBuffer(128));
            form->SetPlayState(state);
            for (int i = 0; i < 6 && waveIn.buffersQueued > 0; ++i)
                deliver(buffer(kSilence));
            form->SetPlayState(2);
            // The state cell, drawn over the bars by the change of state, left out.
            pictures[state - 1] = withoutStateCell();
        }
        EXPECT_EQ(level(), 0);
        EXPECT_TRUE(pictures[0] == pictures[1]) << "the meters stopped before their rest";
        EXPECT_EQ(waveIn.buffersQueued, 0) << "the capture went on while nothing plays";

        // The display drawn anew: one buffer draws the rest again, then the capture rests.
        form->DrawDisplay();
        deliver(buffer(kSilence));
        EXPECT_TRUE(withoutStateCell() == pictures[0]);
        deliver(buffer(kSilence));
        EXPECT_EQ(waveIn.buffersQueued, 0);

        // A play wakes the capture, and its sound the meters.
        form->SetPlayState(1);
        deliver(buffer(kSilence));
        deliver(peakBuffer(100));
        EXPECT_GT(level(), 0);
        form->SetPlayState(2);
        for (int i = 0; i < 6 && waveIn.buffersQueued > 0; ++i)
            deliver(buffer(kSilence));
    }

    // Switched off while resting and on again, the input captures at once.
    setModes(0, 0, 0);
    setModes(2, 2, 1);
    EXPECT_EQ(waveIn.buffersQueued, 1);
}

TEST_F(Meters, ABufferHandedBackByAResetIsNeitherDrawnNorQueuedAgain)
{
    setModes(2, 2, 1);
    form->DeviceState = 2;
    form->PlayState = 1;
    deliver(peakBuffer(100));
    const Bitmap before = form->AllImg;
    const int16_t level = form->Level1;
    refreshes = 0;

    // A buffer of another size is dropped; the one queued stays queued.
    form->OnWaveData(std::vector<uint8_t>(600, 0));
    EXPECT_EQ(waveIn.buffersQueued, 1);

    // The reset hands the queued buffer back empty.
    waveIn.reset();
    EXPECT_EQ(waveIn.buffersQueued, 0);
    EXPECT_FALSE(waveIn.started);
    EXPECT_FALSE(waveIn.deliver(buffer(0)));

    EXPECT_EQ(form->Level1, level);
    EXPECT_TRUE(form->AllImg == before);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(Meters, TheTraceJoinsEveryFourteenthSampleAcrossTheStrip)
{
    struct Case
    {
        uint8_t sample;
        int row; // of the display
    };
    // The strip starts at display row 4; a sample s lands (s + 1) / 16 rows down.
    const Case cases[] = {
        {0, 4}, {14, 4}, {15, 5}, {127, 12}, {128, 12}, {254, 19}, {255, 20},
    };
    setModes(1, 0, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.sample));
        // Only every 14th sample is drawn: the others are far from it.
        deliver(traceBuffer(c.sample, c.sample < 128 ? 255 : 0));
        for (int x = 30; x <= 100; ++x)
            ASSERT_EQ(shown(x, c.row), kPen) << x;
        // The last point is the end of the last line and is left out.
        EXPECT_EQ(shown(101, c.row), background(101, c.row));
        for (int row = 4; row <= 20; ++row)
            ASSERT_EQ(shown(60, row), row == c.row ? kPen : background(60, row)) << row;
    }
}

TEST_F(Meters, TheTraceStartsLeftOfTheStripWhereverTheDisplayIs)
{
    struct Case
    {
        const char *name;
        bool mini;
        bool titleBar;
    };
    const Case cases[] = {
        {"full window", false, false},
        {"mini player under the title bar", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->DisplayLeft = c.mini ? 0 : 87;
        form->DisplayTop = c.titleBar ? 15 : 0;
        form->AllImg.fill(form->AllImg.rect(), kBlack);
        setModes(1, 0, 1);
        form->AllImg.fill(form->AllImg.rect(), kBlack);
        deliver(buffer(kSilence));
        // From (22, 12), one column left of the wiped strip, to (100, 12).
        EXPECT_EQ(shown(21, 12), kBlack);
        EXPECT_EQ(shown(22, 12), kPen);
        EXPECT_EQ(shown(100, 12), kPen);
        EXPECT_EQ(shown(101, 12), background(101, 12));
        // The strip (23, 4, 79, 17) is the display picture under the trace.
        EXPECT_EQ(shown(23, 4), background(23, 4));
        EXPECT_EQ(shown(101, 20), background(101, 20));
        EXPECT_EQ(shown(102, 20), kBlack);
        EXPECT_EQ(shown(23, 21), kBlack);
    }
}

// The minus bar lies inside the trace's strip: each buffer's wipe keeps it while it is set.
TEST_F(Meters, TheMinusBarStaysUnderTheTraceWhileItIsSet)
{
    for (const bool minus : {true, false}) {
        SCOPED_TRACE(minus);
        form->SetMinus(minus);
        setModes(1, 0, 1);
        deliver(traceBuffer(0)); // the trace runs along row 4, above the bar
        deliver(traceBuffer(0));
        for (int y = 12; y <= 13; ++y)
            for (int x = 24; x <= 28; ++x)
                ASSERT_EQ(shown(x, y), minus ? form->AllImg.fillColor() : background(x, y))
                    << x << "," << y;
    }
}

TEST_F(Meters, WithTheTimeShownABufferDrawsNoTrace)
{
    setModes(2, 0, 0); // bars are not drawn either: no disc
    const Bitmap before = form->AllImg;
    deliver(traceBuffer(0));
    EXPECT_TRUE(form->AllImg == before);
}

TEST_F(Meters, ALevelBarIsTheDisplayWithTheLowerRowsOfItsLitCell)
{
    setModes(3, 1, 0);
    form->DeviceState = 2;
    form->PlayState = 2;
    form->AllImg.fill(form->AllImg.rect(), kBlack);
    form->SetBar1Height(6);
    // Bar 1: display x 110..119; rows 17..22 from atlas (100, 131, 10, 6), rows 3..16 the display.
    EXPECT_EQ(shown(110, 22), atlas(100, 136));
    EXPECT_EQ(shown(119, 17), atlas(109, 131));
    EXPECT_EQ(shown(110, 16), background(110, 16));
    EXPECT_EQ(shown(119, 3), background(119, 3));
    EXPECT_EQ(shown(120, 22), kBlack);
    EXPECT_EQ(shown(110, 23), kBlack);

    form->SetBar2Height(14);
    // Bar 2: display x 122..131 from the cell at atlas x 112.
    EXPECT_EQ(shown(122, 22), atlas(112, 136));
    EXPECT_EQ(shown(131, 9), atlas(121, 123));
    EXPECT_EQ(shown(131, 8), background(131, 8));

    // A lower bar shows the display above it again.
    form->SetBar2Height(2);
    EXPECT_EQ(shown(122, 22), atlas(112, 136));
    EXPECT_EQ(shown(122, 21), atlas(112, 135));
    EXPECT_EQ(shown(122, 20), background(122, 20));

    // Setting the height a bar has draws nothing.
    form->AllImg.setPixel(87 + 122, 22, kBlack);
    form->SetBar2Height(2);
    EXPECT_EQ(shown(122, 22), kBlack);
}

TEST_F(Meters, BarsAreDrawnWhereTheirModesAskWhileADiscIsThere)
{
    struct Case
    {
        const char *name;
        uint8_t deviceState, playState;
        int levelMode1, levelMode2;
        bool bar1, bar2;
    };
    const Case cases[] = {
        {"two VU bars", 2, 1, 2, 2, true, true},
        {"the device not open yet", 1, 1, 2, 2, false, false},
        {"no disc", 2, 0, 2, 2, false, false},
        {"a volume bar 1 alone", 2, 2, 3, 0, true, false},
        // Bar 2 goes on showing beside the digits; DrawDisplay paints them over it afterwards.
        {"bar 2 beside the milliseconds", 2, 2, 0, 1, false, true},
        {"bar 2 beside the needle meter", 2, 2, 4, 2, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setModes(c.levelMode1, c.levelMode2, 0);
        form->DeviceState = c.deviceState;
        form->PlayState = c.playState;
        form->AllImg.fill(form->AllImg.rect(), kBlack);
        form->Bar1Height = form->Bar2Height = 4;
        form->DrawLevelBars();
        EXPECT_EQ(shown(110, 22), c.bar1 ? atlas(100, 136) : kBlack);
        EXPECT_EQ(shown(110, 3), c.bar1 ? background(110, 3) : kBlack);
        EXPECT_EQ(shown(122, 22), c.bar2 ? atlas(112, 136) : kBlack);
    }
}

TEST_F(Meters, TheNeedleMeterTakesBar2sPlace)
{
    setModes(4, 2, 0);
    form->Bar2Height = 6;
    deliver(peakBuffer(128));
    EXPECT_EQ(form->Level2, 0);
    EXPECT_EQ(form->Bar2Height, 6);
    EXPECT_EQ(form->Level1, 128);
}

TEST_F(Meters, TheMeterFaceIsTheDisplayWithTheArcOfTheScale)
{
    const Bitmap &face = form->old2;
    ASSERT_EQ(face.rect(), QRect(0, 0, 32, 16));
    // Lines (10,2)-(21,2), (7,3)-(24,3), (4,4)-(27,4), (1,5)-(10,5), (21,5)-(30,5), (1,6)-(6,6),
    // (25,6)-(30,6), (2,7)-(4,7), (27,7)-(29,7), each without its end point; pixels (0,4), (30,4).
    const QPoint lit[] = {{10, 2}, {20, 2}, {7, 3}, {23, 3}, {0, 4},  {4, 4}, {26, 4},
                          {30, 4}, {1, 5},  {9, 5}, {21, 5}, {29, 5}, {1, 6}, {5, 6},
                          {25, 6}, {29, 6}, {2, 7}, {3, 7},  {27, 7}, {28, 7}};
    const QPoint unlit[] = {{9, 2},  {21, 2}, {6, 3},  {24, 3}, {1, 4},  {3, 4},  {27, 4},
                            {31, 4}, {0, 5},  {10, 5}, {20, 5}, {30, 5}, {6, 6},  {24, 6},
                            {30, 6}, {4, 7},  {26, 7}, {29, 7}, {15, 1}, {15, 12}};
    for (const QPoint &p : lit)
        EXPECT_EQ(face.pixel(p.x(), p.y()), kPen) << p.x() << "," << p.y();
    for (const QPoint &p : unlit)
        EXPECT_EQ(face.pixel(p.x(), p.y()), background(105 + p.x(), 7 + p.y()))
            << p.x() << "," << p.y();
}

TEST_F(Meters, TheNeedleTurnsAboutAPivotBelowTheVisibleHalf)
{
    struct Case
    {
        int v;
        QPoint end;
    };
    const Case cases[] = {{0, {1, 4}}, {64, {16, 1}}, {128, {30, 5}}, {129, {31, 5}}};
    setModes(4, 0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.v);
        form->AllImg.fill(form->AllImg.rect(), kBlack);
        form->DrawAnalogMeter(c.v);
        EXPECT_TRUE(meterField() == needleTo(c.end));
        // Only the field (105, 7, 32, 16) is painted.
        EXPECT_EQ(shown(120, 23), kBlack);
        EXPECT_EQ(shown(104, 15), kBlack);
        EXPECT_EQ(shown(137, 15), kBlack);
    }

    // A near-upright needle lights one pixel in each row below the scale.
    form->DrawAnalogMeter(64);
    for (int row = 8; row < 16; ++row) {
        int lit = 0;
        for (int x = 0; x < 32; ++x)
            lit += shown(105 + x, 7 + row) == kPen ? 1 : 0;
        EXPECT_EQ(lit, 1) << row;
        EXPECT_TRUE(shown(105 + 15, 7 + row) == kPen || shown(105 + 16, 7 + row) == kPen);
    }

    // Other level modes have no needle meter.
    setModes(2, 0, 0);
    form->AllImg.fill(form->AllImg.rect(), kBlack);
    form->DrawAnalogMeter(64);
    EXPECT_EQ(shown(120, 15), kBlack);
}

TEST_F(Meters, TheNeedleShowsTheScaledPeak)
{
    struct Case
    {
        const char *name;
        int peak;
        bool logarithmic;
        QPoint end; // that of the value shown
    };
    const Case cases[] = {
        {"a full peak is 129 in dB", 128, true, {31, 5}}, {"a full peak", 128, false, {30, 5}},
        {"half is 60 in dB", 64, true, {15, 1}},          {"half", 64, false, {16, 1}},
        {"below 0 dB shows as 0", 5, true, {1, 4}},
    };
    setModes(4, 0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->SetLogarithmic1(c.logarithmic);
        form->Level1 = 0;
        deliver(peakBuffer(c.peak));
        EXPECT_TRUE(meterField() == needleTo(c.end));
    }
}

} // namespace
} // namespace quavelin::test
