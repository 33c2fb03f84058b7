// The about window's outline from its picture, and its life as a modal window of the player.

#include "player/player_fixture.h"

#include <algorithm>

namespace quavelin::test {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFC00000;

std::vector<QRect> allRuns(const RegionBatches &batches)
{
    std::vector<QRect> runs;
    for (const auto &batch : batches)
        runs.insert(runs.end(), batch.begin(), batch.end());
    return runs;
}

bool covers(const RegionBatches &batches, QPoint point)
{
    const std::vector<QRect> runs = allRuns(batches);
    return std::any_of(runs.begin(), runs.end(),
                       [&](const QRect &run) { return run.contains(point); });
}

TEST(AboutRegion, RunsOfNonWhitePixelsMakeTheOutline)
{
    struct Case
    {
        const char *name;
        std::vector<QPoint> white;
        std::vector<QRect> runs;
    };
    const Case cases[] = {
        {"no white: every row whole", {}, {{0, 0, 5, 1}, {0, 1, 5, 1}, {0, 2, 5, 1}}},
        {"a hole inside", {{2, 1}}, {{0, 0, 5, 1}, {0, 1, 2, 1}, {3, 1, 2, 1}, {0, 2, 5, 1}}},
        {"white at the ends of a row",
         {{0, 1}, {4, 1}},
         {{0, 0, 5, 1}, {1, 1, 3, 1}, {0, 2, 5, 1}}},
        {"a white row", {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, {{0, 0, 5, 1}, {0, 2, 5, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap picture(5, 3, kRed);
        for (const QPoint &p : c.white)
            picture.setPixel(p.x(), p.y(), kWhite);
        const RegionBatches batches = RegionFromPicture(picture);
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_EQ(batches[0], c.runs);
    }
}

TEST(AboutRegion, OnlyExactWhiteIsSeeThroughAtToleranceNought)
{
    Bitmap picture(4, 1, kRed);
    picture.setPixel(0, 0, 0xFFFEFFFF); // almost white
    picture.setPixel(1, 0, 0xFFFFFFFE);
    picture.setPixel(2, 0, kWhite);
    EXPECT_EQ(allRuns(RegionFromPicture(picture)),
              std::vector<QRect>({{0, 0, 2, 1}, {3, 0, 1, 1}}));
    // A tolerance reaches above the colour only, which white has no room for.
    EXPECT_EQ(allRuns(RegionFromPicture(picture, 0xFFFFFF, 10)),
              std::vector<QRect>({{0, 0, 2, 1}, {3, 0, 1, 1}}));
    Bitmap grey(3, 1, 0xFFF0F0F0);
    grey.setPixel(1, 0, 0xFFEFF0F0);
    EXPECT_EQ(allRuns(RegionFromPicture(grey, 0xF0F0F0, 15)), std::vector<QRect>({{1, 0, 1, 1}}));
}

TEST(AboutRegion, RunsComeInBatchesOf2000)
{
    // Every other pixel white: 2001 runs of one pixel over 2001 rows of one.
    Bitmap picture(2, 2001, kRed);
    for (int y = 0; y < picture.height(); ++y)
        picture.setPixel(1, y, kWhite);
    const RegionBatches batches = RegionFromPicture(picture);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].size(), 2000u);
    EXPECT_EQ(batches[1], std::vector<QRect>({{0, 2000, 1, 1}}));
}

TEST(AboutRegion, TheProgramsPictureIsShapedWithHolesAndACoveredMiddle)
{
    const Bitmap picture = AboutPicture();
    ASSERT_EQ(picture.rect(), QRect(0, 0, 237, 249));
    const RegionBatches region = RegionFromPicture(picture);
    EXPECT_FALSE(covers(region, {0, 0})); // a rounded corner
    EXPECT_FALSE(covers(region, {236, 248}));
    EXPECT_FALSE(covers(region, {16, 16})); // a screw hole
    EXPECT_TRUE(covers(region, {20, 16}));
    EXPECT_TRUE(covers(region, {118, 0})); // the top edge
    // Where the credits go the window is whole.
    const QRect label = TQvAboutForm::kLabelRect;
    for (int y = label.top(); y <= label.bottom(); ++y)
        EXPECT_TRUE(covers(region, {label.left(), y}) && covers(region, {label.right(), y})) << y;
}

class AboutWindowOfThePlayer : public PlayerFixture
{
};

TEST_F(AboutWindowOfThePlayer, AboutOpensModallyAndTheMainWindowKeepsItsTopEdge)
{
    start();
    about.FormCreate();
    EXPECT_FALSE(about.Region.empty());
    const int top = form->Top;
    int positioned = 0;
    form->PositionChanged = [&] { ++positioned; };
    bool shownDuringTheLoop = false;
    about.RunModal = [&] {
        shownDuringTheLoop = about.Visible;
        form->Top = top + 40; // the window manager moved the main window meanwhile
        about.Image1Click();
    };
    form->about2->Click();
    EXPECT_TRUE(shownDuringTheLoop);
    EXPECT_FALSE(about.Visible);
    EXPECT_EQ(form->Top, top);
    EXPECT_EQ(positioned, 1);

    about.RunModal = [&] { about.RzLabel1Click(); };
    form->about2->Click();
    EXPECT_FALSE(about.Visible);
}

} // namespace
} // namespace quavelin::test
