// The tray icon's life in the notification area and its mouse actions, on the fake tray, and
// the player's own icon.

#include "components/TrayIcon.h"
#include "player/player_fixture.h"

namespace quavelin::test {
namespace {

class TrayIconTest : public ::testing::Test
{
protected:
    sim::FakeTray tray;
    sim::FakeDesktop desktop;
};

TEST_F(TrayIconTest, TheIconIsAddedOnceAndChangesSendOnlyWhatChanged)
{
    {
        TTrayIcon icon(&tray, &desktop);
        EXPECT_EQ(icon.Icon(), tray.icon); // the program's icon
        EXPECT_TRUE(icon.AutoShow);
        icon.SetHint(QStringLiteral("while disabled"));
        EXPECT_TRUE(tray.calls.isEmpty());
        icon.SetEnabled(true);
        icon.SetEnabled(true);
        icon.SetHint(QStringLiteral("Quavelin 2.12"));
        icon.SetHint(QStringLiteral("Quavelin 2.12"));
        Bitmap other(32, 32, 0xFF00FF00);
        icon.SetIcon(other);
        icon.SetIcon(other);
        icon.SetEnabled(false);
        icon.SetEnabled(true);
        EXPECT_EQ(tray.calls,
                  QStringList({"add 0 tip=while disabled", "modify 0 tip tip=Quavelin 2.12",
                               "modify 0 icon tip=Quavelin 2.12", "remove 0",
                               "add 0 tip=Quavelin 2.12"}));
        EXPECT_EQ(tray.shown.icon, other);
        EXPECT_EQ(tray.shown.callbackMessage, 1536);
        EXPECT_TRUE(icon.IconAdded());
    }
    // Gone with the component.
    EXPECT_EQ(tray.calls.last(), "remove 0");
    EXPECT_EQ(tray.shownCount, 0);
}

TEST_F(TrayIconTest, WithoutAnIconNothingIsShownUntilOneIsSet)
{
    tray.icon = Bitmap();
    TTrayIcon icon(&tray, &desktop);
    icon.SetEnabled(true);
    EXPECT_FALSE(icon.IconAdded());
    EXPECT_TRUE(tray.calls.isEmpty());
    icon.SetIcon(Bitmap(16, 16));
    EXPECT_EQ(tray.calls, QStringList({"add 0 tip="}));
}

TEST_F(TrayIconTest, ALongHintIsCutTo63CharactersForTheTipOnly)
{
    TTrayIcon icon(&tray, &desktop);
    icon.SetEnabled(true);
    const QString hint = QString(63, u'x') + QStringLiteral("yz");
    icon.SetHint(hint);
    EXPECT_EQ(icon.Hint(), hint);
    EXPECT_EQ(tray.shown.tip, QString(63, u'x'));
}

TEST_F(TrayIconTest, WithoutATrayNothingBreaks)
{
    TTrayIcon icon(nullptr, &desktop);
    icon.SetEnabled(true);
    icon.SetHint(QStringLiteral("Quavelin 2.12"));
    icon.MouseAction(TrayMouse::LeftDoubleClick);
    EXPECT_FALSE(icon.IconAdded());
}

TEST_F(TrayIconTest, EventsComeFirstThenTheMenuOpensOrItsFirstEntryRuns)
{
    TQvPopupMenu menu;
    QStringList log;
    MenuItem *first = menu.add(QStringLiteral("about2"), QStringLiteral("&About..."));
    first->OnClick = [&] { log << QStringLiteral("about"); };
    menu.Track = [&](QPoint at) {
        log << QStringLiteral("menu at %1,%2 default %3")
                   .arg(at.x())
                   .arg(at.y())
                   .arg(first->Default);
    };
    TTrayIcon icon(&tray, &desktop);
    icon.PopupMenu = &menu;
    icon.OnLeftBtnClick = [&] { log << QStringLiteral("left down"); };
    icon.OnLeftBtnUP = [&] { log << QStringLiteral("left up"); };
    icon.OnLeftBtnDblClick = [&] { log << QStringLiteral("double"); };
    icon.OnRightBtnClick = [&] { log << QStringLiteral("right"); };
    icon.OnMouseMove = [&] { log << QStringLiteral("move"); };
    desktop.cursor = QPoint(900, 750);

    struct Case
    {
        const char *name;
        bool autoShow;
        TrayMouse action;
        QStringList log;
    };
    const Case cases[] = {
        {"move", true, TrayMouse::Move, {"move"}},
        {"left press", true, TrayMouse::LeftDown, {"left down"}},
        {"left release", true, TrayMouse::LeftUp, {"left up"}},
        {"double click", true, TrayMouse::LeftDoubleClick, {"double", "about"}},
        {"double click without AutoShow", false, TrayMouse::LeftDoubleClick, {"double"}},
        {"right click", true, TrayMouse::RightDown, {"right", "menu at 900,750 default 1"}},
        {"right click without AutoShow",
         false,
         TrayMouse::RightDown,
         {"right", "menu at 900,750 default 0"}},
        {"another action", true, TrayMouse::Other, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        first->Default = false;
        icon.AutoShow = c.autoShow;
        tray.mouse(c.action);
        EXPECT_EQ(log, c.log);
    }
    // Another icon's actions are not this one's.
    log.clear();
    tray.mouse(TrayMouse::RightDown, 7);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(TrayIconTest, AnEmptyMenuOrNoneOnlyFiresTheEvents)
{
    TQvPopupMenu menu;
    int opened = 0;
    menu.Track = [&](QPoint) { ++opened; };
    TTrayIcon icon(&tray, &desktop);
    icon.PopupMenu = &menu;
    icon.MouseAction(TrayMouse::LeftDoubleClick);
    icon.MouseAction(TrayMouse::RightDown);
    EXPECT_EQ(opened, 1); // an empty menu still opens; there is no entry to run
    icon.PopupMenu = nullptr;
    icon.MouseAction(TrayMouse::RightDown);
    EXPECT_EQ(opened, 1);
}

class PlayerTrayIcon : public PlayerFixture
{
};

TEST_F(PlayerTrayIcon, ShowsFromStartToCloseAndOpensTheMainMenuAndAbout)
{
    start();
    EXPECT_EQ(machine.tray.calls, QStringList({"add 0 tip=", "modify 0 tip tip=Quavelin 2.12"}));
    EXPECT_EQ(form->TrayIcon1->PopupMenu, &form->QvMainMenu);

    QPoint menuAt(-1, -1);
    form->QvMainMenu.Track = [&](QPoint at) { menuAt = at; };
    desktop.cursor = QPoint(1000, 740);
    machine.tray.mouse(TrayMouse::RightDown);
    EXPECT_EQ(menuAt, QPoint(1000, 740));
    EXPECT_TRUE(form->about2->Default);

    machine.tray.mouse(TrayMouse::LeftDoubleClick);
    EXPECT_TRUE(about.Visible);
    about.Close();

    dialogs.answers = {MessageResult::No};
    ASSERT_TRUE(form->FormClose());
    EXPECT_EQ(machine.tray.calls.last(), "remove 0");
    EXPECT_EQ(machine.tray.shownCount, 0);
}

} // namespace
} // namespace quavelin::test
