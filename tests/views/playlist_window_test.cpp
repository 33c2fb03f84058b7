/*
 * Operates the playlist window with mouse and key events and checks that its widgets and the form
 * behind it stay in step. Each test begins with a disc of six tracks already listed as the source;
 * most then fill or edit the program list, either through a widget or by calling the form
 * directly. Results are read from both sides, since a change may start at either. What finally
 * counts is the form's `ProgramOrder` and the play commands sent to the device. Menu entries run
 * from the event loop, so it is pumped after a trigger.
 */
#include "discinfo/TrackLine.h"
#include "player/player_fixture.h"
#include "views/MenuBuilder.h"
#include "views/PlaylistWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace quavelin::test {
namespace {

// The playlist window on screen over a read disc of six tracks.
class PlaylistView : public DiscFixture
{
protected:
    void SetUp() override
    {
        startWithDisc({30000, 40000, 50000, 60000, 70000, 80000});
        window = std::make_unique<PlaylistWindow>(*list, *form);
        list->Show();
        // Called directly, so the tests do not depend on the platform really activating the
        // window.
        list->FormActivate();
    }
    void TearDown() override
    {
        // An open popup would otherwise outlive the test that opened it and catch the input of the
        // next one.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        // The window was built on `*list` and `*form`, so it goes before the fixture's own objects
        // do.
        window.reset();
    }

    template<typename W>
    W *widget(const char *name)
    {
        // Both the object name and the type must match: a name that exists on a widget of another
        // class gives null too.
        W *found = window->findChild<W *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QListWidget *shown(const char *name) { return widget<QListWidget>(name); }
    static QStringList textsOf(const QListWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    }

    static void mouse(QWidget *target, QEvent::Type type, QPoint at,
                      Qt::MouseButtons held = Qt::LeftButton)
    {
        // Qt tells apart the button that caused an event and the buttons held after it. A move is
        // caused by none, and a release of the only button leaves none held, so callers pass
        // `Qt::NoButton` for `held` there.
        QMouseEvent event(type, at, target->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    static void click(QWidget *target, QPoint at)
    {
        mouse(target, QEvent::MouseButtonPress, at);
        mouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    // `shift` takes any modifiers, such as Ctrl, and both the press and the release carry them.
    static void key(QWidget *target, int code, Qt::KeyboardModifiers shift = {},
                    const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, code, shift, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, code, shift, text);
        QApplication::sendEvent(target, &release);
    }
    static void type(QLineEdit *edit, const QString &text)
    {
        // Works for the letters A to Z only: "D" and "d" both become `Qt::Key_A + 3`, and the text
        // carries the case. Tests that type digits call `key` themselves.
        for (QChar c : text)
            key(edit, Qt::Key_A + (c.toUpper().unicode() - u'A'), {}, QString(c));
    }
    // Whether any pixel of the widget's picture is black.
    static bool showsBlack(QWidget *w)
    {
        // `grab` paints the widget on the spot, so no repaint has to be awaited. The mask drops
        // the alpha byte before the comparison.
        const QImage image = w->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == 0)
                    return true;
        return false;
    }

    std::unique_ptr<PlaylistWindow> window;
};

TEST_F(PlaylistView, AClickOnTheDoubleArrowFillsTheProgramOnScreenAndHoldingTurnsItsCaptionBlack)
{
    QWidget *all = widget<QWidget>("buton2");
    const QPoint middle = all->rect().center();
    EXPECT_FALSE(showsBlack(all));
    mouse(all, QEvent::MouseButtonPress, middle);
    EXPECT_TRUE(list->buton2.Down);
    EXPECT_TRUE(showsBlack(all)) << "black caption while held";
    EXPECT_EQ(shown("DstList")->count(), 0) << "the click comes with the release";
    mouse(all, QEvent::MouseButtonRelease, middle, Qt::NoButton);
    EXPECT_FALSE(showsBlack(all));

    EXPECT_EQ(textsOf(shown("DstList")), textsOf(shown("SrcList")));
    EXPECT_EQ(shown("DstList")->count(), 6);
    // 30 + 40 + 50 + 60 + 70 + 80 seconds are 330, which is 5:30.
    EXPECT_EQ(widget<QLabel>("Panels2")->text(), "6 tracks at total time: 5:30");

    // A release off the button is no click.
    mouse(all, QEvent::MouseButtonPress, middle);
    // The release goes to the same widget with a position outside it, as Qt does while a button is
    // held. A click would have added the tracks again and made 12 lines.
    mouse(all, QEvent::MouseButtonRelease, QPoint(-20, -20), Qt::NoButton);
    EXPECT_EQ(shown("DstList")->count(), 6);
}

TEST_F(PlaylistView, ADragInTheProgramListMovesTheLineByTheFormsRule)
{
    list->buton2Click();
    QListWidget *program = shown("DstList");
    QWidget *viewport = program->viewport();
    const QRect first = program->visualItemRect(program->item(0));
    ASSERT_GT(first.height(), 0);
    EXPECT_EQ(list->DstList.ItemHeight, first.height());
    // Each move of half a line's height shifts the line by one row. With a height of 15 the moves
    // are 8 pixels each, and two of them take the line from row 0 to row 2.
    const int h = (first.height() + 1) / 2; // enough for one step whatever the rounding
    const QPoint start = first.center();

    mouse(viewport, QEvent::MouseButtonPress, start);
    EXPECT_EQ(list->DstList.ItemIndex, 0) << "the press selects the line first";
    for (int step = 1; step <= 2; ++step)
        mouse(viewport, QEvent::MouseMove, start + QPoint(0, step * h));
    mouse(viewport, QEvent::MouseButtonRelease, start + QPoint(0, 2 * h), Qt::NoButton);

    const QStringList expected = {list->SrcList.Items[1], list->SrcList.Items[2],
                                  list->SrcList.Items[0], list->SrcList.Items[3],
                                  list->SrcList.Items[4], list->SrcList.Items[5]};
    EXPECT_EQ(list->DstList.Items, expected);
    EXPECT_EQ(textsOf(program), expected);
    EXPECT_EQ(program->currentRow(), 2);
    EXPECT_TRUE(program->item(2)->isSelected()) << "the selection went with the line";
    EXPECT_FALSE(list->ReorderDragging);
}

TEST_F(PlaylistView, CtrlInTheProgramListTurnsOnMultipleSelectionAndRemovalTakesAllSelected)
{
    list->buton2Click();
    QListWidget *program = shown("DstList");
    program->setFocus();
    // The helper also sends the release of Ctrl, and the mode is expected to remain after it.
    key(program, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(program->selectionMode(), QAbstractItemView::ExtendedSelection);
    program->item(1)->setSelected(true);
    program->item(4)->setSelected(true);
    click(widget<QWidget>("buton3"), QPoint(15, 15));
    EXPECT_EQ(program->count(), 4);
    // Rows 1 and 4 held tracks 2 and 5, so 1, 3, 4 and 6 are left and row 1 now shows track 3.
    EXPECT_EQ(TrackNumberOf(program->item(1)->text()), 3);
}

TEST_F(PlaylistView, ANameTypedWithEnterChangesBothListsAndTheEditorStepsOn)
{
    list->buton2Click();
    // The second click appends the six tracks again. Track 1 then stands in rows 0 and 6, and a
    // new name has to reach both.
    list->buton2Click();
    QLineEdit *name = widget<QLineEdit>("ed3");
    name->setFocus();
    type(name, QStringLiteral("Dawn"));
    EXPECT_EQ(list->ed3.Text, "Dawn");
    key(name, Qt::Key_Return);

    const QString line = FormatTrackLine(1, QStringLiteral("Dawn"), 30000);
    EXPECT_EQ(shown("SrcList")->item(0)->text(), line);
    EXPECT_EQ(shown("DstList")->item(0)->text(), line);
    EXPECT_EQ(shown("DstList")->item(6)->text(), line);
    // The selector counts tracks from 1 while `EditRow` counts from 0, so "2" here is row 1, and
    // Up below leads to row 0.
    EXPECT_EQ(widget<QComboBox>("tb1")->currentText(), "2");
    EXPECT_EQ(name->text(), "");

    // The selector brings the named track back into the editor.
    QComboBox *selector = widget<QComboBox>("tb1");
    selector->setFocus();
    key(selector, Qt::Key_Up);
    EXPECT_EQ(list->EditRow, 0);
    EXPECT_EQ(name->text(), "Dawn");

    // The window's keys reach the form first, whichever control has the focus.
    list->DstList.SetItems({list->SrcList.Items[3], line});
    QLineEdit *comment = widget<QLineEdit>("ed4");
    comment->setFocus();
    key(comment, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(textsOf(shown("DstList")), QStringList({line, list->SrcList.Items[3]}));
}

TEST_F(PlaylistView, TheYearTakesFourTypedCharactersButShowsALongerStoredOneWhole)
{
    QLineEdit *year = widget<QLineEdit>("tb3");
    year->setFocus();
    year->setText(QString());
    // The edit and the form's field are emptied separately, so whatever they hold afterwards was
    // typed.
    list->tb3.Text.clear();
    for (const char *digit : {"2", "0", "2", "4", "9"})
        key(year, Qt::Key_0 + (digit[0] - '0'), {}, QString::fromLatin1(digit));
    // The fifth digit, 9, was refused.
    EXPECT_EQ(year->text(), "2024");
    EXPECT_EQ(list->tb3.Text, "2024");

    list->tb3.SetText(QStringLiteral("19992"));
    // `QLineEdit::setMaxLength` would also cut text set from code, so the limit of four has to
    // apply to typing alone.
    EXPECT_EQ(year->text(), "19992");
    year->end(false);
    key(year, Qt::Key_Backspace);
    EXPECT_EQ(list->tb3.Text, "1999") << "shortening is typing too";
}

TEST_F(PlaylistView, ApplyStartsTheProgramOnTheDevice)
{
    playWholeDisc();
    list->SrcList.SetItemIndex(2);
    click(widget<QWidget>("buton1"), QPoint(15, 15));
    list->SrcList.SetItemIndex(0);
    click(widget<QWidget>("buton1"), QPoint(15, 15));
    // Drops the commands that started the whole disc, so only those caused by the apply button are
    // compared.
    cd.clearCommandLog();
    widget<QPushButton>("apply1")->click();
    // The order is that of adding, rows 2 and 0 of the source list, not that of the disc. Only the
    // first entry is started at once.
    EXPECT_EQ(form->ProgramOrder, TTrackList({3, 1}));
    EXPECT_EQ(plays(), QStringList({entry(3)}));
}

TEST_F(PlaylistView, TheCloseBoxHandsTheListOverAndTheMenusExitOnlyHides)
{
    list->buton2Click();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(form->ProgramOrder, TTrackList({1, 2, 3, 4, 5, 6}));

    form->Configure3->Click();
    EXPECT_TRUE(window->isVisible()) << "\"Configure...\" in the main menu shows it";
    // Neither this click nor the menu's exit may touch `ProgramOrder`, which must keep what the
    // close box handed over.
    list->buton4Click();
    QMenu menu;
    fillMenu(menu, list->OptionsMenu);
    QAction *exit = menu.actions().last();
    // QMenu draws what follows the tab as the shortcut column.
    EXPECT_EQ(exit->text(), "Exit\tCtrl+Q");
    exit->trigger();
    QCoreApplication::processEvents(); // a chosen entry runs once the menu is done
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(form->ProgramOrder, TTrackList({1, 2, 3, 4, 5, 6}));
}

TEST_F(PlaylistView, TheWindowKeepsItsMinimumSizeAndPutsTheControlsWhereTheFormSays)
{
    form->PlaylistWidth = 400;
    form->PlaylistHeight = 200;
    // Makes the next `FormActivate` apply the stored size. 400 by 200 is below the minimum in both
    // directions, so 550 by 345 results.
    list->SizePending = true;
    list->FormActivate();
    EXPECT_EQ(window->size(), QSize(550, 345));
    for (const char *name : {"SrcList", "DstList", "ed1", "ed2", "tb1", "ed3", "tb2", "tb3",
                             "Panels1", "Panels2", "buton4", "apply1", "options1"}) {
        QWidget *w = widget<QWidget>(name);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(window->rect().contains(w->geometry())) << name;
    }
    EXPECT_EQ(shown("DstList")->geometry(), list->DstList.Bounds);
    EXPECT_EQ(widget<QWidget>("Panels2")->geometry(), list->Panels2.Bounds);
}

TEST_F(PlaylistView, TheMenuButtonOpensTheWindowsMenu)
{
    list->DstList.SetItems({list->SrcList.Items[5], list->SrcList.Items[1]});
    QMenu *menu = window->openOptionsMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction *action : menu->actions())
        texts.append(action->text());
    // The menu paints the shortcut labels itself, as the main menu does.
    EXPECT_EQ(texts,
              QStringList({"Reload tracks info", "", "Text format", "Export cd infos", "",
                           "Sort playlist by name", "Randomize playlist", "", "Exit"}));
    // Separators count as actions, with empty texts: the entry at index 5 is "Sort playlist by
    // name".
    menu->actions().at(5)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(TrackNumberOf(shown("DstList")->item(0)->text()), 2);
    menu->close();
}

} // namespace
} // namespace quavelin::test
