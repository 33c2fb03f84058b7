/*
 * Works the options dialog the way its view does, by changing a control's model and then calling
 * the handler, and checks what arrives in the main form, its timers and the simulated mixer, sound
 * input, drive and desktop. Many settings are shown by two controls, such as a slider with a spin
 * box, so the tests also check that both agree after a change. Settings that are read at the
 * start, such as a stored device number, are put in place before start() is called.
 */
#include "player/player_fixture.h"

namespace quavelin::test {
namespace {

using Page = TQvOptionsForm::Page;

// The view's way: the model takes the user's value, then the handler runs.
void choose(ComboBox &list, int index, TQvOptionsForm &options, void (TQvOptionsForm::*handler)())
{
    // The index has to be set before the handler runs, because the handlers take the choice from
    // the control and get no argument.
    list.SetItemIndex(index);
    (options.*handler)();
}
void move(Slider &slider, int position, TQvOptionsForm &options, void (TQvOptionsForm::*handler)())
{
    // A position beyond the slider's range is brought into it: 40 on a slider whose Max is 10 ends
    // as 10.
    slider.SetPosition(position);
    (options.*handler)();
}

class OptionsForm : public PlayerFixture
{
};

TEST_F(OptionsForm, WithoutADiscTheDisplayResolutionIsNotTakenOver)
{
    start();
    // PlayState 0 is the state without a disc, and it is what keeps the new value from being
    // stored below.
    ASSERT_EQ(form->PlayState, 0);
    ASSERT_EQ(options->cb1.Text(), "Display");
    EXPECT_EQ(options->tb2.Position, 222);

    move(options->tb2, 500, *options, &TQvOptionsForm::tb2Change);
    // The controls follow the move to 500, while the stored value and the timer's interval both
    // stay at 222.
    EXPECT_EQ(options->se2.Position, 500);
    EXPECT_EQ(form->DisplayResolution, 222);
    EXPECT_EQ(form->DisplayTimer->Interval(), 222);

    // Choosing the entry again loads both controls from the stored value, so the 500 that was not
    // taken over disappears.
    choose(options->cb1, 0, *options, &TQvOptionsForm::cb1Change);
    EXPECT_EQ(options->tb2.Position, 222);
    EXPECT_EQ(options->se2.Position, 222);
}

TEST_F(OptionsForm, ChoosingAResolutionShowsItsRangeAndUnitAndStoresNothing)
{
    start();
    // Set directly to something other than the 222 from the start, so that a 200 in the slider
    // must have been read from the form.
    form->DisplayResolution = 200;
    choose(options->cb1, 0, *options, &TQvOptionsForm::cb1Change);
    ASSERT_EQ(options->tb2.Position, 200);

    struct Case
    {
        const char *entry;
        int shown;
        int max;
        const char *unit;
    };
    const Case cases[] = {
        {"AMS", 4, 10, "s"},
        {"Infoscroll", 35, 999, "ms"},
        {"Seeking", 200, 999, "ms"},
        {"Display", 200, 999, "ms"},
    };
    // AMS comes first and narrows the slider to 10. Infoscroll must then show 35, so its wider
    // range has to be in place before its position is set; otherwise the value would be cut to 10.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        choose(options->cb1, int(options->cb1.Items.indexOf(QString::fromLatin1(c.entry))),
               *options, &TQvOptionsForm::cb1Change);
        EXPECT_EQ(options->tb2.Position, c.shown);
        EXPECT_EQ(options->se2.Position, c.shown);
        EXPECT_EQ(options->tb2.Max, c.max);
        EXPECT_EQ(options->se2.Max, c.max);
        EXPECT_EQ(options->ms.Caption, c.unit);
        // The four stored values are checked after each choice: changing range and position for
        // another entry must not write the shown number back into any of them.
        EXPECT_EQ(form->AmsResolution, 4);
        EXPECT_EQ(form->DisplayResolution, 200);
        EXPECT_EQ(form->SeekingResolution, 200);
        EXPECT_EQ(form->InfobarResolution, 35);
    }
}

// A disc of one track is enough to take PlayState away from 0, which storing the display
// resolution needs.
class OptionsWithDisc : public DiscFixture
{
protected:
    void SetUp() override { startWithDisc({60000}); }
};

TEST_F(OptionsWithDisc, EachResolutionStoresItsValueAndSetsItsTimer)
{
    struct Case
    {
        const char *entry;
        int moved;
        int stored; // the slider's range brings the move into it
        // Functions and not values, because the field and the interval have to be read after the
        // move.
        std::function<int()> field;
        std::function<int()> timer; // none for AMS
    };
    // Each move differs from the value stored before it. AMS is moved to 40 and stores 10, the end
    // of its range; its empty timer function is skipped by the test before the call.
    const Case cases[] = {
        {"Display", 300, 300, [&] { return int(form->DisplayResolution); },
         [&] { return form->DisplayTimer->Interval(); }},
        {"Seeking", 150, 150, [&] { return int(form->SeekingResolution); },
         [&] { return form->SeekTimer->Interval(); }},
        {"AMS", 40, 10, [&] { return int(form->AmsResolution); }, nullptr},
        {"Infoscroll", 999, 999, [&] { return form->InfobarResolution; },
         [&] { return form->ScrollTimer->Interval(); }},
    };
    // With PlayState 0 the Display row could not store its 300.
    ASSERT_NE(form->PlayState, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        choose(options->cb1, int(options->cb1.Items.indexOf(QString::fromLatin1(c.entry))),
               *options, &TQvOptionsForm::cb1Change);
        move(options->tb2, c.moved, *options, &TQvOptionsForm::tb2Change);
        EXPECT_EQ(options->se2.Position, c.stored);
        EXPECT_EQ(c.field(), c.stored);
        if (c.timer)
            EXPECT_EQ(c.timer(), c.stored);
    }
    // The spin box's change takes the slider's value.
    choose(options->cb1, 1, *options, &TQvOptionsForm::cb1Change);
    // The slider moves without its own handler, so the 77 that is stored can come only from the
    // spin box's handler. Entry 1 is Seeking.
    options->tb2.SetPosition(77);
    options->se2Change();
    EXPECT_EQ(form->SeekingResolution, 77);
    EXPECT_EQ(options->se2.Position, 77);
}

TEST_F(OptionsForm, TheAutomaticDeviceNumberIsShownBesideAuto)
{
    // The CD input is the second of the two devices, so the automatic choice is number 2, written
    // "02".
    aux.devices = {{{QStringLiteral("Line"), AuxTechnology::Other}},
                   {{QStringLiteral("CD"), AuxTechnology::CdAudio}}};
    store("Device ID", QStringLiteral("1"));
    startAndOpen();
    // Entry 0 is the automatic one and is left out here; after it, entry k stands for device k.
    ASSERT_EQ(options->cb4.Items.mid(1), QStringList({"ID 1", "ID 2"}));

    // Position 0 stands for the automatic choice. The handler brings the list and the spin box to
    // 0 as well.
    move(options->tb1, 0, *options, &TQvOptionsForm::tb1Change);
    // An automatic number has a leading zero and one chosen by the user has none. That zero is how
    // the next start tells them apart: a stored "01" is chosen anew, a stored "3" is kept.
    EXPECT_EQ(form->VolumeDeviceId, "02");
    EXPECT_EQ(options->cb4.Items.value(0), "Auto (02)");
    EXPECT_EQ(options->cb4.ItemIndex, 0);
    EXPECT_EQ(options->se1.Position, 0);

    choose(options->cb4, 1, *options, &TQvOptionsForm::cb4Change);
    EXPECT_EQ(form->VolumeDeviceId, "1");
    EXPECT_EQ(options->tb1.Position, 1);
    EXPECT_EQ(options->se1.Position, 1);

    choose(options->cb4, 0, *options, &TQvOptionsForm::cb4Change);
    EXPECT_EQ(form->VolumeDeviceId, "02");
    // The text differs by the way taken: the slider writes "Auto (02)", the list itself "Automatic
    // (02)".
    EXPECT_EQ(options->cb4.Items.value(0), "Automatic (02)");
    EXPECT_EQ(options->tb1.Position, 0);
}

TEST_F(OptionsForm, AStoredDeviceNumberSurvivesTheDialogsCreation)
{
    struct Case
    {
        const char *name;
        QString stored;
        QString afterCreation;
        int shown;
    };
    // Device 2 of the three is the CD input, so every row that falls back to the automatic choice
    // ends at "02" and shows 0. Only the plain number 3 is kept.
    const Case cases[] = {
        {"the user's number", "3", "3", 3},
        {"an automatic choice is made again", "01", "02", 0},
        {"the automatic choice before any", "00", "02", 0},
        {"one character that is no number", "x", "02", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        aux.devices = {{{QStringLiteral("Line"), AuxTechnology::Other}},
                       {{QStringLiteral("CD"), AuxTechnology::CdAudio}},
                       {{QStringLiteral("Mic"), AuxTechnology::Other}}};
        // A new registry for each case, so that nothing stored by the case before is read by this
        // one.
        registry = sim::FakeRegistry();
        store("Device ID", c.stored);
        start();
        EXPECT_EQ(form->VolumeDeviceId, c.afterCreation);
        EXPECT_EQ(options->tb1.Position, c.shown);
        EXPECT_EQ(options->se1.Position, c.shown);
        // Until the device is opened the list holds "Auto" alone: a number shows no selection.
        EXPECT_EQ(options->cb4.ItemIndex, c.shown == 0 ? 0 : -1);
        EXPECT_EQ(options->cb4.Items, QStringList({"Auto (02)"}));

        // Activation, a tick of the display timer and the queued work open the device. The number
        // and the slider must come through that unchanged too.
        form->FormActivate();
        form->DisplayTimerTimer();
        mainThread.pump();
        EXPECT_EQ(form->VolumeDeviceId, c.afterCreation);
        EXPECT_EQ(options->tb1.Position, c.shown);
    }
}

TEST_F(OptionsForm, LevelModeOneDecidesWhetherTheSecondMeterCanBeSet)
{
    start();
    struct Case
    {
        const char *mode;
        bool second;
    };
    // Of these modes only Volume and VU Meter leave room for a second meter; the other three
    // switch its controls off.
    const Case cases[] = {
        {"Analog VU Meter", false},    {"Volume", true}, {"Miliseconds", false}, {"VU Meter", true},
        {"Current Track Time", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        const int index = int(options->mode1cb.Items.indexOf(QString::fromLatin1(c.mode)));
        choose(options->mode1cb, index, *options, &TQvOptionsForm::mode1cbChange);
        // The stored mode is the entry's index in the list, which is looked up by text here.
        EXPECT_EQ(form->LevelMode1, index);
        EXPECT_EQ(options->mode2cb.Enabled, c.second);
        EXPECT_EQ(options->log2cb.Enabled, c.second);
        EXPECT_EQ(options->speed2.Enabled, c.second);
        EXPECT_EQ(options->mode2cb.Color, c.second ? 0xDFDFDFu : 0x808080u);
        // Modes from index 2 on need the sound input, so it is open for them and closed for 0 and
        // 1.
        EXPECT_EQ(waveIn.isOpen(), index >= 2);
    }
}

TEST_F(OptionsForm, TheVisualPageActsOnTheMainWindowAtOnce)
{
    start();
    form->FormActivate();
    choose(options->mode3cb, 1, *options, &TQvOptionsForm::mode3cbChange);
    EXPECT_EQ(form->MainMode, 1);
    EXPECT_TRUE(waveIn.isOpen()); // the oscilloscope draws what is heard
    choose(options->mode2cb, 2, *options, &TQvOptionsForm::mode2cbChange);
    EXPECT_EQ(form->LevelMode2, 2);

    // A check box follows the same order as the lists: the model changes first, then the click
    // handler reads it.
    options->log1cb.Checked = false;
    options->log1cbClick();
    options->log2cb.Checked = true;
    options->log2cbClick();
    EXPECT_FALSE(form->Logarithmic1);
    EXPECT_TRUE(form->Logarithmic2);
    move(options->speed1, 200, *options, &TQvOptionsForm::speed1Change);
    move(options->speed2, 3, *options, &TQvOptionsForm::speed2Change);
    // 200 is beyond the slider's range and ends at 128; 3 is within it and stays.
    EXPECT_EQ(form->PeakSpeed1, 128);
    EXPECT_EQ(form->PeakSpeed2, 3);

    choose(options->cb3, 3, *options, &TQvOptionsForm::cb3Change);
    // Formats count from 1 and list entries from 0, so entry 3 is format 4 and entry 0 is format
    // 1. Of these two, format 4 shows the minus.
    EXPECT_EQ(form->TrackFormat, 4);
    EXPECT_TRUE(form->MinusShown);
    choose(options->cb3, 0, *options, &TQvOptionsForm::cb3Change);
    EXPECT_EQ(form->TrackFormat, 1);
    EXPECT_FALSE(form->MinusShown);
}

TEST_F(OptionsForm, ChoosingADriveOpensTheDeviceOnIt)
{
    cd.addDrive(QStringLiteral("/dev/sr0"));
    cd.addDrive(QStringLiteral("/dev/sr1"));
    // Only the second drive holds a disc; the first stays empty.
    cd.insertDisc(QStringLiteral("/dev/sr1"), sim::SimDisc::fromLengths({60000}));
    mainThread.pump();
    startAndOpen();
    // The order matters, because the choice below is made by index and 1 has to mean /dev/sr1.
    ASSERT_EQ(options->cb5.Items, QStringList({"/dev/sr0", "/dev/sr1"}));
    cd.clearCommandLog();
    choose(options->cb5, 1, *options, &TQvOptionsForm::cb5Change);
    EXPECT_EQ(form->DriveName, "/dev/sr1");
    EXPECT_TRUE(cd.commandLog().contains("open /dev/sr1"));
    EXPECT_EQ(form->PlayState, 2);
    EXPECT_TRUE(form->DiscUnread); // the next poll reads it
}

TEST_F(OptionsForm, ThePageButtonsShowOnePageInsideTheDialog)
{
    start();
    EXPECT_EQ(options->ShownPage, Page::General);
    struct Case
    {
        void (TQvOptionsForm::*click)();
        PagePanel TQvOptionsForm::*panel;
    };
    // General comes last because it is the page shown at the start: its button proves something
    // only after another page has been opened.
    const Case cases[] = {
        {&TQvOptionsForm::l_visualClick, &TQvOptionsForm::p_visual},
        {&TQvOptionsForm::l_shortcutsClick, &TQvOptionsForm::p_shortcuts},
        {&TQvOptionsForm::l_infoClick, &TQvOptionsForm::p_infos},
        {&TQvOptionsForm::l_generalClick, &TQvOptionsForm::p_general},
    };
    // All four panels are looked at after each click: the chosen one must stand at (4, 25) and the
    // other three at (525, 570), out of sight.
    const PagePanel TQvOptionsForm::*panels[] = {
        &TQvOptionsForm::p_general, &TQvOptionsForm::p_visual, &TQvOptionsForm::p_shortcuts,
        &TQvOptionsForm::p_infos};
    for (const Case &c : cases) {
        ((*options).*c.click)();
        for (const PagePanel TQvOptionsForm::*panel : panels)
            EXPECT_EQ(((*options).*panel).Place,
                      panel == c.panel ? QPoint(4, 25) : QPoint(525, 570));
    }
}

TEST_F(OptionsForm, TheShortcutPageHasItsTwentyEightLines)
{
    start();
    const QStringList expected = {
        "Playing CD:",
        "<P> - play/pause",
        "<SPACE> - stop playing",
        "<.> - next track",
        "<,> - previous track",
        "<E> - eject CD",
        "<=> - volume up",
        "<-> - volume down",
        "",
        "NUMPAD 1 - 0 - play tracks 1 - 10",
        "CTRL + NUMPAD 1 - 0 - play tracks 11 - 20",
        "",
        "Others:",
        "<F10> - menu",
        "<CTRL+R> - toggle repeat",
        "<CTRL+P> - playlist",
        "<CTRL+S> - skin browser",
        "<CTRL+C> - general config",
        "<CTRL+V> - visualisation config",
        "<CTRL+M> - toggle Mini player",
        "",
        "In playlist:",
        "<CTRL+I> - reload tracks information",
        "<CTRL+T> - title case",
        "<CTRL+U> - upper case",
        "<CTRL+L> - lower case",
        "<CTRL+R> - randomize tracks in playlist",
        "<CTRL+S> - sort tracks in playlist by name",
    };
    EXPECT_EQ(options->ShortMemo.Lines, expected);

    // A language file replaces the descriptions; its keys stay the English ones.
    options->ShortItems[1] = QStringLiteral("lecture/pause");
    options->ShortItems[10] = QStringLiteral("Autres :");
    options->BuildShortcutList();
    EXPECT_EQ(options->ShortMemo.Lines.value(1), "<P> - lecture/pause");
    EXPECT_EQ(options->ShortMemo.Lines.value(12), "Autres :");
    // ShortAs still holds the English text after the replacement.
    EXPECT_EQ(options->ShortAs.value(1), "play/pause");
    EXPECT_EQ(options->ShortMemo.Lines.mid(13), expected.mid(13));
}

TEST_F(OptionsForm, TheDefaultPlayerButtonRegistersAndShowsAFailureWithItsFile)
{
    start();
    options->Def_ButtonClick();
    // A second click registers again and reports no error.
    options->Def_ButtonClick();
    EXPECT_EQ(desktop.registerCount, 2);
    EXPECT_TRUE(dialogs.errors.isEmpty());

    desktop.registerWorks = false;
    // The folder name has a space in it, and the message must show the path whole.
    desktop.registerFailure = QStringLiteral("/home/a b/.config/mimeapps.list");
    options->Def_ButtonClick();
    EXPECT_EQ(dialogs.errors, QStringList({"Unable to write to /home/a b/.config/mimeapps.list"}));
}

TEST_F(OptionsForm, TheInfosPageSaysWhereTheFilesLive)
{
    // Both are set before start(), since the page's text is read right after it.
    desktop.discInfo = QStringLiteral("/home/me/.local/share/quavelin/cdplayer.ini");
    desktop.folders = {QStringLiteral("/home/me/.local/share/quavelin")};
    start();
    const QStringList &lines = options->Memo2.Lines;
    EXPECT_EQ(lines.value(0), "Quavelin 2.12");
    EXPECT_TRUE(lines.contains("disc information: /home/me/.local/share/quavelin/cdplayer.ini"));
    EXPECT_TRUE(lines.contains("/home/me/.local/share/quavelin"));
}

} // namespace
} // namespace quavelin::test
