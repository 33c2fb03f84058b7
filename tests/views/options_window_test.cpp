/*
 * Drives the options dialog and its neighbours with synthetic Qt events, then checks that each
 * action reaches the form, the timer and the recorded device commands. The dialog tests share one
 * fixture: it starts the player, builds the window over `options`, and looks controls up by object
 * name. Checks usually read a widget and the model behind it in turn, because either can drive the
 * other. The tests with several windows rely on focus and activation to decide who gets a key.
 */
#include "player/player_fixture.h"
#include "views/KeyPreview.h"
#include "views/MainWindow.h"
#include "views/OptionsWindow.h"
#include "views/PlaylistWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>

namespace quavelin::test {
namespace {

// `sendEvent` delivers before it returns, so a test can check the effect of a key on its next
// line. A press that the receiver ignores is passed on by Qt to its parent widgets.
void sendKey(QWidget *to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &release);
}

// The dialog over the player with a disc of three tracks.
class OptionsView : public DiscFixture
{
protected:
    void SetUp() override
    {
        startWithDisc({60000, 60000, 60000});
        window = std::make_unique<OptionsWindow>(*options);
    }
    template<typename T = QWidget>
    T *control(const char *name)
    {
        // The ASSERT macros cannot be used in a function that returns a value, so a wrong name or
        // type is reported here and the null pointer still goes back to the caller.
        T *widget = window->control<T>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    std::unique_ptr<OptionsWindow> window;
};

TEST_F(OptionsView, ShowsTheModelsAndHidesByItsCloseBox)
{
    EXPECT_EQ(window->size(),
              QSize(OptionsWindow::kClientWidth,
                    OptionsWindow::kTitleHeight + OptionsWindow::kClientHeight));
    EXPECT_FALSE(window->isVisible());
    // The test never calls `show()` itself: the click goes to the player's form, and the window
    // has to follow.
    form->Configure2->Click();
    EXPECT_TRUE(window->isVisible());

    EXPECT_EQ(control<QComboBox>("cb1")->currentText(), "Display");
    EXPECT_EQ(control<QSlider>("tb2")->value(), 222);
    EXPECT_EQ(control<QSpinBox>("se2")->value(), 222);
    EXPECT_TRUE(control<QSpinBox>("se2")->isReadOnly());
    EXPECT_EQ(control<QComboBox>("cb3")->currentText(), "Current track remaining time");
    EXPECT_EQ(control<QTextEdit>("ShortMemo")->toPlainText().split(u'\n').size(), 28);
    EXPECT_TRUE(control("p_general")->isVisible());
    EXPECT_FALSE(control("p_visual")->isVisible());

    control<QPushButton>("l_visual")->click();
    EXPECT_TRUE(control("p_visual")->isVisible());
    EXPECT_FALSE(control("p_general")->isVisible());
    EXPECT_EQ(control("p_visual")->pos(), QPoint(4, 25));

    // Level mode 1 as the needle meter leaves no room for the second meter.
    Q_EMIT control<QComboBox>("mode1cb")->activated(4);
    // Qt emits `activated` only for a user's choice, not for an index set in code, hence the
    // emission by hand above.
    EXPECT_EQ(form->LevelMode1, 4);
    EXPECT_FALSE(control("mode2cb")->isEnabled());
    EXPECT_FALSE(control("log2cb")->isEnabled());
    EXPECT_FALSE(control("speed2")->isEnabled());

    control<QPushButton>("closeBox")->click();
    EXPECT_FALSE(options->Visible);
    EXPECT_FALSE(window->isVisible());
    // F1 goes to the form, not to the dialog, which is hidden at this point.
    form->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(control("p_visual")->isVisible()); // the page shown stays
}

TEST_F(OptionsView, ASliderMoveReachesTheFormAndItsTimer)
{
    window->show();
    Q_EMIT control<QComboBox>("cb1")->activated(1); // "Seeking"
    auto *slider = control<QSlider>("tb2");
    // The next checks count from this value: one Right key is one single step, 200 to 201, and it
    // must arrive in the form, its timer and the spin box alike.
    ASSERT_EQ(slider->value(), 200);
    sendKey(slider, Qt::Key_Right);
    EXPECT_EQ(form->SeekingResolution, 201);
    EXPECT_EQ(form->SeekTimer->Interval(), 201);
    EXPECT_EQ(control<QSpinBox>("se2")->value(), 201);

    // "AMS" has its own range: the slider follows it, and nothing is stored by the choice.
    Q_EMIT control<QComboBox>("cb1")->activated(2);
    EXPECT_EQ(slider->maximum(), 10);
    EXPECT_EQ(slider->value(), 4);
    EXPECT_EQ(control<QLabel>("ms")->text(), "s");
    // A slider at 201 whose maximum falls to 10 is clamped by Qt, which changes its value without
    // a user's move. That change must not be written back as a setting.
    EXPECT_EQ(form->SeekingResolution, 201);

    auto *logarithmic = control<QCheckBox>("log1cb");
    const bool was = form->Logarithmic1;
    logarithmic->click();
    EXPECT_EQ(form->Logarithmic1, !was);
}

TEST_F(OptionsView, KeysThatReachTheDialogItselfActOnThePlayer)
{
    window->show();
    sendKey(window.get(), Qt::Key_3, Qt::KeypadModifier, QStringLiteral("3"));
    // The whole list is compared, so a key handled twice would fail here as well as one not
    // handled.
    EXPECT_EQ(plays(), QStringList({play(form->TrackStart(3), form->DiscEnd())}));
}

TEST_F(OptionsView, AKeyOnTheMainWindowPlaysATrackOnTheDevice)
{
    MainWindow main(*form);
    main.show();
    sendKey(&main, Qt::Key_2, Qt::KeypadModifier, QStringLiteral("2"));
    EXPECT_EQ(plays(), QStringList({play(form->TrackStart(2), form->DiscEnd())}));
    // Without this the play command of the first key would still be in the log compared below.
    cd.clearCommandLog();
    sendKey(&main, Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
    EXPECT_EQ(cd.commandLog(), QStringList({"stop notify"}));
}

TEST(KeyPreviewTest, SeesEachKeyOnceAndLeavesItToTheFocusedWidget)
{
    QWidget player;
    auto *edit = new QLineEdit(&player);
    QStringList seen;
    new KeyPreview(
        player, [&](int key, Qt::KeyboardModifiers) { seen.append(QKeySequence(key).toString()); });
    player.show();
    // Keyboard focus takes effect only in the active window, and activation may need the event
    // loop, so the focus is asserted before keys are sent.
    QApplication::setActiveWindow(&player);
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    sendKey(edit, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));
    // Ignored by the edit, the key goes on to the window: it is still seen once.
    sendKey(edit, Qt::Key_F10);
    EXPECT_EQ(edit->text(), "p");
    EXPECT_EQ(seen, QStringList({"P", "F10"}));
}

TEST_F(OptionsView, AKeyTypedInThePlaylistWindowsEditStaysThere)
{
    MainWindow main(*form);
    // Both windows work on the same form, so a key that leaked from the edit to the player would
    // show up in `plays()`.
    PlaylistWindow playlist(*list, *form);
    main.show();
    list->Show();
    auto *artist = playlist.findChild<QLineEdit *>(QStringLiteral("ed1"));
    ASSERT_NE(artist, nullptr);
    QApplication::setActiveWindow(&playlist);
    artist->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), artist);
    list->ed1.SetText(QString());
    sendKey(artist, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));
    sendKey(artist, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
    EXPECT_EQ(artist->text(), "p.");
    EXPECT_EQ(list->ed1.Text, "p.");
    EXPECT_EQ(plays(), QStringList()); // the player's keys are the player window's
}

} // namespace
} // namespace quavelin::test
