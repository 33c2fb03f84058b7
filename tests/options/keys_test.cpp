/*
 * Sends key presses straight to the main form's key handler, with a disc of twenty tracks in the
 * simulated drive, and checks what comes of them: commands in the drive's log, the level of a
 * mixer device, dialogs, menu entries and the look of a button. A test first brings the player
 * into a known state and, where it reads the log, empties it, so that what is found afterwards was
 * caused by the key. Whether a key acts depends on its modifiers as well, so refused combinations
 * are pressed beside the accepted ones.
 */
#include "player/player_fixture.h"

namespace quavelin::test {
namespace {

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifier kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifier kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifier kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifier kMeta = Qt::MetaModifier;
constexpr Qt::KeyboardModifier kPad = Qt::KeypadModifier;

// Twenty tracks of a minute each: track k starts at 2000 + 60000 (k - 1).
class Keys : public DiscFixture
{
protected:
    // 2000 + 20 * 60000 = 1202000, the position where track 20 ends. Track plays are expected to
    // run to here and not to the end of the chosen track.
    static constexpr int32_t kDiscEnd = 2000 + 20 * 60000;

    void SetUp() override { startWithDisc(std::vector<int32_t>(20, 60000)); }

    // Track 5 plays; the log starts empty.
    void playingTrack5()
    {
        form->PlayTrack(5);
        mainThread.pump();
        run(1000);
        poll();
        ASSERT_EQ(form->PlayState, 1);
        ASSERT_EQ(form->CurrentTrack, 5);
        // Emptied last, because starting track 5 sends commands of its own and the tests compare
        // the whole log.
        cd.clearCommandLog();
    }
    // The command expected for track k: for k = 6 it runs from 2000 + 5 * 60000 = 302000 to
    // kDiscEnd.
    [[nodiscard]] QString playTrack(int k) const { return play(form->TrackStart(k), kDiscEnd); }
    void press(int key, Qt::KeyboardModifiers shift) { form->FormKeyDown(key, shift); }
};

TEST_F(Keys, EachKeyRunsItsCommandOnlyWithTheModifiersItsRowAllows)
{
    struct Case
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers shift;
        int plays; // the track that plays; 0 for none
        bool stops;
    };
    // On the keypad 0 counts as ten, and Ctrl adds ten unless Shift or Alt is held too: 3 with
    // Ctrl gives 13, with Ctrl+Shift it gives 3 again. Meta changes nothing in the rows that hold
    // it.
    const Case cases[] = {
        {"P pauses", Qt::Key_P, kNone, 0, true},
        {"Shift+P does nothing", Qt::Key_P, kShift, 0, false},
        {"Meta is not looked at", Qt::Key_P, kMeta, 0, true},
        {"Space stops", Qt::Key_Space, kNone, 0, true},
        {"Ctrl+Space stops", Qt::Key_Space, kCtrl, 0, true},
        {"Shift+Alt+Space stops", Qt::Key_Space, kShift | kAlt, 0, true},
        {". plays the next track", Qt::Key_Period, kNone, 6, false},
        {"Alt+. does nothing", Qt::Key_Period, kAlt, 0, false},
        {"the keypad's . is another key", Qt::Key_Period, kPad, 0, false},
        {", plays the previous track", Qt::Key_Comma, kNone, 4, false},
        {"Ctrl+, does nothing", Qt::Key_Comma, kCtrl, 0, false},
        {"keypad 3", Qt::Key_3, kPad, 3, false},
        {"Shift+keypad 3", Qt::Key_3, kPad | kShift, 3, false},
        {"Ctrl+Shift+keypad 3", Qt::Key_3, kPad | kCtrl | kShift, 3, false},
        {"Alt+keypad 3", Qt::Key_3, kPad | kAlt, 3, false},
        {"Ctrl+keypad 3", Qt::Key_3, kPad | kCtrl, 13, false},
        {"Ctrl+Meta+keypad 3", Qt::Key_3, kPad | kCtrl | kMeta, 13, false},
        {"keypad 0", Qt::Key_0, kPad, 10, false},
        {"Ctrl+keypad 0", Qt::Key_0, kPad | kCtrl, 20, false},
        {"Ctrl+Alt+keypad 0", Qt::Key_0, kPad | kCtrl | kAlt, 10, false},
        {"keypad 9", Qt::Key_9, kPad, 9, false},
        {"Ctrl+keypad 1", Qt::Key_1, kPad | kCtrl, 11, false},
        {"3 above the letters", Qt::Key_3, kNone, 0, false},
        {"Ctrl+3 above the letters", Qt::Key_3, kCtrl, 0, false},
        {"keypad 3 with Num Lock off", Qt::Key_PageDown, kPad, 0, false},
        {"keypad 0 with Num Lock off", Qt::Key_Insert, kPad, 0, false},
        {"an unlisted key", Qt::Key_Q, kNone, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from track 5 again: the case before may have stopped or moved the
        // player, and the rows for "." and "," expect its neighbours 6 and 4.
        playingTrack5();
        press(c.key, c.shift);
        QStringList expected;
        // Pausing with P and stopping with Space put the same command into the log.
        if (c.stops)
            expected.append(QStringLiteral("stop notify"));
        if (c.plays)
            expected.append(playTrack(c.plays));
        // The whole log is compared, so a key that should do nothing must leave it empty.
        EXPECT_EQ(cd.commandLog(), expected);
    }
}

TEST_F(Keys, InAProgramTheKeypadChoosesItsEntriesAndNothingPastThem)
{
    applyProgram({3, 1});
    mainThread.pump();
    cd.clearCommandLog();
    // Keypad 2 means the program's second entry, which is track 1, and not track 2 of the disc.
    press(Qt::Key_2, kPad);
    EXPECT_EQ(plays(), QStringList({entry(1)}));
    cd.clearCommandLog();
    // 3 and 11 (1 with Ctrl) lie past a program of two entries, so nothing plays although the disc
    // has both tracks.
    press(Qt::Key_3, kPad);
    press(Qt::Key_1, kPad | kCtrl);
    EXPECT_EQ(plays(), QStringList());
}

TEST_F(Keys, EEjectsWithoutAModifierOnly)
{
    playingTrack5();
    // The refused combinations come first, while an empty log can still prove that they did
    // nothing.
    press(Qt::Key_E, kCtrl);
    press(Qt::Key_E, kShift);
    EXPECT_EQ(cd.commandLog(), QStringList());
    press(Qt::Key_E, kNone);
    EXPECT_EQ(cd.commandLog(), QStringList({"door open"}));
}

TEST_F(Keys, AReleaseFromAKeyRestoresThePressedButtonFirst)
{
    const QRect play1 = form->Area("play1")->Rect;
    // Copies the button's pixels out of the window's image, so that its look can be compared
    // before and after.
    auto button = [&] {
        Bitmap part(play1.width(), play1.height());
        part.copyRect(0, 0, form->AllImg, play1);
        return part;
    };
    const Bitmap released = button();
    form->play1MouseDown(MouseButton::Left, 0, 0);
    // Without a visible difference here the last check would pass even if the key restored
    // nothing.
    ASSERT_NE(button(), released);
    press(Qt::Key_Period, kNone);
    EXPECT_EQ(button(), released);
}

TEST_F(Keys, EqualsAndMinusStepTheVolumeOncePerKeyDown)
{
    // The volume packs two 16-bit levels into one number; level() reads the upper one.
    aux.devices = {{{QStringLiteral("CD"), AuxTechnology::CdAudio}, 10000u << 16 | 10000u}};
    // Device numbers count from 1, so "1" is devices[0].
    form->VolumeDeviceId = QStringLiteral("1");
    auto level = [&] { return aux.devices[0].volume >> 16; };

    // A held key repeats its key-down: each one is a step of 500.
    for (int repeat = 0; repeat < 3; ++repeat)
        press(Qt::Key_Equal, kNone);
    // 10000 + 3 * 500 = 11500, and one step down gives 11000.
    EXPECT_EQ(level(), 11500u);
    press(Qt::Key_Minus, kNone);
    EXPECT_EQ(level(), 11000u);

    // "+" is Shift with the same key; the keypad's + and - are other keys.
    press(Qt::Key_Plus, kShift);
    press(Qt::Key_Equal, kShift);
    press(Qt::Key_Plus, kPad);
    press(Qt::Key_Minus, kPad);
    press(Qt::Key_Minus, kCtrl);
    EXPECT_EQ(level(), 11000u);
}

TEST_F(Keys, F1AndTheConfigKeysShowTheOptionsDialog)
{
    using Page = TQvOptionsForm::Page;
    // A page other than the first is shown beforehand, so that F1 can be seen to leave it alone.
    options->ShowPage(Page::Shortcuts);
    press(Qt::Key_F1, kShift | kCtrl);
    EXPECT_TRUE(options->Visible);
    EXPECT_EQ(options->ShownPage, Page::Shortcuts); // the page shown stays

    options->Hide();
    press(Qt::Key_V, kCtrl);
    EXPECT_TRUE(options->Visible);
    EXPECT_EQ(options->ShownPage, Page::Visual);
    EXPECT_EQ(options->p_visual.Place, TQvOptionsForm::kShownPlace);
    press(Qt::Key_C, kCtrl);
    EXPECT_EQ(options->ShownPage, Page::General);
    // With Shift added the key is refused: the General page stays where Ctrl+V would show Visual.
    press(Qt::Key_V, kCtrl | kShift);
    EXPECT_EQ(options->ShownPage, Page::General);

    // The menu entry shows it the same way.
    options->Hide();
    form->Configure2->Click();
    EXPECT_TRUE(options->Visible);
}

TEST_F(Keys, F10OpensTheMainMenuBesideTheDisplay)
{
    std::vector<QPoint> opened;
    // Records the position in place of opening a menu.
    form->PopupMainMenu = [&](QPoint at) { opened.push_back(at); };
    form->Left = 300;
    form->Top = 200;
    press(Qt::Key_F10, kNone);
    form->ToggleMiniPlayer();
    press(Qt::Key_F10, kAlt);
    // With Left at 300 the full window gives 300 + 87 + 2 = 389 and the mini player 300 + 2 = 302,
    // both at Top.
    EXPECT_EQ(opened, std::vector<QPoint>({{300 + 87 + 2, 200}, {300 + 2, 200}}));
}

TEST_F(Keys, TheCtrlKeysTheMenusShowRunTheirEntries)
{
    int closeRequests = 0;
    form->RequestClose = [&] { ++closeRequests; };
    // A single answer without a value: the folder dialog opened by Ctrl+S is cancelled.
    dialogs.fileAnswers = {std::nullopt};

    // Repeat1 starts checked, so the first press clears it and the second sets it again.
    press(Qt::Key_R, kCtrl);
    EXPECT_FALSE(form->Repeat1->Checked);
    press(Qt::Key_R, kCtrl);
    EXPECT_TRUE(form->Repeat1->Checked);

    press(Qt::Key_I, kCtrl);
    EXPECT_FALSE(form->showtrackinfos1->Checked);
    EXPECT_FALSE(form->ShowHint);

    press(Qt::Key_M, kCtrl);
    EXPECT_TRUE(form->MiniPlayer1->Checked);
    EXPECT_EQ(form->ClientWidth, 140);

    press(Qt::Key_P, kCtrl);
    EXPECT_TRUE(list->Visible);

    press(Qt::Key_S, kCtrl);
    EXPECT_EQ(dialogs.fileDialogs.size(), 1u); // the skin browser's folder dialog

    // With other modifiers they do nothing.
    press(Qt::Key_R, kCtrl | kShift);
    press(Qt::Key_M, kCtrl | kAlt);
    press(Qt::Key_X, kAlt);
    // Both entries were checked by the accepted presses above; a toggle that ran by mistake would
    // have cleared them.
    EXPECT_TRUE(form->Repeat1->Checked);
    EXPECT_TRUE(form->MiniPlayer1->Checked);
    EXPECT_EQ(closeRequests, 0);

    press(Qt::Key_X, kCtrl);
    EXPECT_EQ(closeRequests, 1);
}

TEST_F(Keys, KeysThatReachTheOptionsDialogActOnTheMainWindow)
{
    playingTrack5();
    // The dialog hands its keys on through this callback, which has to be set before it can be
    // called.
    ASSERT_TRUE(options->OnKeyDown);
    options->OnKeyDown(Qt::Key_Space, kNone);
    EXPECT_EQ(cd.commandLog(), QStringList({"stop notify"}));
}

} // namespace
} // namespace quavelin::test
