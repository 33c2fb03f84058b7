// The main menu as a real Qt popup: it shows the pixels its rules paint, answers the keyboard
// and the mouse, and runs a chosen entry after it has closed.

#include "components/MenuFixture.h"
#include "player/player_fixture.h"
#include "qt/EventLoopSpin.h"
#include "support/GoldenPicture.h"
#include "views/PopupMenuView.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quavelin::test {
namespace {

// Opens the form's menu through a `PopupMenuView` and looks at the QMenu it produces. Closing,
// running the chosen entry and deleting the QMenu happen at different moments, so tests spin the
// event loop between them and hold menus that may vanish in a QPointer.
class PopupMenuViewTest : public PlayerFixture
{
protected:
    PopupMenuViewTest()
    {
        start();
        view = new PopupMenuView(form->QvMainMenu, &fonts, &owner);
        // Fixed metrics keep sizes and pixels independent of the desktop's fonts and style, which
        // the golden pictures need.
        view->setMetrics(fixedMenuMetrics(&fonts));
    }
    ~PopupMenuViewTest() override
    {
        // Submenus are popups as well, so closing goes on until none is active.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    QMenu *open()
    {
        form->QvMainMenu.Popup(40, 30);
        return view->shownMenu();
    }

    // What the popup shows, one picture pixel per screen pixel at any scale.
    static Bitmap shown(QMenu &menu)
    {
        const QImage image = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // At a scale of 2, picture pixel (10, 5) is read from image pixel (20, 10), the top left
        // one of its block.
        const int scale = int(image.devicePixelRatio());
        Bitmap picture(image.width() / scale, image.height() / scale);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, image.pixel(x * scale, y * scale));
        return picture;
    }

    static QAction *actionOf(QMenu &menu, const MenuItem *item)
    {
        // Each action carries the address of its menu item as data. Only the given menu's own
        // level is searched, so an entry of a submenu must be looked up in that submenu; otherwise
        // the result is null.
        for (QAction *action : menu.actions())
            if (action->data().value<const void *>() == item)
                return action;
        return nullptr;
    }

    // Sends no release, since QMenu acts on the press and may be closed by it.
    static void key(QWidget *to, Qt::Key key, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(to, &press);
    }

    QWidget owner;
    PopupMenuView *view = nullptr; // owned by `owner`
};

TEST_F(PopupMenuViewTest, ThePopupShowsThePixelsItsRulesPaint)
{
    QMenu *menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->size(), form->QvMainMenu.Layout(form->QvMainMenu).size);
    EXPECT_TRUE(matchesGolden(menuGoldenDir(), QStringLiteral("main_menu"), shown(*menu)));

    menu->setActiveAction(actionOf(*menu, form->Repeat1));
    EXPECT_TRUE(
        matchesGolden(menuGoldenDir(), QStringLiteral("main_menu_repeat_selected"), shown(*menu)));

    QAction *playlist = actionOf(*menu, form->Playlist2);
    // The submenu can be pictured without being opened, because `grab` renders hidden widgets too.
    ASSERT_TRUE(playlist && playlist->menu());
    EXPECT_TRUE(
        matchesGolden(menuGoldenDir(), QStringLiteral("playlist_menu"), shown(*playlist->menu())));
    playlist->menu()->setActiveAction(actionOf(*playlist->menu(), form->Deactivate1));
    EXPECT_TRUE(matchesGolden(menuGoldenDir(), QStringLiteral("playlist_menu_deactivate_selected"),
                              shown(*playlist->menu())));
}

TEST_F(PopupMenuViewTest, AMnemonicRunsItsEntryOnlyAfterThePopupHasClosed)
{
    // The entry toggles this mark, so a run shows as a change to false below.
    ASSERT_TRUE(form->Repeat1->Checked);
    QMenu *menu = open();
    key(menu, Qt::Key_R, QStringLiteral("r"));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(form->Repeat1->Checked); // not yet: the popup's key handling is still running
    EXPECT_TRUE(spinUntil([&] { return !form->Repeat1->Checked; }));
}

TEST_F(PopupMenuViewTest, ArrowsAndEnterOpenSubmenusAndDisabledEntriesDoNothing)
{
    int deactivated = 0, shuffled = 0;
    form->Deactivate1->OnClick = [&] { ++deactivated; };
    form->Shuffle1->OnClick = [&] { ++shuffled; };
    // The popup is deleted some time after it closes; the QPointer turns null then, which the last
    // check waits for.
    QPointer<QMenu> menu = open();
    key(menu, Qt::Key_P, QStringLiteral("p"));
    QMenu *playlist = actionOf(*menu, form->Playlist2)->menu();
    ASSERT_TRUE(spinUntil([&] { return playlist->isVisible(); }));
    EXPECT_EQ(playlist->size(), form->QvMainMenu.Layout(*form->Playlist2).size);

    playlist->setActiveAction(actionOf(*playlist, form->Deactivate1));
    key(playlist, Qt::Key_Return);
    // That nothing ran can only be told after the loop had time to deliver a deferred click.
    spinFor(50);
    EXPECT_EQ(deactivated, 0);
    ASSERT_TRUE(menu && playlist->isVisible());

    key(playlist, Qt::Key_Down);
    // The arrow starts from the disabled entry, which can be selected though it cannot be run.
    EXPECT_EQ(playlist->activeAction(), actionOf(*playlist, form->Shuffle1));
    key(playlist, Qt::Key_Return);
    EXPECT_TRUE(spinUntil([&] { return shuffled == 1; }));
    EXPECT_TRUE(spinUntil([&] { return menu.isNull(); })); // closed, then gone
}

TEST_F(PopupMenuViewTest, AClickElsewhereClosesThePopupWithoutRunningAnything)
{
    int ran = 0;
    form->about2->OnClick = [&] { ++ran; };
    QMenu *menu = open();
    // A point 20 pixels beyond the lower right corner. The event still goes to the menu, because
    // an open popup receives the presses made outside it.
    const QPoint outside(menu->width() + 20, menu->height() + 20);
    QMouseEvent press(QEvent::MouseButtonPress, outside, menu->mapToGlobal(outside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &press);
    EXPECT_FALSE(menu->isVisible());
    spinFor(50);
    EXPECT_EQ(ran, 0);
}

// An entry whose click runs a modal loop that opens the menu again, as a dialog opened from the
// menu might: the popup it was chosen from is neither in use nor gone too early.
TEST_F(PopupMenuViewTest, AnEntryThatOpensAModalLoopAndTheMenuAgainIsSafe)
{
    QPointer<QMenu> first;
    // `second` turns null again once its menu is deleted, so `opened` and `entries` keep what was
    // seen while it existed.
    QPointer<QMenu> second;
    bool opened = false;
    int entries = 0;
    form->about2->OnClick = [&] {
        QEventLoop modal;
        // The timer fires inside `modal.exec()`, while the handler of the first menu's entry is
        // still on the stack. The locals captured by reference stay alive because `exec` returns
        // only after `quit`.
        QTimer::singleShot(0, &modal, [&] {
            second = open();
            opened = second != nullptr;
            // The skin items are made afresh at each opening: the menu still has its entries.
            entries = opened ? int(second->actions().size()) : 0;
            second->close();
            modal.quit();
        });
        modal.exec();
    };
    first = open();
    actionOf(*first, form->about2)->trigger();
    // The first popup may go only after the nested loop has ended and its entry's handler has
    // returned, so both conditions are awaited together.
    ASSERT_TRUE(spinUntil([&] { return opened && first.isNull(); }));
    EXPECT_EQ(entries, int(form->QvMainMenu.Layout(form->QvMainMenu).entries.size()));
    EXPECT_TRUE(spinUntil([&] { return second.isNull(); })); // closed, then gone
}

TEST_F(PopupMenuViewTest, TheHintFollowsTheSelectedEntry)
{
    QStringList hints;
    form->QvMainMenu.OnHint = [&](const QString &hint) { hints << hint; };
    form->about2->Hint = QStringLiteral("Who made it");
    QMenu *menu = open();
    menu->setActiveAction(actionOf(*menu, form->about2));
    menu->setActiveAction(actionOf(*menu, form->Exit1));
    menu->close();
    // One hint for each step: the text of `about2`, an empty one for `Exit1`, which has none, and
    // an empty one when the menu closes, so that no old hint remains.
    EXPECT_EQ(hints, QStringList({"Who made it", "", ""}));
}

} // namespace
} // namespace quavelin::test
