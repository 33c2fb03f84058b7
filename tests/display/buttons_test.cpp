#include "display/test_pattern.h"
#include "player/player_fixture.h"

#include <functional>

namespace quavelin::test {
namespace {

constexpr auto L = MouseButton::Left;
constexpr auto R = MouseButton::Right;

enum Tag : uint32_t { NormalTag = 1, PressedTag, PanelTag, LabelTag };
constexpr uint32_t kUntouched = 0xFF0000EE;

// --- The router on its own ---------------------------------------------------------------------

// Two areas, A over B where they overlap, and a hidden C; every handler writes to the log.
class Router : public ::testing::Test
{
protected:
    Router()
    {
        areas = {area("A", {10, 10, 20, 20}), area("B", {20, 20, 20, 20}),
                 area("C", {50, 50, 10, 10})};
        areas[2].Visible = false;
        areas[1].OnDblClick = [this] { log << QStringLiteral("B dbl"); };
    }

    HitArea area(const char *name, QRect rect)
    {
        HitArea a;
        a.Name = QString::fromLatin1(name);
        a.Rect = rect;
        const auto button = [](MouseButton b) {
            return b == L ? QStringLiteral("L")
                : b == R  ? QStringLiteral("R")
                          : QStringLiteral("M");
        };
        a.OnMouseDown = [this, n = a.Name, button](MouseButton b, int x, int y) {
            log << QStringLiteral("%1 down %2 %3,%4").arg(n, button(b)).arg(x).arg(y);
        };
        a.OnMouseUp = [this, n = a.Name, button](MouseButton b, int x, int y) {
            log << QStringLiteral("%1 up %2 %3,%4").arg(n, button(b)).arg(x).arg(y);
        };
        a.OnMouseMove = [this, n = a.Name](int x, int y) {
            log << QStringLiteral("%1 move %2,%3").arg(n).arg(x).arg(y);
        };
        a.OnClick = [this, n = a.Name] { log << n + QStringLiteral(" click"); };
        return a;
    }

    std::vector<HitArea> areas;
    HitAreaRouter router {areas};
    QStringList log;
};

TEST_F(Router, APressCapturesTheMouseForItsAreaUntilTheRelease)
{
    router.press(L, {12, 13});
    router.move({45, 5}); // far outside A, over nothing
    router.move({25, 25}); // over the overlap
    router.release(L, {45, 5});
    router.move({25, 25});
    EXPECT_EQ(log,
              QStringList({"A down L 2,3", "A move 35,-5", "A move 15,15", "A up L 35,-5",
                           "A move 15,15"}));
}

TEST_F(Router, AClickIsALeftPressAndReleaseOverTheSameAreaAfterTheRelease)
{
    const QRect window(0, 0, 314, 91);
    struct Case
    {
        const char *name;
        MouseButton button;
        QPoint press;
        QPoint release;
        QRect client;
        QStringList log;
    };
    const Case cases[] = {
        {"left inside",
         L,
         {35, 35},
         {39, 39},
         window,
         {"B down L 15,15", "B up L 19,19", "B click"}},
        {"left released outside",
         L,
         {35, 35},
         {40, 35},
         window,
         {"B down L 15,15", "B up L 20,15"}},
        {"right", R, {35, 35}, {35, 35}, window, {"B down R 15,15", "B up R 15,15"}},
        {"the topmost area of an overlap",
         L,
         {29, 29},
         {29, 29},
         window,
         {"A down L 19,19", "A up L 19,19", "A click"}},
        {"a hidden area", L, {55, 55}, {55, 55}, window, {}},
        {"outside the client area", L, {25, 25}, {25, 25}, {0, 0, 20, 20}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        router.setClientRect(c.client);
        router.press(c.button, c.press);
        router.release(c.button, c.release);
        EXPECT_EQ(log, c.log);
        EXPECT_FALSE(router.buttonHeld());
    }
}

TEST_F(Router, AHiddenAreaUncoversTheAreaBelow)
{
    areas[0].Visible = false;
    EXPECT_EQ(router.areaAt({25, 25})->Name, "B");
    EXPECT_EQ(router.areaAt({15, 15}), nullptr);
}

TEST_F(Router, ASecondButtonGoesToTheHoldingAreaAndSpoilsTheClick)
{
    router.press(L, {12, 12});
    router.press(R, {35, 35});
    router.release(R, {35, 35});
    router.release(L, {12, 12});
    EXPECT_EQ(log, QStringList({"A down L 2,2", "A down R 25,25", "A up R 25,25", "A up L 2,2"}));
}

TEST_F(Router, ADoubleClickRunsItsHandlerThenCountsAsAPressWithoutAClick)
{
    // B has a double-click handler that moves it: the press that follows keeps the point of
    // before. A has none and sees an ordinary second click.
    areas[1].OnDblClick = [this] {
        log << QStringLiteral("B dbl");
        areas[1].Rect.translate(100, 0);
    };
    router.doubleClick(L, {35, 35});
    router.release(L, {35, 35});
    router.doubleClick(L, {12, 12});
    router.release(L, {12, 12});
    EXPECT_EQ(log,
              QStringList({"B dbl", "B down L 15,15", "B up L -85,15", "A down L 2,2", "A up L 2,2",
                           "A click"}));
}

TEST_F(Router, AReleaseWithoutItsPressIsIgnored)
{
    router.release(L, {12, 12});
    EXPECT_TRUE(log.isEmpty());
}

// --- Hints --------------------------------------------------------------------------------------

TEST(Hints, AHintWaitsASecondOrATenthWhenMovingOnFromAShownOne)
{
    HitArea play, stop, next, bare;
    play.Hint = QStringLiteral("Play/Pause");
    stop.Hint = QStringLiteral("Left=Stop / Right=Eject");
    next.Hint = QStringLiteral("Next track");
    HintTracker hints;
    using Request = HintTracker::Request;
    struct Step
    {
        const char *name;
        std::function<Request()> act;
        Request expected;
    };
    const Step steps[] = {
        {"onto a hinted area", [&] { return hints.moved(&play); }, {true, "Play/Pause", 1000}},
        {"within it", [&] { return hints.moved(&play); }, {}},
        {"on before it showed",
         [&] { return hints.moved(&stop); },
         {true, "Left=Stop / Right=Eject", 1000}},
        {"on after it showed",
         [&] {
             hints.shown();
             return hints.moved(&next);
         },
         {true, "Next track", 100}},
        {"onto an area without a hint", [&] { return hints.moved(&bare); }, {true, {}, 0}},
        {"back: the long wait again",
         [&] { return hints.moved(&play); },
         {true, "Play/Pause", 1000}},
        {"a press hides it",
         [&] {
             hints.shown();
             return hints.cancelled();
         },
         {true, {}, 0}},
        {"the same area after the press waits anew",
         [&] { return hints.moved(&play); },
         {true, "Play/Pause", 1000}},
        {"over nothing", [&] { return hints.moved(nullptr); }, {true, {}, 0}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(step.act(), step.expected);
    }
}

// --- The window's table -------------------------------------------------------------------------

class HitTable : public PlayerFixture
{
protected:
    void SetUp() override { start(); }
};

TEST_F(HitTable, EveryControlHasItsHint)
{
    struct Case
    {
        const char *name;
        const char *hint;
    };
    const Case cases[] = {
        {"rew1", "Rewind"},
        {"play1", "Play/Pause"},
        {"forward1", "Fast forward"},
        {"previous1", "Previous track"},
        {"stop1", "Left=Stop / Right=Eject"},
        {"next1", "Next track"},
        {"minus1", "Decrease volume"},
        {"plus1", "Increase volume"},
        {"loop1", "Loop"},
        {"div1", "Divide by 2"},
        {"mul1", "Multiply by 2"},
        {"rec1", "Record preset"},
        {"min1", "Deacrese preset"},
        {"plusn1", "Increase preset"},
        {"press", ""},
        {"pk1", "1"},
        {"pk20", "20"},
        {"TitImg", ""},
        {"dtrack", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HitArea *area = form->Area(QString::fromLatin1(c.name));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->Hint, QString::fromLatin1(c.hint));
    }
}

TEST_F(HitTable, APointReachesTheTopmostVisibleControlUnderIt)
{
    for (int k = 1; k <= 7; ++k)
        form->Area(QStringLiteral("pk%1").arg(k))->Visible = true;
    struct Case
    {
        const char *name;
        QPoint point;
        const char *area; // "" for none
    };
    const Case cases[] = {
        {"title strip", {87, 0}, "TitImg"},
        {"title strip over the display's strip", {100, 15}, "TitImg"},
        {"display strip", {226, 16}, "DispImg"},
        {"display strip over the info bar", {100, 25}, "DispImg"},
        {"info bar", {100, 26}, "InfImg"},
        {"track bar", {150, 41}, "dtrack"},
        {"rewind", {87, 57}, "rew1"},
        {"play", {176, 72}, "play1"},
        {"fast forward", {226, 60}, "forward1"},
        {"previous", {90, 89}, "previous1"},
        {"stop", {150, 80}, "stop1"},
        {"next", {200, 80}, "next1"},
        {"between play and fast forward", {180, 60}, ""},
        {"volume down", {267, 80}, "minus1"},
        {"volume up over volume down", {268, 80}, "plus1"},
        {"volume up, right end", {310, 89}, "plus1"},
        {"track key 1", {230, 0}, "pk1"},
        {"track key 7", {250, 33}, "pk7"},
        {"between keys 1 and 2", {245, 5}, ""},
        {"hidden key 8", {270, 20}, ""},
        {"loop", {84, 72}, "loop1"},
        {"divide", {2, 74}, "div1"},
        {"multiply", {60, 80}, "mul1"},
        {"record", {41, 57}, "rec1"},
        {"decrease preset", {21, 55}, "min1"},
        {"increase preset", {65, 40}, "plusn1"},
        {"between the nudge keys", {40, 45}, ""},
        {"preset keys", {0, 0}, "press"},
        {"preset keys, last column", {82, 32}, "press"},
        {"right of the preset keys", {83, 10}, ""},
        {"outside the window", {314, 10}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HitArea *area = form->HitRouter.areaAt(c.point);
        EXPECT_EQ(area ? area->Name : QString(), QString::fromLatin1(c.area));
    }
}

// The table's areas reach the handlers of their controls: each row does what its control does.
class HitHandlers : public DiscFixture
{
protected:
    void SetUp() override
    {
        aux.devices = {{{QStringLiteral("CD"), AuxTechnology::CdAudio}, 0}};
        startWithDisc({240000, 180000, 120000});
    }
    void reset()
    {
        form->SetLoopActive(false);
        playWholeDisc();
        cd.clearCommandLog();
        form->prest.SetRow(0);
        form->prest.SetCol(0);
        form->prest.SetIntCell(0, 0, 10000);
        form->prest.SetIntCell(1, 0, 20000);
        aux.devices[0].volume = 20000u << 16 | 20000u;
        form->InfoMode = 7;
    }
};

TEST_F(HitHandlers, AGestureOnAControlRunsItsHandlers)
{
    enum class Gesture { Click, Hold, RightClick, Move };
    struct Case
    {
        const char *name;
        QPoint point;
        Gesture gesture;
        std::function<void()> check; // after the click, or while held
    };
    const auto volume = [this] { return aux.devices[0].volume >> 16; };
    const auto presetA = [this] { return form->prest.IntCell(0, 0); };
    const auto presetB = [this] { return form->prest.IntCell(1, 0); };
    const Case cases[] = {
        {"play pauses",
         {150, 60},
         Gesture::Click,
         [&] { EXPECT_EQ(cd.commandLog(), QStringList({"stop notify"})); }},
        {"next",
         {200, 80},
         Gesture::Click,
         [&] { EXPECT_EQ(plays(), QStringList({play(242000, form->DiscEnd())})); }},
        {"previous",
         {100, 80},
         Gesture::Click,
         [&] { EXPECT_EQ(plays(), QStringList({play(2000, form->DiscEnd())})); }},
        {"rewind", {100, 60}, Gesture::Hold, [&] { EXPECT_EQ(form->SeekDirection, 1); }},
        {"fast forward", {200, 60}, Gesture::Hold, [&] { EXPECT_EQ(form->SeekDirection, 2); }},
        {"the track bar jumps",
         {87 + 60, 48},
         Gesture::Click,
         [&] { EXPECT_EQ(plays(), QStringList({play(2000 + 120000, form->DiscEnd())})); }},
        {"volume down", {240, 80}, Gesture::Click, [&] { EXPECT_EQ(volume(), 19500u); }},
        {"volume up", {268, 80}, Gesture::Click, [&] { EXPECT_EQ(volume(), 20500u); }},
        {"the volume line", {290, 80}, Gesture::Move, [&] { EXPECT_EQ(form->InfoMode, 21); }},
        {"the track line", {100, 30}, Gesture::Move, [&] { EXPECT_EQ(form->InfoMode, 0); }},
        {"divide", {10, 80}, Gesture::Click, [&] { EXPECT_EQ(presetB(), 15000); }},
        {"multiply", {50, 80}, Gesture::Click, [&] { EXPECT_EQ(presetB(), 30000); }},
        {"decrease preset", {5, 45}, Gesture::Hold, [&] { EXPECT_EQ(presetA(), 9999); }},
        {"increase preset", {70, 45}, Gesture::Hold, [&] { EXPECT_EQ(presetA(), 10001); }},
        {"record", {10, 60}, Gesture::Hold, [&] { EXPECT_EQ(presetA(), devicePosition()); }},
        {"preset key 2", {20, 5}, Gesture::Click, [&] { EXPECT_EQ(form->prest.Row(), 1); }},
        {"loop", {50, 60}, Gesture::Click, [&] { EXPECT_TRUE(form->LoopActive); }},
        {"track key 3",
         {270, 5},
         Gesture::Click,
         [&] { EXPECT_EQ(plays(), QStringList({play(422000, form->DiscEnd())})); }},
        {"track key 2, right button",
         {253, 5},
         Gesture::RightClick,
         [&] { EXPECT_TRUE(plays().isEmpty()); }},
        {"the drag zone", {87 + 50, 5}, Gesture::Hold, [&] { EXPECT_TRUE(form->MouseHeld); }},
        {"stop, right button: eject",
         {150, 80},
         Gesture::RightClick,
         [&] { EXPECT_EQ(cd.commandLog().last(), "door open"); }},
    };
    HitAreaRouter &router = form->HitRouter;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        switch (c.gesture) {
        case Gesture::Click:
        case Gesture::RightClick: {
            const MouseButton button = c.gesture == Gesture::Click ? L : R;
            router.press(button, c.point);
            router.release(button, c.point);
            c.check();
            break;
        }
        case Gesture::Hold:
            router.press(L, c.point);
            c.check();
            router.release(L, c.point);
            break;
        case Gesture::Move:
            router.move(c.point);
            c.check();
            break;
        }
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    }
}

// --- Pressed and released pictures --------------------------------------------------------------

class Buttons : public PlayerFixture
{
protected:
    void SetUp() override
    {
        start();
        paintPattern(form->klad2, NormalTag);
        paintPattern(form->klad1, PressedTag);
        form->AllImg.fill(form->AllImg.rect(), kUntouched);
        form->AllImgChanged = [this](const QRect &) { ++refreshes; };
    }
    [[nodiscard]] uint32_t shown(int x, int y) const { return form->AllImg.pixel(x, y); }

    int refreshes = 0;
};

TEST_F(Buttons, APressedButtonShowsThePressedPictureOverItsRectangleOnly)
{
    struct Case
    {
        const char *name;
        bool mini;
        QPoint point; // where the press lands
        QRect target; // what it paints in the window
        int sourceLeft; // where that comes from in the skin pictures
    };
    const Case cases[] = {
        {"stop in the full window", false, {150, 80}, {137, 74, 40, 16}, 137},
        {"volume up in the full window", false, {300, 80}, {268, 74, 43, 16}, 268},
        {"rewind in the mini player", true, {5, 60}, {0, 57, 40, 16}, 87},
        {"play in the mini player", true, {60, 60}, {50, 57, 40, 16}, 137},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mini != (form->DisplayLeft == 0))
            form->ToggleMiniPlayer();
        form->AllImg.fill(form->AllImg.rect(), kUntouched);
        const QRect r = c.target;
        const int s = c.sourceLeft - r.left();
        refreshes = 0;
        form->HitRouter.press(R, c.point);
        EXPECT_EQ(form->PressedRect, r);
        EXPECT_GE(refreshes, 1);
        EXPECT_EQ(shown(r.left(), r.top()), patternPixel(PressedTag, r.left() + s, r.top()));
        EXPECT_EQ(shown(r.right(), r.bottom()),
                  patternPixel(PressedTag, r.right() + s, r.bottom()));
        if (r.left() > 0)
            EXPECT_EQ(shown(r.left() - 1, r.top()), kUntouched);
        EXPECT_EQ(shown(r.right() + 1, r.bottom()), kUntouched);
        EXPECT_EQ(shown(r.left(), r.top() - 1), kUntouched);
        EXPECT_EQ(shown(r.left(), r.bottom() + 1), kUntouched);

        form->HitRouter.release(R, QPoint(-50, -50)); // released anywhere
        EXPECT_EQ(shown(r.left(), r.top()), patternPixel(NormalTag, r.left() + s, r.top()));
        EXPECT_EQ(shown(r.right(), r.bottom()), patternPixel(NormalTag, r.right() + s, r.bottom()));
        EXPECT_EQ(shown(r.right() + 1, r.bottom()), kUntouched);
        EXPECT_EQ(form->PressedRect, r);
    }
}

TEST_F(Buttons, BeforeAnyPressAReleasePaintsNothing)
{
    form->ShowReleased();
    for (const QPoint p : {QPoint(0, 0), QPoint(150, 60), QPoint(313, 90)})
        EXPECT_EQ(shown(p.x(), p.y()), kUntouched);
}

TEST_F(Buttons, AReleaseAfterAPressElsewhereRestoresTheLastPressedRectangle)
{
    form->play1MouseDown(L, 0, 0);
    form->pkMouseUp(QStringLiteral("pk1"), L, 3, 3); // no disc: plays nothing, still releases
    EXPECT_EQ(shown(137, 57), patternPixel(NormalTag, 137, 57));
    EXPECT_EQ(shown(176, 72), patternPixel(NormalTag, 176, 72));
    EXPECT_EQ(shown(230, 0), kUntouched);
}

// --- Track keys ---------------------------------------------------------------------------------

class TrackKeys : public DiscFixture
{
protected:
    void paintPictures()
    {
        paintPattern(form->klad2, NormalTag);
        paintPattern(form->PodAuto, PanelTag);
        paintPattern(form->alla, LabelTag);
    }
    void expectVisible(int count)
    {
        for (int k = 1; k <= 20; ++k)
            EXPECT_EQ(form->Area(QStringLiteral("pk%1").arg(k))->Visible, k <= count) << k;
    }
    void expectKeys(int count)
    {
        for (int k = 1; k <= 20; ++k) {
            SCOPED_TRACE(k);
            const HitArea &key = *form->Area(QStringLiteral("pk%1").arg(k));
            EXPECT_EQ(key.Visible, k <= count);
            const QRect r = key.Rect;
            const QPoint first = r.topLeft() - QPoint(230, 0);
            if (k <= count) {
                EXPECT_EQ(form->klad2.pixel(r.left(), r.top()),
                          patternPixel(LabelTag, first.x(), first.y()));
                EXPECT_EQ(form->klad2.pixel(r.right(), r.bottom()),
                          patternPixel(LabelTag, first.x() + 14, first.y() + 15));
                continue;
            }
            // A hidden key is the empty panel to its last row, the bottom row of keys too:
            // nothing of a label 16 rows high is left.
            EXPECT_EQ(form->klad2.pixel(r.left(), r.top()),
                      patternPixel(PanelTag, first.x(), first.y()));
            EXPECT_EQ(form->klad2.pixel(r.right(), r.bottom()),
                      patternPixel(PanelTag, first.x() + 14, r.bottom()));
        }
        // The gaps between keys and the panel's edge keep the empty panel, outside it klad2 stays.
        EXPECT_EQ(form->klad2.pixel(245, 0), patternPixel(PanelTag, 15, 0));
        EXPECT_EQ(form->klad2.pixel(230, 16), patternPixel(PanelTag, 0, 16));
        EXPECT_EQ(form->klad2.pixel(312, 17), patternPixel(PanelTag, 82, 17));
        EXPECT_EQ(form->klad2.pixel(229, 0), patternPixel(NormalTag, 229, 0));
        EXPECT_EQ(form->klad2.pixel(313, 0), patternPixel(NormalTag, 313, 0));
        EXPECT_EQ(form->klad2.pixel(245, 69), patternPixel(PanelTag, 15, 69));
        EXPECT_EQ(form->klad2.pixel(245, 70), patternPixel(NormalTag, 245, 70));
    }
};

TEST_F(TrackKeys, ReadingADiscShowsTheKeysOfItsTracks)
{
    startWithDisc(std::vector<int32_t>(7, 60000));
    expectVisible(7);
}

TEST_F(TrackKeys, TheTrackTableSaysWhichKeysShow)
{
    struct Case
    {
        const char *name;
        int tracks; // the track table has one row more, for the disc length
        int keys;
    };
    const Case cases[] = {
        {"seven tracks", 7, 7},
        {"one track", 1, 1},
        {"more than twenty", 25, 20},
        {"no disc", 0, 0},
    };
    start();
    paintPictures();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->sg1.SetRowCount(c.tracks + 1);
        form->ShowTrackKeys();
        expectKeys(c.keys);
    }
    // A hidden key lets the click through to the window.
    EXPECT_EQ(form->HitRouter.areaAt({232, 2}), nullptr);
}

TEST_F(TrackKeys, AProgramShowsTheKeysOfItsEntries)
{
    startWithDisc(std::vector<int32_t>(12, 60000));
    paintPictures();
    applyProgram({5, 2, 9});
    expectKeys(3);
    form->Deactivate1->Click();
    expectKeys(12);
}

TEST_F(TrackKeys, OnlyAVisibleKeyPlaysItsTrackWithTheLeftButton)
{
    startWithDisc(std::vector<int32_t>(7, 60000));
    struct Case
    {
        const char *name;
        QPoint point;
        MouseButton button;
        QStringList plays;
    };
    const Case cases[] = {
        {"key 7", {250, 30}, L, {play(2000 + 6 * 60000, 2000 + 7 * 60000)}},
        {"key 7, right button", {250, 30}, R, {}},
        {"hidden key 8", {270, 30}, L, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cd.clearCommandLog();
        form->HitRouter.press(c.button, c.point);
        form->HitRouter.release(c.button, c.point);
        EXPECT_EQ(plays(), c.plays);
    }
}

} // namespace
} // namespace quavelin::test
