#include "display/test_skin.h"
#include "player/player_fixture.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace quavelin::test {
namespace {

using namespace skin;

constexpr uint32_t kTextColor = 0xFF000000 | 0xF8AC10; // the built-in info text colour

// The started player with the test skin; texts measure what the test says.
class InfoBar : public PlayerFixture
{
protected:
    void SetUp() override
    {
        start();
        form->FormActivate();
        paint(*form);
        form->AllImgChanged = [this](const QRect &) { ++refreshes; };
    }

    sim::ManualTimer &scrollTimer()
    {
        return static_cast<sim::ManualTimer &>(form->ScrollTimer->inner());
    }

    // A text `width` pixels wide, shown.
    void show(int width)
    {
        const QString text = QStringLiteral("text %1").arg(width);
        fonts.widths[text] = width;
        form->SetInfoText(text);
    }
    // ScrollTimer ticks; InfoLeft after each. While the tick rests the timer does not fire, and
    // the text stays where it is.
    std::vector<int> tick(int times)
    {
        std::vector<int> lefts;
        for (int i = 0; i < times; ++i) {
            EXPECT_TRUE(scrollTimer().fire() || form->ScrollTimer->resting());
            lefts.push_back(form->InfoLeft);
        }
        return lefts;
    }
    // Ticks until the text has settled at its width.
    void settle()
    {
        for (int i = 0; i < 100 && form->InfoSettledWidth != form->InfoWidth; ++i)
            tick(1);
        ASSERT_EQ(form->InfoSettledWidth, form->InfoWidth);
        tick(1); // a settled text off its centre would move now
    }
    [[nodiscard]] uint32_t screen(int x, int y) const { return form->AllImg.pixel(x, y); }

    int refreshes = 0;
};

// --- The scroll tick ---

TEST_F(InfoBar, ANarrowerTextSlidesToItsCentreFourPixelsATick)
{
    show(100);
    settle();
    ASSERT_EQ(form->InfoLeft, 20);
    show(60);
    EXPECT_EQ(tick(5), (std::vector<int> {24, 28, 32, 36, 40}));
    EXPECT_EQ(form->InfoSettledWidth, 100);
    EXPECT_EQ(tick(1), (std::vector<int> {40}));
    EXPECT_EQ(form->InfoSettledWidth, 60);
    EXPECT_EQ(scrollTimer().Interval(), 35);
}

TEST_F(InfoBar, AWiderTextSlidesLeftAndOvershootingStepsLandOnTheCentre)
{
    show(60);
    settle();
    ASSERT_EQ(form->InfoLeft, 40);
    show(99); // centred at 70 - 49 = 21
    EXPECT_EQ(tick(6), (std::vector<int> {36, 32, 28, 24, 20, 21}));
    EXPECT_EQ(form->InfoSettledWidth, 99);
}

TEST_F(InfoBar, ATextOfTheStripsWidthSettlesAtItsLeftEndAndNeverScrolls)
{
    show(100);
    settle();
    show(140);
    EXPECT_EQ(tick(6), (std::vector<int> {16, 12, 8, 4, 0, 0}));
    EXPECT_EQ(form->InfoSettledWidth, 140);
    const std::vector<int> later = tick(20);
    EXPECT_TRUE(std::all_of(later.begin(), later.end(), [](int l) { return l == 0; }));
    EXPECT_EQ(scrollTimer().Interval(), 35);
}

TEST_F(InfoBar, OnePixelWiderThanTheStripScrollsBackAndForthAtAnEighthOfTheSpeed)
{
    show(100);
    settle();
    show(141);
    // Settles at the left end at once, then steps left; its right end is inside at -4, and it
    // goes back until its left end has passed 0.
    EXPECT_EQ(tick(11), (std::vector<int> {-4, -4, 0, 4, 0, -4, -4, 0, 4, 0, -4}));
    EXPECT_EQ(form->InfoSettledWidth, 141);
    EXPECT_EQ(scrollTimer().Interval(), 8 * 35);
}

TEST_F(InfoBar, ALongTextSwingsBetweenItsRightEndInsideAndItsLeftEndPastZero)
{
    form->InfobarResolution = 20;
    show(200);
    const std::vector<int> lefts = tick(80);
    EXPECT_EQ(*std::min_element(lefts.begin(), lefts.end()), -64);
    EXPECT_EQ(*std::max_element(lefts.begin(), lefts.end()), 4);
    // From the left end to the right end's turn: 0, -4, ... -64, held once, then back.
    EXPECT_EQ(std::vector<int>(lefts.begin() + 14, lefts.begin() + 19),
              (std::vector<int> {-60, -64, -64, -60, -56}));
    EXPECT_EQ(scrollTimer().Interval(), 160);
}

TEST_F(InfoBar, AHoverLineWiderThanTheStripStaysAtItsLeftEnd)
{
    form->InfoMode = 21;
    show(200);
    const std::vector<int> lefts = tick(10);
    EXPECT_TRUE(std::all_of(lefts.begin(), lefts.end(), [](int l) { return l == 0; }));
    EXPECT_EQ(scrollTimer().Interval(), 35);
}

TEST_F(InfoBar, AShortTextAfterAScrolledLongOneSlidesFromTheStripsLeftEnd)
{
    show(200);
    tick(5);
    ASSERT_LT(form->InfoLeft, 0);
    show(60);
    EXPECT_EQ(tick(3), (std::vector<int> {4, 8, 12}));
    EXPECT_EQ(scrollTimer().Interval(), 35);
}

TEST_F(InfoBar, ASettledShortTextOffItsCentreSlidesBack)
{
    show(60);
    settle();
    form->InfoLeft = 10; // where it stood when scrolling was switched on again, say
    form->WakeInfoBar(); // as whatever moved it does
    EXPECT_EQ(tick(1), (std::vector<int> {10}));
    EXPECT_EQ(form->InfoSettledWidth, 120); // the width that is centred at 10
    EXPECT_EQ(tick(9), (std::vector<int> {14, 18, 22, 26, 30, 34, 38, 42, 40}));
    EXPECT_EQ(form->InfoSettledWidth, 60);
}

// The tick rests while it would change nothing; whatever can move the text wakes it. The
// timer still counts as switched on, as the settings and the disc-information load see it.
TEST_F(InfoBar, TheTickRestsWhileTheTextStandsStillAndWakesWhenItCanMove)
{
    show(60);
    settle();
    EXPECT_TRUE(form->ScrollTimer->resting());
    EXPECT_FALSE(scrollTimer().Enabled());
    EXPECT_TRUE(form->ScrollTimer->Enabled());
    EXPECT_EQ(form->ScrollTimer->Interval(), 35);
    show(60);
    EXPECT_TRUE(form->ScrollTimer->resting());

    show(100);
    EXPECT_FALSE(form->ScrollTimer->resting());
    EXPECT_EQ(tick(6), (std::vector<int> {36, 32, 28, 24, 20, 20}));
    EXPECT_TRUE(form->ScrollTimer->resting());

    // A long hover line stands still; a move over the strip brings back the track line, which
    // scrolls and keeps the tick going.
    form->InfoMode = 21;
    show(200);
    tick(1);
    EXPECT_TRUE(form->ScrollTimer->resting());
    form->InfImgMouseMove(10, 5);
    EXPECT_EQ(tick(3), (std::vector<int> {-4, -8, -12}));
    EXPECT_FALSE(form->ScrollTimer->resting());
    EXPECT_EQ(scrollTimer().Interval(), 8 * 35);

    // Switched off and on, the timer ticks again before it rests.
    form->InfoMode = 21;
    tick(1);
    ASSERT_TRUE(form->ScrollTimer->resting());
    form->InfImgClick();
    form->InfImgClick();
    EXPECT_TRUE(scrollTimer().Enabled());
    tick(1);
    EXPECT_TRUE(form->ScrollTimer->resting());
}

TEST_F(InfoBar, TicksMoveTheTextWhileTheTitleBarCoversTheStrip)
{
    show(100);
    settle();
    show(60);
    form->DisplayTop = 15;
    const Bitmap before = form->AllImg;
    fonts.drawn.clear();
    refreshes = 0;
    EXPECT_EQ(tick(2), (std::vector<int> {24, 28}));
    EXPECT_EQ(form->AllImg, before);
    EXPECT_TRUE(fonts.drawn.empty());
    EXPECT_EQ(refreshes, 0);
}

// --- Drawing ---

TEST_F(InfoBar, TheTextIsDrawnAtInfoLeftOverTheSkinsStripInTheInfoFont)
{
    form->InfoLeft = 10;
    form->SetInfoText(QStringLiteral("A B"));
    const int x0 = 87 + 10;
    const int y = 25 + sim::FakeFonts::kGlyphTop;
    EXPECT_EQ(screen(x0, y), kTextColor);
    EXPECT_EQ(screen(x0 + 5, y + 8), kTextColor);
    EXPECT_EQ(screen(x0 + 6, y), at(Window, 87 + 16, y)); // the gap after A
    EXPECT_EQ(screen(x0 + 7, y), at(Window, 87 + 17, y)); // the space
    EXPECT_EQ(screen(x0 + 14, y), kTextColor);
    EXPECT_EQ(screen(87, 25), at(Window, 87, 25));
    EXPECT_EQ(screen(87 + 139, 39), at(Window, 87 + 139, 39));
    EXPECT_GT(refreshes, 0);
    ASSERT_FALSE(fonts.drawn.empty());
    const sim::FakeFonts::Drawn &drawn = fonts.drawn.back();
    EXPECT_EQ(drawn.y, 0);
    EXPECT_EQ(drawn.font.family, QStringLiteral("Arial"));
    EXPECT_TRUE(drawn.font.bold);
    EXPECT_EQ(drawn.font.pixelSize, 12);
}

TEST_F(InfoBar, TheStripIsLaidOutAgainOnlyWhenWhatItShowsChanges)
{
    struct Case
    {
        const char *name;
        std::function<void()> change; // nullptr: nothing changes
    };
    const Case cases[] = {
        {"nothing", nullptr},
        {"the text", [this] { form->InfoText = QStringLiteral("B A"); }},
        {"the place", [this] { form->InfoLeft += 3; }},
        {"the colour", [this] { form->InfoFontColor = 0x123456; }},
        {"the font's size", [this] { form->InfoFont.pixelSize = 10; }},
        {"the font's weight", [this] { form->InfoFont.bold = false; }},
        {"the font's family", [this] { form->InfoFont.family = QStringLiteral("Mono"); }},
        {"the skin's strip", [this] { form->klad2.setPixel(87 + 70, 30, 0xFF0000FF); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->InfoLeft = 10;
        form->SetInfoText(QStringLiteral("A B"));
        if (c.change)
            c.change();
        // Whatever was drawn over the strip since, the strip comes back whole.
        form->AllImg.fill(QRect(87, 25, 140, 15), 0xFF00FF00);
        fonts.drawn.clear();
        form->DrawInfoBar();
        EXPECT_EQ(fonts.drawn.size(), c.change ? 1u : 0u);
        const Bitmap drawn = form->AllImg;
        form->LastInfoStrip = {};
        form->DrawInfoBar();
        EXPECT_TRUE(form->AllImg == drawn) << "not the strip a first drawing makes";
        paint(*form);
        form->InfoFont = {};
        form->InfoFontColor = kTextColor & 0xFFFFFF;
    }
}

TEST_F(InfoBar, TheTextIsCutToTheStripAndTheMiniPlayerTakesTheSkinsStrip)
{
    form->DrawWindow();
    form->DisplayLeft = 0;
    form->InfoLeft = -3;
    const QString text(30, QLatin1Char('W')); // 210 pixels
    form->SetInfoText(text);
    const int y = 25 + sim::FakeFonts::kGlyphTop;
    EXPECT_EQ(screen(0, y), kTextColor); // the first block's last three columns
    EXPECT_EQ(screen(3, y), at(Window, 87 + 3, y));
    EXPECT_EQ(screen(139, y), kTextColor);
    EXPECT_EQ(screen(140, y), at(Window, 140, y)); // outside the strip: as it was
    EXPECT_EQ(screen(0, 25), at(Window, 87, 25));
    EXPECT_EQ(screen(0, 24), at(Window, 0, 24)); // above the strip: untouched
    EXPECT_EQ(screen(0, 40), at(Window, 0, 40));
}

TEST_F(InfoBar, WithoutScrollingTheTextIsCentredByItsMeasuredWidth)
{
    form->InfImgClick(); // scrolling off
    ASSERT_FALSE(form->InfobarOn);
    struct Case
    {
        int width;
        int x; // 70 - width / 2, the half rounded to even
    };
    const Case cases[] = {{60, 40}, {61, 40}, {62, 39}, {63, 38}, {140, 0}, {141, 0}, {143, -2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        form->InfoLeft = 99; // not used while the text does not scroll
        show(c.width);
        ASSERT_FALSE(fonts.drawn.empty());
        EXPECT_EQ(fonts.drawn.back().x, c.x);
    }
}

TEST_F(InfoBar, TheTextTakesTheInfoFontColour)
{
    form->InfoFontColor = 0x123456;
    form->InfoLeft = 0;
    form->SetInfoText(QStringLiteral("X"));
    EXPECT_EQ(screen(87, 25 + sim::FakeFonts::kGlyphTop), 0xFF123456u);
}

// --- Switching scrolling ---

TEST_F(InfoBar, AClickSwitchesScrollingAndTheLabelSizesItselfOnlyWhileItIsOn)
{
    show(100);
    settle();
    ASSERT_TRUE(form->ScrollTimer->Enabled());

    form->InfImgClick();
    EXPECT_FALSE(form->InfobarOn);
    EXPECT_FALSE(form->ScrollTimer->Enabled());
    EXPECT_FALSE(scrollTimer().Enabled());
    show(60);
    EXPECT_EQ(form->InfoWidth, 100); // kept as it was, and so is the place
    EXPECT_EQ(form->InfoLeft, 20);

    form->InfImgClick();
    EXPECT_TRUE(form->InfobarOn);
    EXPECT_TRUE(scrollTimer().Enabled());
    EXPECT_EQ(form->InfoWidth, 60);
    EXPECT_EQ(tick(1), (std::vector<int> {24})); // on its way from where it stood
}

TEST_F(InfoBar, AMoveOverTheStripBringsBackTheTrackLine)
{
    form->InfoMode = 41;
    form->InfImgMouseMove(3, 4);
    EXPECT_EQ(form->InfoMode, 0);
}

class InfoBarStart : public PlayerFixture
{
};

TEST_F(InfoBarStart, WithScrollingOffTheLabelFillsTheStripAndTheTimerStaysOff)
{
    store("Infobar", 0u);
    start();
    EXPECT_FALSE(form->InfobarOn);
    EXPECT_EQ(form->InfoLeft, 0);
    EXPECT_EQ(form->InfoWidth, 140);
    form->FormActivate();
    EXPECT_FALSE(form->ScrollTimer->Enabled());
}

TEST_F(InfoBarStart, WithScrollingOnTheFirstActivationStartsTheTimer)
{
    start();
    EXPECT_TRUE(form->InfobarOn);
    form->FormActivate();
    EXPECT_TRUE(form->ScrollTimer->Enabled());
    EXPECT_EQ(form->ScrollTimer->Interval(), 35);
}

} // namespace
} // namespace quavelin::test
