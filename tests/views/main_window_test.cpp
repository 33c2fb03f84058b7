#include "player/player_fixture.h"
#include "qt/EventLoopSpin.h"
#include "views/MainWindow.h"
#include "views/MenuBuilder.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWheelEvent>
#include <cmath>
#include <functional>

namespace quavelin::test {
namespace {

class MainWindowView : public PlayerFixture
{
protected:
    MainWindowView()
    {
        store("xPos", 40u);
        store("yPos", 30u);
        start();
        window = std::make_unique<MainWindow>(*form);
    }

    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowView, ShowsTheFormsPictureAtTheStoredPlace)
{
    EXPECT_EQ(window->size(), QSize(314, 91));
    EXPECT_EQ(window->pos(), QPoint(40, 30));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);

    form->AllImg.fill(form->AllImg.rect(), 0xFF000000);
    form->AllImg.setPixel(10, 5, 0xFFFF8000);
    form->AllImg.setPixel(313, 90, 0xFF0000FF);
    const QImage shown = window->grab().toImage();
    const qreal scale = shown.devicePixelRatio();
    EXPECT_EQ(shown.pixel(QPoint(10, 5) * scale), 0xFFFF8000);
    EXPECT_EQ(shown.pixel(QPoint(313, 90) * scale), 0xFF0000FF);
    EXPECT_EQ(shown.pixel(QPoint(11, 5) * scale), 0xFF000000);
}

TEST_F(MainWindowView, ClosingRunsTheExitAndACancelKeepsTheWindow)
{
    cd.addDrive(QStringLiteral("/dev/sr0"));
    cd.insertDisc(QStringLiteral("/dev/sr0"), sim::SimDisc::fromLengths({60000}));
    mainThread.pump();
    window->show();
    form->FormActivate();
    form->DisplayTimerTimer();
    playWholeDisc();

    dialogs.answers = {MessageResult::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(dialogs.messages.back().text, "Continue to play CD ?");

    window->move(70, 80);
    dialogs.answers = {MessageResult::No};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(registry.read(kSettingsKey, QStringLiteral("xPos")), RegistryValue(70u));
    EXPECT_EQ(registry.read(kSettingsKey, QStringLiteral("yPos")), RegistryValue(80u));
    EXPECT_EQ(cd.driveStatus(QStringLiteral("/dev/sr0"), CdStatusItem::Mode),
              uint32_t(CdMode::Stopped));
}

TEST_F(MainWindowView, TheMenuShowsTheModelsAndItsEntriesReachTheForm)
{
    QMenu menu;
    fillMenu(menu, form->QvMainMenu);
    auto find = [&](QMenu &in, const QString &caption) -> QAction * {
        for (QAction *action : in.actions())
            if (action->text().section(QLatin1Char('\t'), 0, 0) == caption)
                return action;
        return nullptr;
    };
    QAction *repeat = find(menu, QStringLiteral("&Repeat CD"));
    ASSERT_NE(repeat, nullptr);
    EXPECT_TRUE(repeat->isChecked());
    EXPECT_EQ(repeat->text(), "&Repeat CD\tCtrl+R");
    repeat->trigger();
    EXPECT_TRUE(spinUntil([&] { return !form->Repeat1->Checked; }));

    QAction *playlist = find(menu, QStringLiteral("&Playlist"));
    ASSERT_NE(playlist, nullptr);
    ASSERT_NE(playlist->menu(), nullptr);
    QAction *deactivate = find(*playlist->menu(), QStringLiteral("Deactivate"));
    ASSERT_NE(deactivate, nullptr);
    EXPECT_FALSE(deactivate->isEnabled());
    EXPECT_EQ(menu.actions().last()->text(), "E&xit Quavelin\tCtrl+X");
}

// The window shown, with every hit area's handlers replaced by a log of what reached them.
class MainWindowMouse : public MainWindowView
{
protected:
    MainWindowMouse()
    {
        window->show();
        for (HitArea &area : form->HitAreas) {
            area.OnMouseDown = [this, name = area.Name](MouseButton, int x, int y) {
                log << QStringLiteral("%1 down %2,%3").arg(name).arg(x).arg(y);
            };
            area.OnMouseUp = [this, name = area.Name](MouseButton, int x, int y) {
                log << QStringLiteral("%1 up %2,%3").arg(name).arg(x).arg(y);
            };
            area.OnDblClick = [this, name = area.Name] { log << name + QStringLiteral(" dbl"); };
        }
    }
    ~MainWindowMouse() override
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    // A mouse event at a point of the window, in its logical coordinates.
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, at, QPointF(window->pos()) + at, button,
                          type == QEvent::MouseMove ? Qt::NoButton : held, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
    }
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonPress, at, button);
        send(QEvent::MouseButtonRelease, at, button);
    }

    QStringList log;
};

TEST_F(MainWindowMouse, ThePictureIsScaledByWholePixelsAndClicksUseItsOwnCoordinates)
{
    // The test runs at the scale the environment gives: 1, and 2 under QT_SCALE_FACTOR=2.
    const qreal ratio = window->devicePixelRatioF();
    const int scale = window->pictureScale();
    EXPECT_EQ(scale, std::max(1, int(std::floor(ratio))));
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2"))
        EXPECT_EQ(scale, 2);
    EXPECT_EQ(window->size(), QSize(314, 91));

    form->AllImg.fill(form->AllImg.rect(), 0xFF000000);
    form->AllImg.setPixel(150, 60, 0xFFFF8000);
    form->AllImg.setPixel(313, 90, 0xFF0000FF);
    const QImage shown = window->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(314, 91) * scale);
    for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
            EXPECT_EQ(shown.pixel(150 * scale + dx, 60 * scale + dy), 0xFFFF8000);
            EXPECT_EQ(shown.pixel(313 * scale + dx, 90 * scale + dy), 0xFF0000FF);
        }
    EXPECT_EQ(shown.pixel(151 * scale, 60 * scale), 0xFF000000);
    EXPECT_EQ(shown.pixel(150 * scale - 1, 60 * scale), 0xFF000000);

    struct Case
    {
        const char *name;
        QPoint point;
        QStringList log;
    };
    const Case cases[] = {
        {"play", {150, 60}, {"play1 down 13,3", "play1 up 13,3"}},
        {"volume up over volume down", {268, 80}, {"plus1 down 0,6", "plus1 up 0,6"}},
        {"the preset panel's corner", {0, 0}, {"press down 0,0", "press up 0,0"}},
        {"the title strip", {87, 15}, {"TitImg down 0,15", "TitImg up 0,15"}},
        {"the background", {86, 50}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        click(c.point);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(MainWindowMouse, AHeldButtonKeepsTheMouseWhenThePointerLeavesTheWindow)
{
    send(QEvent::MouseButtonPress, {150, 60});
    send(QEvent::MouseButtonRelease, {400, -30});
    send(QEvent::MouseButtonDblClick, {100, 5});
    send(QEvent::MouseButtonRelease, {100, 5});
    EXPECT_EQ(log,
              QStringList({"play1 down 13,3", "play1 up 263,-87", "TitImg dbl", "TitImg down 13,5",
                           "TitImg up 13,5"}));
}

TEST_F(MainWindowMouse, TheMiniPlayerNarrowsTheWindowToTheDisplayColumn)
{
    form->ToggleMiniPlayer();
    EXPECT_EQ(window->size(), QSize(140, 91));
    form->AllImg.fill(form->AllImg.rect(), 0xFF000000);
    form->AllImg.setPixel(139, 0, 0xFF00FF00);
    const QImage shown = window->grab().toImage();
    const int scale = window->pictureScale();
    EXPECT_EQ(shown.size(), QSize(140, 91) * scale);
    EXPECT_EQ(shown.pixel(139 * scale, 0), 0xFF00FF00);
    click({5, 60});
    EXPECT_EQ(log, QStringList({"rew1 down 5,3", "rew1 up 5,3"}));
    form->ToggleMiniPlayer();
    EXPECT_EQ(window->size(), QSize(314, 91));
}

class MainWindowMenus : public MainWindowMouse
{
protected:
    [[nodiscard]] static QMenu *openMenu()
    {
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
};

TEST_F(MainWindowMenus, TheTitleBarsMenuButtonOpensTheMainMenuBelowIt)
{
    // The real handlers, not the log, on the title strip, and the bar shown by the cursor
    // over it.
    form->BuildHitAreas();
    desktop.cursor = window->mapToGlobal(QPoint(87 + 5, 5));
    static_cast<sim::ManualTimer &>(form->Timer1->inner()).fire();
    ASSERT_EQ(form->DisplayTop, 15);
    click({87 + 5, 5});
    QMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Moved left when the screen ends first.
    const int screenRight = window->screen()->geometry().right();
    EXPECT_EQ(menu->pos(), QPoint(std::min(40 + 87 + 2, screenRight + 1 - menu->width()), 30 + 16));
    ASSERT_FALSE(menu->actions().isEmpty());
    // The menu paints the shortcut label itself; the action keeps the caption's mnemonic.
    EXPECT_EQ(menu->actions().last()->text(), "E&xit Quavelin");
}

// An entry may open a dialog whose event loop deletes the closed menu: the entry must run
// after the menu's own key or mouse handler has returned, never inside it.
TEST_F(MainWindowMenus, AChosenEntryRunsAfterTheMenuHasFinishedWithTheChoice)
{
    enum class Way { Key, Mouse };
    const std::pair<const char *, Way> ways[] = {{"Return", Way::Key}, {"a click", Way::Mouse}};
    for (const auto &[name, way] : ways) {
        SCOPED_TRACE(name);
        int runs = 0;
        QPointer<QMenu> menu;
        form->Repeat1->OnClick = [&] {
            ++runs;
            // What a dialog's event loop does to the menu that closed.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        form->PopupMainMenu(window->mapToGlobal(QPoint(100, 40)));
        menu = openMenu();
        ASSERT_NE(menu, nullptr);
        QAction *repeat = nullptr;
        for (QAction *action : menu->actions())
            if (action->text().startsWith(QStringLiteral("&Repeat CD")))
                repeat = action;
        ASSERT_NE(repeat, nullptr);
        if (way == Way::Key) {
            menu->setActiveAction(repeat);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &press);
        } else {
            const QPoint at = menu->actionGeometry(repeat).center();
            QMouseEvent press(QEvent::MouseButtonPress, at, menu->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(menu, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(menu, &release);
        }
        EXPECT_EQ(runs, 0);
        EXPECT_TRUE(spinUntil([&] { return runs == 1 && !menu; }));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(MainWindowMenus, TheSelectedEntrysHintShowsWhereTheWindowsHintsDo)
{
    form->about2->Hint = QStringLiteral("Who made it");
    form->PopupMainMenu(window->mapToGlobal(QPoint(100, 40)));
    QMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    for (QAction *action : menu->actions())
        if (action->text() == QLatin1String("&About..."))
            menu->setActiveAction(action);
    EXPECT_EQ(window->shownHint(), "Who made it");
    for (QAction *action : menu->actions())
        if (action->text() == QLatin1String("E&xit Quavelin"))
            menu->setActiveAction(action);
    EXPECT_EQ(window->shownHint(), "");
    menu->close();
}

TEST_F(MainWindowMenus, ARightClickOpensTheMenuWhereTheRightButtonDoesNothingElse)
{
    form->Area(u"pk1")->Visible = true;
    struct Case
    {
        const char *name;
        QPoint point;
        bool opens;
    };
    const Case cases[] = {
        {"stop: eject", {150, 80}, false},   {"the display: the modes", {100, 20}, false},
        {"the info bar", {100, 40}, true},   {"a track key", {235, 5}, true},
        {"the title strip", {150, 5}, true}, {"beside every control", {86, 50}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        click(c.point, Qt::RightButton);
        QMenu *menu = openMenu();
        EXPECT_EQ(menu != nullptr, c.opens);
        EXPECT_EQ(log.isEmpty(), c.opens);
        if (menu) {
            // At the pointer, moved left when the screen ends first.
            const QPoint pointer = window->mapToGlobal(c.point);
            EXPECT_EQ(menu->y(), pointer.y());
            EXPECT_TRUE(menu->geometry().contains(pointer));
            menu->close();
        }
    }
}

class MainWindowHints : public MainWindowMouse
{
protected:
    void moveTo(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton); }
    bool waitForHint()
    {
        return spinUntil([this] { return !window->shownHint().isEmpty(); }, 3000);
    }
};

TEST_F(MainWindowHints, AHintShowsAfterASecondAndATenthWhenMovingOnFromAnother)
{
    moveTo({150, 60});
    EXPECT_EQ(window->pendingHint(), "Play/Pause");
    EXPECT_TRUE(window->hintTimer().isActive());
    EXPECT_EQ(window->hintTimer().interval(), 1000);
    EXPECT_TRUE(window->shownHint().isEmpty());
    ASSERT_TRUE(waitForHint());
    EXPECT_EQ(window->shownHint(), "Play/Pause");

    moveTo({150, 80});
    EXPECT_TRUE(window->shownHint().isEmpty());
    EXPECT_EQ(window->pendingHint(), "Left=Stop / Right=Eject");
    EXPECT_EQ(window->hintTimer().interval(), 100);
    ASSERT_TRUE(waitForHint());

    moveTo({100, 48}); // the track bar has no hint
    EXPECT_TRUE(window->shownHint().isEmpty());
    EXPECT_TRUE(window->pendingHint().isEmpty());
    EXPECT_FALSE(window->hintTimer().isActive());
    moveTo({235, 80});
    EXPECT_EQ(window->pendingHint(), "Decrease volume");
    EXPECT_EQ(window->hintTimer().interval(), 1000);
    send(QEvent::MouseButtonPress, {235, 80});
    EXPECT_TRUE(window->pendingHint().isEmpty());
    EXPECT_FALSE(window->hintTimer().isActive());
    send(QEvent::MouseButtonRelease, {235, 80});
}

TEST_F(MainWindowHints, TheHintIsBoldArialOnLightGrey)
{
    moveTo({100, 60});
    ASSERT_TRUE(waitForHint());
    QWidget *hint = window->hintWindow();
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->font().family(), "Arial");
    EXPECT_EQ(hint->font().pixelSize(), 12);
    EXPECT_TRUE(hint->font().bold());
    EXPECT_LE(hint->width(), 200 + 2);
    const QImage look = hint->grab().toImage();
    const qreal scale = look.devicePixelRatio();
    EXPECT_EQ(QColor(look.pixel(QPoint(2, 1) * scale)), QColor(223, 223, 223));
    // Below the pointer.
    EXPECT_GT(hint->y(), window->mapToGlobal(QPoint(100, 60)).y());
}

TEST_F(MainWindowHints, NoHintsWhileShowInfosIsOff)
{
    form->showtrackinfos1->Click();
    ASSERT_FALSE(form->ShowHint);
    moveTo({150, 60});
    EXPECT_TRUE(window->pendingHint().isEmpty());
    EXPECT_FALSE(window->hintTimer().isActive());
}

} // namespace
} // namespace quavelin::test

namespace quavelin::test {
namespace {

TEST_F(MainWindowView, TheUsersInputToAnyWindowWakesAPollAtRest)
{
    form->FormActivate();
    const auto rest = [this] {
        for (int k = 0; k < 3 && !form->PollResting; ++k)
            form->DisplayTimerTimer();
        ASSERT_TRUE(form->PollResting);
    };
    QWidget other; // another window of the program, the playlist for instance
    const QPointF at(5, 5);
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<QEvent>()> event;
        bool wakes;
    };
    const Case cases[] = {
        {"a key",
         [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier); },
         true},
        {"a press",
         [&] {
             return std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, at, at, Qt::LeftButton,
                                                  Qt::LeftButton, Qt::NoModifier);
         },
         true},
        {"a wheel turn",
         [&] {
             return std::make_unique<QWheelEvent>(at, at, QPoint(), QPoint(0, 120), Qt::NoButton,
                                                  Qt::NoModifier, Qt::NoScrollPhase, false);
         },
         true},
        {"a pointer move",
         [&] {
             return std::make_unique<QMouseEvent>(QEvent::MouseMove, at, at, Qt::NoButton,
                                                  Qt::NoButton, Qt::NoModifier);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rest();
        const std::unique_ptr<QEvent> event = c.event();
        QApplication::sendEvent(&other, event.get());
        EXPECT_EQ(form->PollResting, !c.wakes);
        EXPECT_EQ(form->DisplayTimer->Enabled(), c.wakes);
    }
}

} // namespace
} // namespace quavelin::test
