#include "display/test_pattern.h"
#include "player/player_fixture.h"

#include <functional>
#include <map>

namespace quavelin::test {
namespace {

constexpr auto L = MouseButton::Left;
constexpr auto R = MouseButton::Right;

enum Tag : uint32_t { TitleTag = 1, MenuTag, MinimizeTag, CloseTag };

// The started player with its window at (200, 100) on a 1024 x 768 screen; the view's requests
// are recorded and the title pictures carry patterns.
class Window : public PlayerFixture
{
protected:
    void SetUp() override
    {
        start();
        form->Left = 200;
        form->Top = 100;
        form->PopupMainMenu = [this](QPoint at) { menus.push_back(at); };
        form->RequestClose = [this] { ++closeRequests; };
        form->PositionChanged = [this] { ++moves; };
        form->SizeChanged = [this] { ++resizes; };
        paintPattern(form->titleim, TitleTag);
        paintPattern(form->s1, MenuTag);
        paintPattern(form->s3, MinimizeTag);
        paintPattern(form->s4, CloseTag);
    }

    void tick() { static_cast<sim::ManualTimer &>(form->Timer1->inner()).fire(); }
    // The cursor at a point of the window, in the window's coordinates.
    void cursorAt(int x, int y)
    {
        desktop.moveTo(QPoint(form->Left + x, form->Top + y), desktop.overProgram);
    }
    void showTitle()
    {
        cursorAt(form->DisplayLeft + 50, 5);
        tick();
        ASSERT_EQ(form->DisplayTop, 15);
    }
    // A point of the title strip in the window's coordinates.
    [[nodiscard]] QPoint strip(int x, int y = 5) const { return {form->DisplayLeft + x, y}; }
    [[nodiscard]] uint32_t shown(int x, int y) const { return form->AllImg.pixel(x, y); }

    std::vector<QPoint> menus;
    int closeRequests = 0;
    int moves = 0;
    int resizes = 0;
};

TEST_F(Window, AStoredPlaceOffEveryScreenGivesWayToTheDefaultPlaceAtStart)
{
    // A 1024 x 768 screen and, in some rows, a second one to its right.
    const QRect right(1024, 0, 1280, 1024);
    struct Case
    {
        const char *name;
        int x, y;
        bool secondScreen;
        QPoint expected;
    };
    const Case cases[] = {
        {"on the screen", 100, 50, false, {100, 50}},
        {"far off", 30000, 30000, false, {247, 283}},
        {"left of the screen", -400, 10, false, {247, 283}},
        {"one column still shown", -313, 700, false, {-313, 700}},
        {"past the bottom by a pixel", 100, 768, false, {247, 283}},
        {"on a monitor that is gone", 1500, 200, false, {247, 283}},
        {"on the second monitor", 1500, 200, true, {1500, 200}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desktop.otherScreens = c.secondScreen ? QList<QRect> {right} : QList<QRect> {};
        store("xPos", uint32_t(c.x));
        store("yPos", uint32_t(c.y));
        start();
        EXPECT_EQ(QPoint(form->Left, form->Top), c.expected);
    }
}

TEST_F(Window, TheTitleBarShowsWhileTheCursorIsOverTheTopOfTheDisplayColumn)
{
    struct Case
    {
        const char *name;
        bool mini;
        QPoint cursor; // in window coordinates
        int displayTop;
    };
    const Case cases[] = {
        {"left end of the column", false, {87, 0}, 15},
        {"right end, row 15: both ends count", false, {227, 15}, 15},
        {"left of the column", false, {86, 5}, 0},
        {"right of the column", false, {228, 5}, 0},
        {"below the strip", false, {100, 16}, 0},
        {"above the window", false, {100, -1}, 0},
        {"mini player, left edge", true, {0, 3}, 15},
        {"mini player, over the old column", true, {141, 3}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mini != (form->DisplayLeft == 0))
            form->ToggleMiniPlayer();
        form->DisplayTop = 0;
        cursorAt(c.cursor.x(), c.cursor.y());
        tick();
        EXPECT_EQ(form->DisplayTop, c.displayTop);
    }
}

TEST_F(Window, TheShownTitleBarIsTheSkinsTitlePictureAndHidesWhenTheCursorLeaves)
{
    showTitle();
    EXPECT_EQ(shown(87, 0), patternPixel(TitleTag, 0, 0));
    EXPECT_EQ(shown(226, 14), patternPixel(TitleTag, 139, 14));
    form->AllImg.setPixel(100, 3, 0xFF123456);
    tick(); // still over the strip: no repaint
    EXPECT_EQ(shown(100, 3), 0xFF123456u);

    cursorAt(87 + 50, 40);
    tick();
    EXPECT_EQ(form->DisplayTop, 0);
}

TEST_F(Window, TheHoverTickRestsWhileThePointerIsAwayAndTheBarShowsAgainWhenItComesBack)
{
    showTitle();
    desktop.moveTo(QPoint(600, 300), false);
    tick(); // the tick that hides the bar
    EXPECT_EQ(form->DisplayTop, 0);
    EXPECT_TRUE(form->Timer1->resting());
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_FALSE(form->Timer1->inner().Enabled());

    // Back over the strip: the next tick shows the same bar as before the rest.
    desktop.moveTo(QPoint(form->Left, form->Top) + strip(50));
    EXPECT_FALSE(form->Timer1->resting());
    form->AllImg.fill(form->AllImg.rect(), 0xFF000000);
    tick();
    EXPECT_EQ(form->DisplayTop, 15);
    EXPECT_EQ(shown(87, 0), patternPixel(TitleTag, 0, 0));
    EXPECT_EQ(shown(226, 14), patternPixel(TitleTag, 139, 14));
}

TEST_F(Window, OverTheProgramTheHoverTickRestsUntilThePointerMovesOrLeaves)
{
    showTitle();
    EXPECT_TRUE(form->Timer1->resting()) << "a still pointer over the program moves no bar";
    EXPECT_FALSE(form->Timer1->inner().Enabled());

    // Lower in the window: the move wakes the tick, which hides the bar and rests again.
    cursorAt(87 + 50, 40);
    EXPECT_FALSE(form->Timer1->resting());
    tick();
    EXPECT_EQ(form->DisplayTop, 0);
    EXPECT_TRUE(form->Timer1->resting());

    // Out of the window from over the strip: the leave wakes the tick, which hides the bar.
    cursorAt(87 + 50, 5);
    tick();
    ASSERT_EQ(form->DisplayTop, 15);
    desktop.moveTo(QPoint(900, 700), false);
    EXPECT_FALSE(form->Timer1->resting());
    tick();
    EXPECT_EQ(form->DisplayTop, 0);
    EXPECT_TRUE(form->Timer1->resting());
}

TEST_F(Window, TheHoverTickGoesOnWhileATickCouldStillChangeTheBar)
{
    // A drag that left the program keeps the bar, and the release hides it at the next tick.
    showTitle();
    form->HitRouter.press(L, strip(50));
    desktop.moveTo(QPoint(600, 300), false);
    tick();
    EXPECT_EQ(form->DisplayTop, 15);
    EXPECT_FALSE(form->Timer1->resting());
    form->HitRouter.release(L, strip(50));
    tick();
    EXPECT_EQ(form->DisplayTop, 0);
    EXPECT_TRUE(form->Timer1->resting());

    // Away from the program over the strip (another window covers it): the bar shows and the
    // tick goes on, as without the rest.
    desktop.moveTo(QPoint(600, 300));
    desktop.overProgram = false;
    cursorAt(87 + 20, 4);
    tick();
    EXPECT_EQ(form->DisplayTop, 15);
    EXPECT_FALSE(form->Timer1->resting());
}

TEST_F(Window, ARestingHoverTickWakesWhenTheStripCanComeUnderThePointer)
{
    struct Case
    {
        const char *name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"the pointer enters", [this] { desktop.moveTo(QPoint(600, 300)); }},
        {"the layout switches", [this] { form->ToggleMiniPlayer(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desktop.overProgram = false;
        cursorAt(600, 300);
        tick();
        ASSERT_TRUE(form->Timer1->resting());
        c.act();
        EXPECT_FALSE(form->Timer1->resting());
        EXPECT_TRUE(form->Timer1->inner().Enabled());
    }
}

TEST_F(Window, ADragKeepsTheTitleBarUntilTheReleaseAndShowsItsHeldRow)
{
    showTitle();
    form->HitRouter.press(L, strip(50));
    EXPECT_TRUE(form->MouseHeld);
    EXPECT_TRUE(form->TitlePressed);
    EXPECT_EQ(shown(87 + 50, 3), patternPixel(TitleTag, 50, 18));

    cursorAt(300, 80); // the cursor leaves the strip during the drag
    tick();
    EXPECT_EQ(form->DisplayTop, 15);

    form->HitRouter.release(L, strip(50));
    EXPECT_FALSE(form->MouseHeld);
    EXPECT_EQ(shown(87 + 50, 3), patternPixel(TitleTag, 50, 3));
    cursorAt(300, 80);
    tick();
    EXPECT_EQ(form->DisplayTop, 0);
}

TEST_F(Window, DraggedWindowsSnapToTheScreenEdgesWithin20Pixels)
{
    struct Case
    {
        const char *name;
        int proposed;
        int screen;
        int window;
        int place;
    };
    const Case cases[] = {
        {"15 from the left edge sticks to it", 15, 1024, 314, 0},
        {"20 is far enough", 20, 1024, 314, 20},
        {"-20 still sticks", -20, 1024, 314, 0},
        {"-25 beyond the edge follows the mouse", -25, 1024, 314, -25},
        {"700 sticks to the right edge at 710", 700, 1024, 314, 710},
        {"689 stays", 689, 1024, 314, 689},
        {"690 is the last free place", 690, 1024, 314, 690},
        {"730 sticks from beyond the edge", 730, 1024, 314, 710},
        {"731 follows the mouse off the screen", 731, 1024, 314, 731},
        {"the mini player", 870, 1024, 140, 884},
        {"the bottom edge", 660, 768, 91, 677},
        {"a narrow screen: the right edge's test comes later", 10, 340, 314, 26},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TQvMainForm::SnapToEdge(c.proposed, c.screen, c.window), c.place);
    }
}

TEST_F(Window, DraggingTheDragZoneMovesTheWindowWithTheMouse)
{
    struct Case
    {
        const char *name;
        QRect screen;
        QPoint drop; // where the window's top-left corner would go without snapping
        QPoint place;
    };
    const Case cases[] = {
        {"free", {0, 0, 1024, 768}, {300, 200}, {300, 200}},
        {"near the top-left corner", {0, 0, 1024, 768}, {15, -10}, {0, 0}},
        {"near the bottom-right corner", {0, 0, 1024, 768}, {700, 690}, {710, 677}},
        {"off the screen", {0, 0, 1024, 768}, {-25, 800}, {-25, 800}},
        {"a second screen's left edge", {1024, 0, 800, 600}, {1034, 50}, {1024, 50}},
    };
    const QPoint grab = strip(50, 7);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desktop.screen = c.screen;
        form->Left = 200;
        form->Top = 100;
        form->HitRouter.press(L, grab);
        // The cursor moves by the distance the window should go; the router is told where it
        // is in the window's coordinates of the moment.
        const QPoint cursor = QPoint(form->Left, form->Top) + grab + (c.drop - QPoint(200, 100));
        form->HitRouter.move(cursor - QPoint(form->Left, form->Top));
        EXPECT_EQ(QPoint(form->Left, form->Top), c.place);
        form->HitRouter.release(L, cursor - QPoint(form->Left, form->Top));
        EXPECT_FALSE(form->MouseHeld);
    }
    EXPECT_EQ(moves, 5);
}

TEST_F(Window, TheTitleButtonsActWhenPressedAndReleasedOverTheirOwnZone)
{
    struct Case
    {
        const char *name;
        MouseButton button;
        int pressX;
        int releaseX;
        int menus;
        int minimizes;
        int closes;
    };
    const Case cases[] = {
        {"menu", L, 5, 15, 1, 0, 0},
        {"minimize", L, 107, 122, 0, 1, 0},
        {"close", L, 139, 124, 0, 0, 1},
        {"close released over the drag zone", L, 130, 60, 0, 0, 0},
        {"menu released over minimize", L, 5, 110, 0, 0, 0},
        {"minimize released over close", L, 110, 130, 0, 0, 0},
        {"the gap between minimize and close", L, 123, 123, 0, 0, 0},
        {"the right button", R, 130, 130, 0, 0, 0},
    };
    showTitle();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        menus.clear();
        closeRequests = 0;
        desktop.minimizeCount = 0;
        form->TrayIcon1->SetEnabled(false);
        form->HitRouter.press(c.button, strip(c.pressX));
        form->HitRouter.release(c.button, strip(c.releaseX));
        EXPECT_EQ(int(menus.size()), c.menus);
        EXPECT_EQ(desktop.minimizeCount, c.minimizes);
        EXPECT_EQ(form->TrayIcon1->Enabled(), c.minimizes == 1);
        EXPECT_EQ(closeRequests, c.closes);
        EXPECT_FALSE(form->MenuButtonDown || form->MinimizeButtonDown || form->CloseButtonDown);
        EXPECT_EQ(QPoint(form->Left, form->Top), QPoint(200, 100));
    }
    EXPECT_EQ(moves, 0);
}

// Hidden, the title bar has no buttons: a click at the top edge of the display where the close
// button would be, before the bar has shown, must not close the program.
TEST_F(Window, TheTitleButtonsActOnlyWhileTheBarIsShown)
{
    struct Case
    {
        const char *name;
        int x;
    };
    const Case cases[] = {{"menu", 5}, {"minimize", 115}, {"close", 129}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(form->DisplayTop, 0);
        form->HitRouter.press(L, strip(c.x, 3));
        EXPECT_FALSE(form->MenuButtonDown || form->MinimizeButtonDown || form->CloseButtonDown);
        form->HitRouter.release(L, strip(c.x, 3));
        EXPECT_TRUE(menus.empty());
        EXPECT_EQ(desktop.minimizeCount, 0);
        EXPECT_EQ(closeRequests, 0);
    }
}

TEST_F(Window, TheMenuOpensBelowTheMenuButtonInBothLayouts)
{
    showTitle();
    form->HitRouter.press(L, strip(3));
    form->HitRouter.release(L, strip(3));
    form->ToggleMiniPlayer();
    showTitle();
    form->HitRouter.press(L, strip(3));
    form->HitRouter.release(L, strip(3));
    EXPECT_EQ(menus, (std::vector<QPoint> {{289, 116}, {202, 116}}));
}

TEST_F(Window, AHeldTitleButtonShowsItsPicture)
{
    struct Case
    {
        const char *name;
        int x;
        QPoint at; // where the button's picture starts in the window
        uint32_t tag;
    };
    const Case cases[] = {
        {"menu", 8, {87, 0}, MenuTag},
        {"minimize", 115, {87 + 107, 0}, MinimizeTag},
        {"close", 124, {87 + 124, 0}, CloseTag},
    };
    showTitle();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->HitRouter.press(L, strip(c.x));
        EXPECT_EQ(shown(c.at.x(), c.at.y()), patternPixel(c.tag, 0, 0));
        EXPECT_EQ(shown(c.at.x() + 15, c.at.y() + 14), patternPixel(c.tag, 15, 14));
        // The row of the normal bar, not the held one: only a drag shows that.
        EXPECT_EQ(shown(87 + 60, 0), patternPixel(TitleTag, 60, 0));
        form->HitRouter.release(L, strip(60));
        EXPECT_EQ(shown(c.at.x(), c.at.y()), patternPixel(TitleTag, c.at.x() - 87, 0));
    }
}

TEST_F(Window, ADoubleClickOnTheDragZoneSwitchesTheLayoutAndLeavesTheWindowInPlace)
{
    showTitle();
    const QPoint point = strip(60);
    form->HitRouter.press(L, point);
    form->HitRouter.release(L, point);
    form->HitRouter.doubleClick(L, point);
    form->HitRouter.release(L, point);
    EXPECT_EQ(form->DisplayLeft, 0);
    EXPECT_EQ(form->ClientWidth, 140);
    EXPECT_TRUE(form->MiniPlayer1->Checked);
    EXPECT_EQ(QPoint(form->Left, form->Top), QPoint(200, 100));
    EXPECT_FALSE(form->MouseHeld);
    EXPECT_EQ(moves, 0);
}

// The double click's own press is no grab: the strip has moved under it, so a jitter of a
// pixel before the release must not throw the window sideways.
TEST_F(Window, ADoubleClickWithJitterLeavesTheWindowInPlace)
{
    struct Case
    {
        const char *name;
        bool mini; // before the double click
        QPoint jitter;
    };
    const Case cases[] = {
        {"none", false, {0, 0}},
        {"right", false, {1, 0}},
        {"left", false, {-1, 0}},
        {"down", false, {0, 1}},
        {"from the mini player", true, {1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mini != (form->DisplayLeft == 0))
            form->ToggleMiniPlayer();
        moves = 0;
        showTitle();
        const QPoint point = strip(60);
        form->HitRouter.press(L, point);
        form->HitRouter.release(L, point);
        form->HitRouter.doubleClick(L, point);
        form->HitRouter.move(point + c.jitter);
        form->HitRouter.release(L, point + c.jitter);
        EXPECT_EQ(form->DisplayLeft == 0, !c.mini);
        EXPECT_EQ(QPoint(form->Left, form->Top), QPoint(200, 100));
        EXPECT_EQ(moves, 0);
        EXPECT_FALSE(form->MouseHeld);
        // An ordinary drag afterwards still moves the window with the mouse.
        showTitle();
        form->HitRouter.press(L, strip(60));
        form->HitRouter.move(strip(60) + QPoint(30, 20));
        form->HitRouter.release(L, strip(60) + QPoint(30, 20));
        EXPECT_EQ(QPoint(form->Left, form->Top), QPoint(230, 120));
        form->Left = 200;
        form->Top = 100;
    }
}

TEST_F(Window, TheMiniPlayerMovesTheControlsAndSwitchingBackTwiceRestoresThem)
{
    std::map<QString, QRect> full;
    for (const HitArea &area : form->HitAreas)
        full[area.Name] = area.Rect;

    form->ToggleMiniPlayer();
    EXPECT_EQ(form->DisplayLeft, 0);
    EXPECT_EQ(form->ClientWidth, 140);
    EXPECT_EQ(resizes, 1);
    EXPECT_TRUE(form->MiniPlayer1->Checked);
    struct Case
    {
        const char *name;
        QRect mini;
    };
    const Case cases[] = {
        {"TitImg", {0, 0, 140, 16}}, {"dtrack", {0, 41, 140, 16}},  {"InfImg", {0, 25, 140, 16}},
        {"rew1", {0, 57, 40, 16}},   {"next1", {100, 74, 40, 16}},  {"press", {-100, 0, 83, 33}},
        {"mul1", {-55, 74, 40, 16}}, {"plusn1", {-35, 40, 20, 16}}, {"minus1", {230, 74, 40, 16}},
        {"pk20", {298, 54, 15, 16}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(form->Area(QString::fromLatin1(c.name))->Rect, c.mini);
    }

    for (int i = 0; i < 3; ++i)
        form->ToggleMiniPlayer();
    EXPECT_EQ(form->DisplayLeft, 87);
    EXPECT_EQ(form->ClientWidth, 314);
    EXPECT_FALSE(form->MiniPlayer1->Checked);
    for (const HitArea &area : form->HitAreas)
        EXPECT_EQ(area.Rect, full[area.Name]) << area.Name.toStdString();
}

class StoredLayout : public PlayerFixture
{
};

TEST_F(StoredLayout, TheMiniPlayerStartsFromTheStoredSetting)
{
    store("Miniplayer", 1u);
    start();
    EXPECT_EQ(form->DisplayLeft, 0);
    EXPECT_EQ(form->ClientWidth, 140);
    EXPECT_EQ(form->Area(u"play1")->Rect, QRect(50, 57, 40, 16));
    // Only what lies inside the narrow window reacts.
    EXPECT_EQ(form->HitRouter.areaAt({230, 80}), nullptr);
    EXPECT_EQ(form->HitRouter.areaAt({139, 80})->Name, "next1");
}

class MiniPlayerDisc : public DiscFixture
{
};

TEST_F(MiniPlayerDisc, AClickOnTheTrackBarSeeksAsInTheFullWindow)
{
    startWithDisc({240000, 180000});
    QStringList seen;
    for (const bool mini : {false, true}) {
        if (mini)
            form->ToggleMiniPlayer();
        playWholeDisc();
        cd.clearCommandLog();
        const QPoint point(form->DisplayLeft + 50, 48);
        form->HitRouter.press(L, point);
        form->HitRouter.release(L, point);
        seen.append(plays());
    }
    const QString expected = play(2000 + 240000 / 120 * 50, form->DiscEnd());
    EXPECT_EQ(seen, QStringList({expected, expected}));
}

} // namespace
} // namespace quavelin::test
