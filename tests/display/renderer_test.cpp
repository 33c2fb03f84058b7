#include "display/DisplayLayout.h"
#include "display/test_skin.h"
#include "player/player_fixture.h"

#include <array>

namespace quavelin::test {
namespace {

using namespace skin;
using namespace layout;

// The player started, its pictures replaced by the numbered test skin and its atlas built.
class Renderer : public PlayerFixture
{
protected:
    void SetUp() override
    {
        start();
        paint(*form);
        form->AllImgChanged = [this](const QRect &) { ++refreshes; };
    }

    [[nodiscard]] uint32_t screen(int x, int y) const { return form->AllImg.pixel(x, y); }
    [[nodiscard]] uint32_t atlas(int x, int y) const { return form->DgImage.pixel(x, y); }
    // The display background's pixel (x, y) as the display at its origin shows it.
    [[nodiscard]] uint32_t shown(int x, int y) const
    {
        return screen(form->DisplayLeft + x, form->DisplayTop + y);
    }

    int refreshes = 0;
};

// --- The glyph atlas ---

TEST_F(Renderer, AtlasLargeDigitsSitOnTheBackgroundOfTheirPlace)
{
    for (int b = 0; b < 4; ++b) {
        for (int d = 0; d < 10; ++d) {
            SCOPED_TRACE(testing::Message() << "place " << b << ", digit " << d);
            const QPoint cell(15 * d, 23 * b);
            EXPECT_EQ(atlas(cell.x() + kLargeMark.x(), cell.y() + kLargeMark.y()), largeGlyph(d));
            // Corners: the display under large digit b, which sits at (kLargeDigitX[b], 1).
            EXPECT_EQ(atlas(cell.x(), cell.y()), at(Display, kLargeDigitX[b], 1));
            EXPECT_EQ(atlas(cell.x() + 14, cell.y() + 22), at(Display, kLargeDigitX[b] + 14, 23));
        }
    }
}

TEST_F(Renderer, AtlasSmallDigitsSitOnTheBackgroundOfTheirPlace)
{
    for (int j = 0; j < 3; ++j) {
        for (int d = 0; d < 10; ++d) {
            SCOPED_TRACE(testing::Message() << "place " << j << ", digit " << d);
            const QPoint cell(10 * d, 92 + 15 * j);
            EXPECT_EQ(atlas(cell.x() + kSmallMark.x(), cell.y() + kSmallMark.y()), smallGlyph(d));
            EXPECT_EQ(atlas(cell.x(), cell.y()), at(Display, 105 + 9 * j, 8));
            EXPECT_EQ(atlas(cell.x() + 9, cell.y() + 14), at(Display, 114 + 9 * j, 22));
        }
    }
}

TEST_F(Renderer, AtlasStateCellsHoldGlyphsAThenCThenBWithoutTheirTenthRow)
{
    struct Case
    {
        const char *name;
        int playState;
        uint32_t glyph;
    };
    const Case cases[] = {
        {"idle shows A", 0, kStateA},
        {"playing shows C", 1, kStateC},
        {"stopped shows B", 2, kStateB},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint cell(100 + 9 * c.playState, 107);
        EXPECT_EQ(atlas(cell.x() + kStateMark.x(), cell.y() + kStateMark.y()), c.glyph);
        EXPECT_EQ(atlas(cell.x(), cell.y()), at(Display, 5, 2));
        // The glyphs' tenth row is never shown: the display background stays there.
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(atlas(cell.x() + x, cell.y() + 9), at(Display, 5 + x, 11)) << "x " << x;
    }
}

TEST_F(Renderer, AtlasRepeatCellsHoldOnThenOff)
{
    EXPECT_EQ(atlas(100 + kRepeatMark.x(), 92 + kRepeatMark.y()), kRepeatOn);
    EXPECT_EQ(atlas(113 + kRepeatMark.x(), 92 + kRepeatMark.y()), kRepeatOff);
    for (const int x : {100, 113}) {
        EXPECT_EQ(atlas(x, 92), at(Display, 4, 11));
        EXPECT_EQ(atlas(x + 12, 92 + 11), at(Display, 16, 22));
    }
}

TEST_F(Renderer, AtlasLitBarsAreStripedInTheDrawingColourFromTheTopRow)
{
    const struct
    {
        int atlasX;
        int displayX;
    } bars[] = {{100, 110}, {112, 122}};
    for (const auto &bar : bars) {
        for (int row = 0; row < 20; ++row) {
            for (int x = 0; x < 10; ++x) {
                const uint32_t expected =
                    row % 2 == 0 ? kInk : at(Display, bar.displayX + x, 3 + row);
                ASSERT_EQ(atlas(bar.atlasX + x, 117 + row), expected)
                    << "bar at " << bar.atlasX << ", x " << x << ", row " << row;
            }
        }
    }
}

TEST_F(Renderer, AtlasTakesTheDrawingColourOfTheMomentItIsBuilt)
{
    form->AllImg.setPenColor(0x00FF80);
    form->BuildGlyphAtlas();
    EXPECT_EQ(atlas(100, 117), 0xFF00FF80u);
    EXPECT_EQ(atlas(121, 135), 0xFF00FF80u);
}

// --- The display ---

TEST_F(Renderer, DisplayShowsTheMinusBarOnlyWhenAsked)
{
    struct Case
    {
        const char *name;
        bool minus;
        int left;
        int top;
    };
    const Case cases[] = {
        {"minus, full window", true, 87, 0},     {"minus, title bar shown", true, 87, 15},
        {"minus, mini player", true, 0, 0},      {"no minus", false, 87, 0},
        {"no minus, mini player", false, 0, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->DisplayLeft = c.left;
        form->DisplayTop = c.top;
        form->SetMinus(c.minus);
        for (int y = 11; y <= 14; ++y) {
            for (int x = 22; x <= 29; ++x) {
                const bool inBar = c.minus && x >= 23 && x <= 28 && y >= 12 && y <= 13;
                EXPECT_EQ(shown(x, y), inBar ? kInk : at(Display, x, y)) << x << ", " << y;
            }
        }
    }
}

TEST_F(Renderer, TheOscilloscopeModeDrawsNeitherColonNorLargeDigitsButKeepsTheMinus)
{
    struct Case
    {
        const char *name;
        int mainMode;
        bool timeShown;
    };
    const Case cases[] = {{"time", 0, true}, {"oscilloscope", 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->MainMode = uint8_t(c.mainMode);
        form->ShowTime(0); // digits 0000000
        form->SetMinus(true);
        for (const QPoint dot : {QPoint(65, 9), QPoint(66, 10), QPoint(65, 14), QPoint(66, 15)})
            EXPECT_EQ(shown(dot.x(), dot.y()), c.timeShown ? kInk : at(Display, dot.x(), dot.y()));
        EXPECT_EQ(shown(64, 9), at(Display, 64, 9));
        EXPECT_EQ(shown(65, 11), at(Display, 65, 11));
        const QPoint mark = QPoint(33, 1) + kLargeMark;
        EXPECT_EQ(shown(mark.x(), mark.y()),
                  c.timeShown ? largeGlyph(0) : at(Display, mark.x(), mark.y()));
        EXPECT_EQ(shown(23, 12), kInk);
    }
}

TEST_F(Renderer, TheStateCellShowsThePlayState)
{
    const struct
    {
        uint8_t state;
        uint32_t glyph;
    } cases[] = {{0, kStateA}, {1, kStateC}, {2, kStateB}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.state));
        refreshes = 0;
        form->SetPlayState(c.state);
        EXPECT_TRUE(sameRect(form->AllImg, QPoint(87 + 5, 2), form->DgImage,
                             QPoint(100 + 9 * c.state, 107), QSize(9, 10)));
        EXPECT_EQ(shown(5 + kStateMark.x(), 2 + kStateMark.y()), c.glyph);
        EXPECT_EQ(refreshes, 1);
    }
}

TEST_F(Renderer, TheRepeatCellShowsLoopPlay)
{
    for (const bool loop : {true, false}) {
        SCOPED_TRACE(loop);
        form->DisplayLeft = 0;
        form->SetLoopPlay(loop);
        EXPECT_TRUE(sameRect(form->AllImg, QPoint(4, 11), form->DgImage,
                             QPoint(loop ? 100 : 113, 92), QSize(13, 12)));
        EXPECT_EQ(shown(4 + kRepeatMark.x(), 11 + kRepeatMark.y()), loop ? kRepeatOn : kRepeatOff);
    }
}

TEST_F(Renderer, TheDigitsShowTheShownTimeEachOverItsOwnPlace)
{
    form->DisplayTop = 15;
    form->ShowTime(12 * 60000 + 34 * 1000 + 567); // 12:34.567
    const int digits[] = {1, 2, 3, 4, 5, 6, 7};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(sameRect(form->AllImg, QPoint(87 + kLargeDigitX[k], 15 + 1), form->DgImage,
                             QPoint(15 * digits[k], 23 * k), QSize(15, 23)));
    }
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const int x = kSmallDigitX[k];
        EXPECT_EQ(shown(x + kSmallMark.x(), 8 + kSmallMark.y()), smallGlyph(digits[4 + k]));
        // Its own first column covers the last of the digit before.
        EXPECT_EQ(shown(x, 8), atlas(10 * digits[4 + k], 92 + 15 * k));
    }
    // The last digit's last column is its own.
    EXPECT_EQ(shown(132, 22), atlas(10 * 7 + 9, 92 + 30 + 14));
}

TEST_F(Renderer, ATimeUpdateDrawsAndRefreshesOnlyTheDigitsTheModesShow)
{
    struct Case
    {
        const char *name;
        int mainMode;
        int levelMode1;
        bool large;
        bool small;
    };
    const Case cases[] = {
        {"time and milliseconds", 0, 0, true, true},
        {"time and track time", 0, 1, true, true},
        {"time and VU meter", 0, 2, true, false},
        {"oscilloscope and milliseconds", 1, 0, false, true},
        {"oscilloscope and VU meter", 1, 2, false, false},
        {"oscilloscope and volume", 1, 3, false, false},
        {"oscilloscope and needle", 1, 4, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->MainMode = uint8_t(c.mainMode);
        form->LevelMode1 = uint8_t(c.levelMode1);
        form->AllImg.copyRect(0, 0, form->klad2, form->klad2.rect());
        refreshes = 0;
        form->ShowTime(8 * 60000 + 8 * 1000 + 888);
        const QPoint large = QPoint(87 + 48, 1) + kLargeMark;
        const QPoint small = QPoint(87 + 114, 8) + kSmallMark;
        EXPECT_EQ(screen(large.x(), large.y()),
                  c.large ? largeGlyph(8) : at(Window, large.x(), large.y()));
        EXPECT_EQ(screen(small.x(), small.y()),
                  c.small ? smallGlyph(8) : at(Window, small.x(), small.y()));
        EXPECT_EQ(refreshes, c.large || c.small ? 1 : 0);
    }
}

// --- The track bar ---

TEST_F(Renderer, TheThumbSitsAtTrackBarPosOverTheSkinsTrackBar)
{
    struct Case
    {
        const char *name;
        int left;
        int pos;
    };
    const Case cases[] = {
        {"first place", 87, 0}, {"start of a track", 87, 2},  {"end of a track", 87, 105},
        {"mini player", 0, 50}, {"mini player, end", 0, 105},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->DisplayLeft = c.left;
        form->SetTrackBarPos(c.pos == 0 ? 1 : 0); // a change, so that the next one draws
        refreshes = 0;
        form->SetTrackBarPos(c.pos);
        EXPECT_EQ(refreshes, 1);
        const int x = c.left + c.pos;
        EXPECT_EQ(screen(x + kThumbBody.left(), 41 + kThumbBody.top()), kThumbIdle);
        EXPECT_EQ(screen(x + kThumbBody.right(), 41 + kThumbBody.bottom()), kThumbIdle);
        // Around the body the thumb is transparent, and the bar from klad2's column shows.
        EXPECT_EQ(screen(x, 41), at(Window, 87 + c.pos, 41));
        EXPECT_EQ(screen(x + 34, 41 + 14), at(Window, 87 + c.pos + 34, 55));
        EXPECT_EQ(screen(c.left + 139, 56), at(Window, 87 + 139, 56));
        if (c.pos > 0)
            EXPECT_EQ(screen(x - 1, 41 + kThumbBody.top()), at(Window, 87 + c.pos - 1, 43));
    }
}

TEST_F(Renderer, TheThumbDrawsHeldWhileDraggedAndAnUnchangedPositionDrawsNothing)
{
    form->SetTrackBarPos(20);
    form->SetTrackBarDragging(true);
    EXPECT_EQ(screen(87 + 20 + 5, 43), kThumbHeld);
    form->SetTrackBarDragging(false);
    EXPECT_EQ(screen(87 + 20 + 5, 43), kThumbIdle);

    form->AllImg.fill(form->AllImg.rect(), 0xFF000000);
    refreshes = 0;
    form->SetTrackBarPos(20);
    EXPECT_EQ(screen(87 + 20 + 5, 43), 0xFF000000u);
    EXPECT_EQ(refreshes, 0);
}

// The thumb on screen as the poll moves it through a track of 240 s.
class RendererWithDisc : public DiscFixture
{
};

TEST_F(RendererWithDisc, ThePollMovesTheDrawnThumbAlongTheTrack)
{
    startWithDisc({180000, 240000});
    paint(*form);
    form->PlayParams.dwFrom = 182000;
    form->PlayRange();
    struct Case
    {
        int32_t intoTrack;
        int pos;
    };
    const Case cases[] = {{0, 2}, {120000, 53}, {239999, 104}};
    int32_t played = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.intoTrack);
        run(c.intoTrack - played);
        played = c.intoTrack;
        poll();
        ASSERT_EQ(form->TrackBarPos, c.pos);
        EXPECT_EQ(form->AllImg.pixel(87 + c.pos + kThumbBody.left(), 41 + kThumbBody.top()),
                  kThumbIdle);
        EXPECT_EQ(form->AllImg.pixel(87 + c.pos + kThumbBody.left() - 1, 41 + kThumbBody.top()),
                  at(Window, 87 + c.pos + kThumbBody.left() - 1, 41 + kThumbBody.top()));
    }
}

// --- The whole window ---

TEST_F(Renderer, TheWindowIsTheSkinPictureAndInTheMiniPlayerItsDisplayColumn)
{
    form->DrawWindow();
    EXPECT_GT(refreshes, 0);
    for (const QPoint p : {QPoint(0, 0), QPoint(86, 60), QPoint(230, 5), QPoint(313, 90)})
        EXPECT_EQ(screen(p.x(), p.y()), at(Window, p.x(), p.y())) << p.x() << ", " << p.y();
    EXPECT_EQ(screen(87, 0), at(Display, 0, 0));
    EXPECT_EQ(screen(87 + 139, 24), at(Display, 139, 24));

    form->DisplayLeft = 0;
    form->DrawWindow();
    for (const QPoint p : {QPoint(0, 57), QPoint(139, 90), QPoint(50, 40), QPoint(200, 70)})
        EXPECT_EQ(screen(p.x(), p.y()), at(Window, p.x() + 87, p.y())) << p.x() << ", " << p.y();
    EXPECT_EQ(screen(0, 0), at(Display, 0, 0));
    EXPECT_EQ(screen(0, 56), at(Window, 87, 56)); // the track bar's last row
}

// --- The display's clicks ---

TEST_F(Renderer, DisplayClicksSwitchTheTimeFormatAndTheModes)
{
    constexpr auto left = MouseButton::Left, right = MouseButton::Right;
    constexpr auto middle = MouseButton::Middle;
    struct Case
    {
        const char *name;
        MouseButton button;
        int x;
        int mainMode, levelMode1, format; // before
        int mainModeAfter, levelMode1After, formatAfter;
    };
    const Case cases[] = {
        {"left over the digits", left, 0, 0, 0, 2, 0, 0, 3},
        {"left at the digits' right end", left, 100, 0, 0, 4, 0, 0, 1},
        {"left right of the digits", left, 101, 0, 0, 2, 0, 0, 2},
        {"right at x 100: main mode", right, 100, 0, 0, 2, 1, 0, 2},
        {"main mode wraps", right, 20, 1, 0, 2, 0, 0, 2},
        {"right at x 101: level mode", right, 101, 0, 0, 2, 0, 1, 2},
        {"level mode to the needle", right, 139, 0, 3, 2, 0, 4, 2},
        {"level mode wraps", right, 120, 0, 4, 2, 0, 0, 2},
        {"middle does nothing", middle, 50, 0, 0, 2, 0, 0, 2},
        {"middle right of the digits", middle, 120, 0, 0, 2, 0, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->SetMainMode(c.mainMode);
        form->SetLevelMode1(c.levelMode1);
        form->SetTrackFormat(c.format - 1);
        options->cb3.SetItemIndex(c.format - 1);
        options->ShowDisplaySettings();
        form->DispImgMouseDown(c.button, c.x, 5);
        EXPECT_EQ(form->MainMode, c.mainModeAfter);
        EXPECT_EQ(form->LevelMode1, c.levelMode1After);
        EXPECT_EQ(form->TrackFormat, c.formatAfter);
        // The lists of the options dialog move with the modes.
        EXPECT_EQ(options->mode3cb.ItemIndex, c.mainModeAfter);
        EXPECT_EQ(options->mode1cb.ItemIndex, c.levelMode1After);
        EXPECT_EQ(options->cb3.ItemIndex, c.formatAfter - 1);
    }
}

TEST_F(Renderer, AModeClickOpensTheWaveInputWhenTheNewModeNeedsIt)
{
    form->DispImgMouseDown(MouseButton::Right, 10, 5); // to the oscilloscope
    EXPECT_TRUE(waveIn.isOpen());
    form->DispImgMouseDown(MouseButton::Right, 10, 5); // back to the time
    EXPECT_FALSE(waveIn.isOpen());
    form->DispImgMouseDown(MouseButton::Right, 110, 5); // track time
    form->DispImgMouseDown(MouseButton::Right, 110, 5); // VU meter
    EXPECT_TRUE(waveIn.isOpen());
}

} // namespace
} // namespace quavelin::test
