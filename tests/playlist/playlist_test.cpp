/*
 * Drives the playlist window's own handlers against a simulated disc and checks what they leave in
 * the two lists, the status panes, the main form's program state and the log of play commands. The
 * first fixture starts with a twelve-track disc already loaded, while the export fixture starts
 * nothing until a test hands it track lengths. A typical test fills the program list directly,
 * clears the command log, calls a handler and then compares track numbers parsed back out of the
 * list lines. Play notices and disc changes arrive through the main thread's queue, so a test has
 * to pump it before their effects can be checked. The table-driven tests reuse one fixture for
 * their cases, so each round has to rebuild the state it depends on.
 */
#include "discinfo/TrackLine.h"
#include "player/player_fixture.h"
#include "support/FileSizeLimit.h"
#include "support/SmallTmpfs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace quavelin::test {
namespace {

// Inserting and removing a disc must name the same drive, so the path is kept in one place.
const QString kDrive = QStringLiteral("/dev/sr0");

// The lines' track numbers, in list order.
std::vector<int> tracksOf(const ListBox &list)
{
    std::vector<int> tracks;
    for (const QString &line : list.Items)
        tracks.push_back(TrackNumberOf(line));
    return tracks;
}

// Returns zero-based line positions in ascending order, not track numbers as tracksOf does; a
// moved line therefore shows up here under its new position.
std::vector<int> selectedOf(const ListBox &list)
{
    std::vector<int> lines;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Selected(i))
            lines.push_back(i);
    return lines;
}

class Playlist : public DiscFixture
{
protected:
    // Twelve tracks of 200 s, 10 s, 20 s ... so that every total tells its lines apar
    void SetUp() override
    {
        // Lengths are in milliseconds. Track 1 lasts 200 s and track k lasts k times 10 s from
        // there on, so track 2 has 20 s and track 12 has 120 s. The whole disc is 200 + 770 = 970
        // s, the 16:10 expected in the panes.
        std::vector<int32_t> lengths;
        for (int k = 1; k <= 12; ++k)
            lengths.push_back(k == 1 ? 200000 : k * 10000);
        startWithDisc(lengths);
    }

    // The program list holds the lines of these tracks, as ">" would have put them there.
    void program(const std::vector<int> &tracks)
    {
        // Track numbers start at 1 and list positions at 0, hence the subtraction. It relies on
        // the track list standing in disc order, and a number outside the disc would index past
        // its end. The lines are taken as they read now, so a test that renames a track has to do
        // so before calling this.
        QStringList lines;
        for (int track : tracks)
            lines.append(list->SrcList.Items.at(track - 1));
        list->DstList.SetItems(lines);
    }
};

TEST_F(Playlist, TheArrowButtonsFillAndEmptyTheProgram)
{
    list->buton1Click();
    EXPECT_TRUE(list->DstList.Items.isEmpty()) << "\">\" with nothing selected adds nothing";

    // Position 4 is track 5.
    list->SrcList.SetItemIndex(4);
    list->buton1Click();
    EXPECT_EQ(tracksOf(list->DstList), std::vector<int>({5}));

    // The program is emptied first so that the two "add all" clicks alone account for its content.
    // They append without looking for duplicates, which gives 24 lines and 2 x 970 s = 1940 s, or
    // 32:20.
    list->buton4Click();
    list->buton2Click();
    list->buton2Click();
    std::vector<int> twice;
    for (int round = 0; round < 2; ++round)
        for (int k = 1; k <= 12; ++k)
            twice.push_back(k);
    EXPECT_EQ(tracksOf(list->DstList), twice);
    EXPECT_EQ(list->Panels2.Caption, "24 tracks at total time: 32:20");

    list->buton4Click();
    EXPECT_TRUE(list->DstList.Items.isEmpty());
    EXPECT_EQ(list->Panels2.Caption, "0 tracks at total time: 0:00");
}

TEST_F(Playlist, RemovingTakesEverySelectedLineOnceCtrlWasPressedInTheProgram)
{
    program({1, 2, 3, 4, 5});
    list->DstList.SetSelected(1, true);
    list->DstList.SetSelected(3, true);
    list->buton3Click();
    EXPECT_EQ(tracksOf(list->DstList), std::vector<int>({1, 2, 3, 5}))
        << "single selection: the last line chosen is the one selected";

    // The control key switches the program list to multiple selection, but not when Shift is held
    // as well. The refused press comes first, because the mode is not expected to go back once it
    // is on.
    list->DstListKeyDown(Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(list->DstList.MultiSelect) << "Ctrl with Shift is not Ctrl alone";
    list->DstListKeyDown(Qt::Key_Control, Qt::ControlModifier);
    ASSERT_TRUE(list->DstList.MultiSelect);
    list->DstList.SetSelected(0, true);
    list->DstList.SetSelected(3, true);
    list->buton3Click();
    EXPECT_EQ(tracksOf(list->DstList), std::vector<int>({2, 3}));
    EXPECT_EQ(list->Panels2.Caption, "2 tracks at total time: 0:50");

    list->DstListKeyDown(Qt::Key_A, {});
    EXPECT_TRUE(list->DstList.MultiSelect) << "multiple selection stays for good";
}

TEST_F(Playlist, TheStatusPanesCountTheListsAndAddTheirTimes)
{
    struct Case
    {
        const char *name;
        // Totals follow from the fixture's lengths: three times track 1 is 600 s or 10:00, and
        // tracks 2, 3 and 4 make 20 + 30 + 40 = 90 s or 1:30.
        std::vector<int> program;
        const char *right;
    };
    const Case cases[] = {
        {"an empty program", {}, "0 tracks at total time: 0:00"},
        {"a track listed twice counts twice", {1, 1, 1}, "3 tracks at total time: 10:00"},
        {"seconds keep two digits", {2, 3, 4}, "3 tracks at total time: 1:30"},
    };
    for (const Case &c : cases) {
        program(c.program);
        list->tot();
        EXPECT_EQ(list->Panels2.Caption, c.right) << c.name;
        // The left pane counts the track list, so it has to stay at the disc's 970 s whatever the
        // program holds.
        EXPECT_EQ(list->Panels1.Caption, "12 tracks at total time: 16:10") << c.name;
    }

    // The wording between the count and the time belongs to the main form and is picked up again
    // on activation, so a changed text shows without reloading the lists.
    form->TotalTimeText = QStringLiteral("Titel, Gesamtzeit:");
    list->FormActivate();
    EXPECT_EQ(list->Panels1.Caption, "12 Titel, Gesamtzeit: 16:10");
}

// A track may stand in the program more than once, so the clicked line has to be matched to one
// entry of the applied order. A line in the program list first tries the entry at its own
// position; if that holds another track, or the click came from the track list, the track is
// searched for.
TEST_F(Playlist, ADoubleClickPlaysTheLinesTrackAndFindsItsProgramEntry)
{
    struct Case
    {
        const char *name;
        bool inProgram; // the program list, else the track list
        std::vector<int> listed; // the program list at the click; Apply took 2, 5, 2, 7
        int line;
        // Differs from the expected index in each case but the one where the index must stay, so a
        // click that left the index untouched would be noticed.
        int indexBefore;
        int expectedIndex;
    };
    const std::vector<int> applied = {2, 5, 2, 7};
    const Case cases[] = {
        {"a twice-listed track's second occurrence", true, applied, 2, 1, 2},
        {"a twice-listed track's first occurrence", true, applied, 0, 1, 0},
        {"from the track list the last occurrence wins", false, applied, 1, 1, 2},
        {"from the track list a track not in the program keeps the index", false, applied, 2, 3, 3},
        {"a line that no longer matches its entry is searched for", true, {2, 5, 2, 5}, 3, 0, 1},
    };
    for (const Case &c : cases) {
        // The order is applied before the list is refilled, which lets the visible list differ
        // from the program in force. The index is set after that, and the log is cleared last so
        // that it holds nothing but the click's own play.
        applyProgram(TTrackList(applied.begin(), applied.end()));
        program(c.listed);
        form->ProgramIndex = uint16_t(c.indexBefore);
        cd.clearCommandLog();

        ListBox &source = c.inProgram ? list->DstList : list->SrcList;
        source.SetItemIndex(c.line);
        c.inProgram ? list->DstListDblClick() : list->SrcListDblClick();

        const int track = TrackNumberOf(source.Items.at(c.line));
        EXPECT_EQ(form->ProgramIndex, c.expectedIndex) << c.name;
        EXPECT_EQ(plays(), QStringList({entry(track)})) << c.name;
        // In program mode the play ends with the clicked track, not with the disc.
        EXPECT_EQ(form->ProgramEntryEnd, form->TrackStart(track) + form->TrackLength(track))
            << c.name;
        EXPECT_TRUE(list->ListPlayPending) << c.name;
        // Leaves program mode, so the next case begins by applying its program afresh.
        form->Deactivate1->Click();
    }
}

TEST_F(Playlist, ADoubleClickOutsideAProgramPlaysToTheDiscsEndAndItsNoticeDoesNotAdvance)
{
    // Position -1 means no line is selected; the click must then neither play nor leave a pending
    // flag behind.
    list->SrcList.SetItemIndex(-1);
    list->SrcListDblClick();
    EXPECT_TRUE(plays().isEmpty()) << "no selected line, no play";
    EXPECT_FALSE(list->ListPlayPending);

    list->SrcList.SetItemIndex(11);
    list->SrcListDblClick();
    EXPECT_EQ(plays(), QStringList({play(form->TrackStart(12), form->DiscEnd())}))
        << "the last track plays to its very end";

    // A program entry replaced by a double click: the replaced play's notice leaves the
    // program where the click put i
    program({3, 4});
    applyProgram({3, 4});
    list->DstList.SetItemIndex(1);
    list->DstListDblClick();
    mainThread.pump();
    EXPECT_EQ(form->ProgramIndex, 1);
    EXPECT_FALSE(list->ListPlayPending);
    // Track 4 lasts 40 s, so this runs exactly to its end. With the flag already used up, this
    // notice counts and the index wraps from the last of two entries to 0.
    run(40000);
    EXPECT_EQ(form->ProgramIndex, 0) << "the clicked entry's own end advances";
}

TEST_F(Playlist, ApplyHandsTheProgramOverAndAnEmptyOneLeavesTheModeAlone)
{
    playWholeDisc();
    program({3, 1});
    // Set by hand, so finding it cleared afterwards proves that applying the list resets it.
    list->ListPlayPending = true;
    cd.clearCommandLog();
    list->apply1Click();
    EXPECT_FALSE(list->ListPlayPending);
    EXPECT_EQ(form->ProgramOrder, TTrackList({3, 1}));
    EXPECT_TRUE(form->ProgramActive);
    EXPECT_FALSE(form->Activate2->Enabled);
    EXPECT_TRUE(form->Deactivate1->Enabled);
    EXPECT_EQ(plays(), QStringList({entry(3)}));

    // With the program list emptied, applying hands over an empty order but neither starts nor
    // stops program mode; the menu items stay as the first apply left them.
    list->buton4Click();
    list->apply1Click();
    EXPECT_TRUE(form->ProgramOrder.empty());
    EXPECT_TRUE(form->ProgramActive) << "the mode stays as it was";
    EXPECT_FALSE(form->Activate2->Enabled);
}

TEST_F(Playlist, TheMainMenusActivateTakesTheProgramFromTheList)
{
    program({6, 2});
    // A leftover order that differs from the list; if activating used it instead of reading the
    // list, the next check would see track 9.
    form->ProgramOrder = {9};
    form->Activate2->Click();
    EXPECT_EQ(form->ProgramOrder, TTrackList({6, 2}));
    EXPECT_TRUE(form->ProgramActive);
}

// The close box hands the current list to the main form in both modes, but starts playing only
// when program mode is on. "Exit" merely hides the window, so the order applied earlier stays in
// force and nothing is played.
TEST_F(Playlist, TheCloseBoxRestartsAProgramADoubleClickInterruptedButExitDoesNot)
{
    struct Case
    {
        const char *name;
        bool closeBox; // else "Exit" in the window's menu
        bool programOn;
        bool restarts;
    };
    const Case cases[] = {
        {"close box, program mode on", true, true, true},
        {"\"Exit\", program mode on", false, true, false},
        {"close box, program mode off", true, false, false},
    };
    for (const Case &c : cases) {
        // Something has to be playing in the case without a program too, so that the double click
        // interrupts a running play there as well.
        playWholeDisc();
        program({4, 6, 8});
        if (c.programOn)
            applyProgram({4, 6, 8});
        list->Show();
        list->DstList.SetItemIndex(2);
        list->DstListDblClick();
        // The list is changed after the double click so that the outcomes can be told apart: a
        // restart plays track 5, the first line of the new list, whereas the applied order would
        // start with track 4. Clearing the log then drops the click's own play.
        program({5, 6});
        cd.clearCommandLog();

        c.closeBox ? list->FormClose() : list->Close1->Click();
        EXPECT_EQ(plays(), c.restarts ? QStringList({entry(5)}) : QStringList()) << c.name;
        EXPECT_EQ(form->ProgramOrder, c.closeBox ? TTrackList({5, 6}) : TTrackList({4, 6, 8}))
            << c.name;
        EXPECT_TRUE(list->ListPlayPending) << c.name << ": closing does not clear it";
        if (!c.closeBox)
            EXPECT_FALSE(list->Visible) << c.name;
        // The pending flag outlives the close, so the mode is ended and queued notices are
        // delivered here before the next case starts its own play.
        form->Deactivate1->Click();
        mainThread.pump();
    }
}

TEST_F(Playlist, SortingOrdersByTrackNumberWithTwoDigitTracksLast)
{
    // Compared as text, 10 and 12 would come before 3; the repeated 3 shows that duplicates are
    // kept.
    program({12, 3, 10, 1, 3});
    list->Reloadlist1->Click();
    EXPECT_EQ(tracksOf(list->DstList), std::vector<int>({1, 3, 3, 10, 12}));
    // Position 1 is track 2. It lands behind track 12, since sorting is a single command and not a
    // standing order of the list.
    list->SrcList.SetItemIndex(1);
    list->buton1Click();
    EXPECT_EQ(tracksOf(list->DstList).back(), 2) << "later additions go to the end";
}

TEST_F(Playlist, ShufflingDrawsFromOneSeedPerCommand)
{
    const std::vector<int> ordered = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The list is put back in order before each shuffle because the command rearranges whatever
    // stands there; only then does the same clock value have to give the same result.
    auto shuffled = [&](int64_t now) {
        program(ordered);
        clock.now = now;
        list->RandomizetPlist1->Click();
        return tracksOf(list->DstList);
    };
    const std::vector<int> first = shuffled(1'700'000'000'000);
    EXPECT_EQ(shuffled(1'700'000'000'000), first) << "one seed, one order";
    EXPECT_NE(shuffled(1'700'000'000'001), first) << "a millisecond later, another order";
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, ordered) << "every line once";

    // Every draw equal, as with a generator seeded before each draw, gives one of eleven
    // rotations; drawing from one generator must not.
    bool rotation = false;
    // Shift 0 is the ordered list itself, so a shuffle that changed nothing fails here too.
    for (int shift = 0; shift < 12; ++shift) {
        std::vector<int> rotated = ordered;
        std::rotate(rotated.begin(), rotated.begin() + shift, rotated.end());
        rotation = rotation || rotated == first;
    }
    EXPECT_FALSE(rotation);

    // One line leaves nothing to exchange; the command must still cope and keep it.
    program({7});
    list->RandomizetPlist1Click();
    EXPECT_EQ(tracksOf(list->DstList), std::vector<int>({7}));
}

// The drag compares the pointer with an anchor, moves the selected lines by one when the distance
// reaches half an item, and then sets the anchor to the pointer. A move blocked at an end leaves
// the anchor where it was.
TEST_F(Playlist, DraggingMovesTheSelectedBlockOneLinePerHalfItemAndStopsAtTheEnds)
{
    struct Case
    {
        const char *name;
        std::vector<int> selected; // lines of the program 1 .. 5
        std::vector<int> moves; // pointer y after the press at 100
        std::vector<int> expected;
        int anchor;
    };
    const Case cases[] = {
        {"5 pixels are not enough", {2}, {95, 105}, {1, 2, 3, 4, 5}, 100},
        {"6 pixels up move one line", {2}, {94}, {1, 3, 2, 4, 5}, 94},
        {"every 6 pixels one more line", {1}, {106, 112, 118}, {1, 3, 4, 5, 2}, 118},
        {"the first line does not go up", {0}, {94, 88}, {1, 2, 3, 4, 5}, 100},
        {"the last line does not go down", {4}, {106}, {1, 2, 3, 4, 5}, 100},
        {"a block stops at the top as a whole", {1, 2}, {94, 88, 82}, {2, 3, 1, 4, 5}, 94},
        {"a block moves down", {0, 2}, {106}, {2, 1, 4, 3, 5}, 106},
    };
    for (const Case &c : cases) {
        program({1, 2, 3, 4, 5});
        list->DstList.SetMultiSelect(true);
        list->DstList.SetItemIndex(-1);
        for (int line : c.selected)
            list->DstList.SetSelected(line, true);
        // Half of 13 in whole pixels is 6, and the pointer positions in the table hold for that
        // height alone.
        ASSERT_EQ(list->DstList.ItemHeight, 13);

        list->dstListMouseDown(MouseButton::Left, 20, 100);
        for (int y : c.moves)
            list->dstListMouseMove(20, y);
        EXPECT_EQ(tracksOf(list->DstList), c.expected) << c.name;
        EXPECT_EQ(list->DragAnchorY, c.anchor) << c.name;
        list->DstListMouseUp(MouseButton::Left, 20, 200);
        // Taken after the release at 200, so the comparison covers only the move that follows.
        // That move ends 100 pixels from the press, far enough to shift lines if the drag were
        // still on.
        const std::vector<int> after = tracksOf(list->DstList);
        list->dstListMouseMove(20, 0);
        EXPECT_EQ(tracksOf(list->DstList), after) << c.name << ": moves after the release";
        list->DstList.SetMultiSelect(false);
    }
}

TEST_F(Playlist, ADraggedLineKeepsItsSelectionInSingleSelection)
{
    program({1, 2, 3});
    list->DstList.SetItemIndex(0);
    list->dstListMouseDown(MouseButton::Left, 5, 50);
    list->dstListMouseMove(5, 56);
    list->dstListMouseMove(5, 62);
    EXPECT_EQ(tracksOf(list->DstList), std::vector<int>({2, 3, 1}));
    EXPECT_EQ(selectedOf(list->DstList), std::vector<int>({2}));
}

TEST_F(Playlist, OnlyCtrlAloneWithItsLetterActsAndTheMenusLabelsAreTrue)
{
    struct Case
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers shift;
        std::vector<int> expected;
        bool visible;
    };
    // The unsorted order 12, 3, 1 shows whether a key acted, as sorting is the only command here
    // that changes it. The keypad modifier is disregarded, while Shift next to Ctrl blocks the
    // command.
    const Case cases[] = {
        {"Ctrl+O sorts", Qt::Key_O, Qt::ControlModifier, {1, 3, 12}, true},
        {"Ctrl+S, shown in the menu, sorts", Qt::Key_S, Qt::ControlModifier, {1, 3, 12}, true},
        {"keypad keys count as Ctrl alone",
         Qt::Key_S,
         Qt::ControlModifier | Qt::KeypadModifier,
         {1, 3, 12},
         true},
        {"Ctrl+Shift+S does nothing",
         Qt::Key_S,
         Qt::ControlModifier | Qt::ShiftModifier,
         {12, 3, 1},
         true},
        {"S alone does nothing", Qt::Key_S, {}, {12, 3, 1}, true},
        {"Ctrl+Q, shown for \"Exit\", hides the window",
         Qt::Key_Q,
         Qt::ControlModifier,
         {12, 3, 1},
         false},
    };
    for (const Case &c : cases) {
        program({12, 3, 1});
        list->Show();
        list->FormKeyDown(c.key, c.shift);
        EXPECT_EQ(tracksOf(list->DstList), c.expected) << c.name;
        EXPECT_EQ(list->Visible, c.visible) << c.name;
    }
    // The menu texts are checked next to the keys above, so a label cannot drift away from the key
    // that really works.
    EXPECT_EQ(list->Reloadlist1->ShortCut, "Ctrl+S");
    EXPECT_EQ(list->Close1->ShortCut, "Ctrl+Q");
}

TEST_F(Playlist, TheLetterCaseCommandsFollowTheirRules)
{
    struct Case
    {
        const char *name;
        void (TQvListForm::*command)();
        int track;
        QString name_, expectedName;
        QString artist, expectedArtist;
    };
    const Case cases[] = {
        {"Title Case of a name", &TQvListForm::Titlecase1Click, 3, "the long (and winding) road",
         "The Long (And Winding) Road", "mcCARTNEY and wings", "McCARTNEY And Wings"},
        {"Title Case after track 10's single space", &TQvListForm::Titlecase1Click, 10, "MY SONG",
         "My Song", "abba a", "Abba a"},
        {"UPPER CASE leaves other letters", &TQvListForm::Uppercase2Click, 4, "caf\u00e9 ol\u00e9",
         "CAF\u00e9 OL\u00e9", "the b-52's", "THE B-52'S"},
        {"lower case", &TQvListForm::lowercase1Click, 11, "LOUD (Live)", "loud (live)",
         "AC/DC \u00c9", "ac/dc \u00c9"},
    };
    for (const Case &c : cases) {
        const int length = form->TrackLength(c.track);
        const QString line = FormatTrackLine(c.track, c.name_, length);
        // The renamed line must be in the track list before the program is built from it, so that
        // both lists begin with the same text. Track 1 follows as a second program line to show
        // that unnamed lines come through unchanged.
        list->SrcList.SetItem(c.track - 1, line);
        program({c.track, 1});
        list->ed1.SetText(c.artist);
        list->ed2.SetText(c.artist);
        // These two boxes are outside the reach of the case commands; their texts are compared
        // again after the command.
        list->ed4.SetText(QStringLiteral("keep me"));
        list->ed3.SetText(QStringLiteral("typed"));

        (list.get()->*c.command)();
        const QString expected = FormatTrackLine(c.track, c.expectedName, length);
        EXPECT_EQ(list->SrcList.Items.at(c.track - 1), expected) << c.name;
        EXPECT_EQ(list->DstList.Items.at(0), expected) << c.name;
        EXPECT_EQ(list->DstList.Items.at(1), list->SrcList.Items.at(0)) << c.name;
        EXPECT_EQ(list->ed1.Text, c.expectedArtist) << c.name;
        EXPECT_EQ(list->ed2.Text, c.expectedArtist) << c.name;
        EXPECT_EQ(list->ed4.Text, "keep me") << c.name;
        EXPECT_EQ(list->ed3.Text, "typed") << c.name;
    }
}

TEST_F(Playlist, TheNameEditorsKeysCommitCancelAndStepAroundBothEnds)
{
    struct Case
    {
        const char *name;
        int row;
        int key;
        int expectedRow;
        const char *committedName; // null: nothing committed
    };
    const Case cases[] = {
        {"Enter on the last track commits and shows the first", 11, Qt::Key_Return, 0, "new"},
        {"keypad Enter commits", 3, Qt::Key_Enter, 4, "new"},
        {"Up on the first track shows the last", 0, Qt::Key_Up, 11, nullptr},
        {"Down on the last track shows the first", 11, Qt::Key_Down, 0, nullptr},
        {"Down steps on", 4, Qt::Key_Down, 5, nullptr},
        {"Escape drops what was typed", 6, Qt::Key_Escape, 6, nullptr},
    };
    for (const Case &c : cases) {
        // Reads the disc's lines again, so a name committed in the previous case is gone. The
        // first and last tracks are then named, which makes stepping around an end show a text
        // that can be recognized.
        form->LoadDiscInfo();
        list->SrcList.SetItem(0, FormatTrackLine(1, "First", form->TrackLength(1)));
        list->SrcList.SetItem(11, FormatTrackLine(12, "Last", form->TrackLength(12)));
        program({c.row + 1, 2, c.row + 1});
        list->EditRow = int16_t(c.row);
        // Fills the editor from the row just set. The typed text has to come after it, or it would
        // be overwritten.
        list->pedit();
        list->ed3.Text = QStringLiteral("new");

        list->ed3KeyDown(c.key, {});
        EXPECT_EQ(list->EditRow, c.expectedRow) << c.name;
        EXPECT_EQ(list->tb1.ItemIndex, c.expectedRow) << c.name;
        // For Escape the row does not change, so this checks that the old name is back in place of
        // the typed one.
        EXPECT_EQ(list->ed3.Text, TrackNameOf(list->SrcList.Items.at(c.expectedRow))) << c.name;
        const QString line = list->SrcList.Items.at(c.row);
        if (c.committedName) {
            EXPECT_EQ(TrackNameOf(line), c.committedName) << c.name;
            EXPECT_EQ(list->DstList.Items.at(0), line) << c.name;
            EXPECT_EQ(list->DstList.Items.at(2), line) << c.name;
        } else {
            EXPECT_NE(TrackNameOf(line), "new") << c.name;
        }
    }
}

TEST_F(Playlist, TheCommentAndYearEditsCommitTheNameTooAndAnEmptyNameStaysEmpty)
{
    list->EditRow = 1;
    list->ed3.Text = QString();
    list->ed3KeyDown(Qt::Key_Return, {});
    // Two spaces follow the dash: one before the empty name and one after it. The line still gains
    // its dash and length, which an untouched "CD Track 2" lacks.
    EXPECT_EQ(list->SrcList.Items.at(1), "CD Track 2  -  [0:20]");
    EXPECT_EQ(list->EditRow, 2);

    list->ed3.Text = QStringLiteral("from the year box");
    // Enter above moved the editor on to row 2, so this name goes to track 3.
    list->ed3KeyDown(Qt::Key_Enter, {}); // tb3 and ed4 share the handler
    EXPECT_EQ(list->SrcList.Items.at(2), "CD Track 3  - from the year box [0:30]");
}

TEST_F(Playlist, ChoosingATrackDropsATypedNameAndAnEmptyListIgnoresTheEditors)
{
    list->ed3.Text = QStringLiteral("typed, not committed");
    list->tb1.SetItemIndex(5);
    list->tb1Change();
    EXPECT_EQ(list->EditRow, 5);
    EXPECT_EQ(list->ed3.Text, "");
    // Still the bare form without dash or length, which shows that choosing another track did not
    // commit the typed name to the row being left.
    EXPECT_EQ(list->SrcList.Items.at(0), "CD Track 1");

    // The removal is noticed through the queue and the poll that follows. The count is asserted
    // before going on, because the keys below are meant to meet a list without rows.
    cd.removeDisc(kDrive);
    mainThread.pump();
    poll();
    ASSERT_EQ(list->SrcList.Count(), 0);
    list->ed3.Text = QStringLiteral("x");
    for (int key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Up, Qt::Key_Escape})
        list->ed3KeyDown(key, {});
    list->tb1Change();
    // With no rows there is nothing to step to or reload from, so row and text stay, even after
    // Escape.
    EXPECT_EQ(list->EditRow, 5);
    EXPECT_EQ(list->ed3.Text, "x");
}

TEST_F(Playlist, ReloadingReadsTheDiscAgainAndWithoutADiscLeavesTheListsEmpty)
{
    // Changed in the list alone and never saved, so a real reading of the disc has to bring the
    // unnamed line back. The program is emptied along with it.
    list->SrcList.SetItem(0, FormatTrackLine(1, "not saved", form->TrackLength(1)));
    program({4});
    list->FormKeyDown(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(list->SrcList.Items.at(0), "CD Track 1");
    EXPECT_TRUE(list->DstList.Items.isEmpty());
    EXPECT_EQ(list->Panels2.Caption, "0 tracks at total time: 0:00");

    cd.removeDisc(kDrive);
    mainThread.pump();
    poll();
    list->ReloadList2->Click();
    // A missing disc is an ordinary state for reloading: empty lists and zero totals, with no
    // error dialog.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_TRUE(list->SrcList.Items.isEmpty());
    EXPECT_EQ(list->Panels1.Caption, "0 tracks at total time: 0:00");
}

TEST_F(Playlist, TheStoredSizeComesAtTheFirstActivationAndNeverBelowTheMinimum)
{
    // The width is below the minimum of 550 and the height above its minimum of 345, so one is
    // raised and the other kept, which shows that each is limited on its own.
    form->PlaylistWidth = 300;
    form->PlaylistHeight = 700;
    int sizeChanges = 0;
    list->SizeChanged = [&] { ++sizeChanges; };
    list->FormActivate();
    EXPECT_EQ(QSize(list->Width, list->Height), QSize(550, 700));
    EXPECT_EQ(sizeChanges, 1);
    // The second activation must not bring back the stored 550 by 700, or a size chosen by the
    // user would be lost whenever the window is activated again.
    list->FormResize(640, 400);
    list->FormActivate();
    EXPECT_EQ(QSize(list->Width, list->Height), QSize(640, 400)) << "once only";
    list->FormResize(100, 100);
    EXPECT_EQ(QSize(list->Width, list->Height), QSize(550, 345));
}

TEST_F(Playlist, TheLayoutFollowsTheClientSize)
{
    list->FormResize(651, 400); // odd: the lists' width and the middle are rounded
    // Whole-number division: 601 / 2 gives 300. The lists' height is 400 - 160 = 240, and the rows
    // below them are placed from that 240.
    const int listWidth = (651 - 50) / 2;
    EXPECT_EQ(list->SrcList.Bounds.width(), listWidth);
    EXPECT_EQ(list->DstList.Bounds.width(), listWidth);
    EXPECT_EQ(list->DstList.Bounds.height(), 400 - 160);
    EXPECT_EQ(list->DstList.Bounds.left(), listWidth + 45);
    EXPECT_EQ(list->DstLabel.Bounds.left(), listWidth + 46);
    EXPECT_EQ(list->buton3.Bounds.left(), listWidth + 10);
    EXPECT_EQ(list->Label3.Bounds.left(), 326) << "651 / 2 rounds to the even 326";
    EXPECT_EQ(list->Label2.Bounds.top(), 240 + 70);
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the outer edge
    // before comparing gaps.
    EXPECT_EQ(list->ed1.Bounds.right() + 1, list->Label3.Bounds.left() - 5);
    EXPECT_EQ(list->ed2.Bounds.right() + 1, 651 - 5);
    EXPECT_EQ(list->tb1.Bounds.top(), 240 + 90);
    EXPECT_EQ(list->ed3.Bounds.top(), 240 + 95);
    EXPECT_EQ(list->ed3.Bounds.left(), list->tb1.Bounds.right() + 1 + 5);
    EXPECT_EQ(list->tb3.Bounds.right() + 1, 651 - 5);
    EXPECT_EQ(list->Label6.Bounds.right() + 1, list->tb3.Bounds.left() - 5);
    EXPECT_EQ(list->ed4.Bounds.right() + 1, list->Label5.Bounds.left() - 5);
    EXPECT_EQ(list->tb2.Bounds.top(), 240 + 115);
    // The left pane takes the half rounded down and the right one the remainder, so 325 + 326 fill
    // the 651 pixels without a gap.
    EXPECT_EQ(list->Panels1.Bounds.width(), 325);
    EXPECT_EQ(list->Panels2.Bounds.width(), 326);
}

// The export, written for real into a folder of the test's own.
class Export : public Playlist
{
protected:
    // Replaces the inherited setup without calling it, so no twelve-track disc is inserted. The
    // window may be used only after startWith has run.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        path = m_dir.filePath(QStringLiteral("infos.txt"));
        cd.addDrive(kDrive);
    }
    void startWith(const std::vector<int32_t> &lengths)
    {
        // The disc's number 123456789 appears in the exported record as eight hexadecimal digits,
        // 075BCD15.
        cd.insertDisc(kDrive, sim::SimDisc::fromLengths(lengths, QStringLiteral("123456789")));
        mainThread.pump();
        start();
        muteThreadedTimers();
        form->FormActivate();
        poll();
        list->FormActivate();
    }
    [[nodiscard]] QByteArray written() const
    {
        // A missing file gives a marker text, so it cannot be mistaken for a file that was written
        // empty.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }
    void exportTo(const QString &where)
    {
        // Supplies the answer for one save dialog. Clicking the menu item without an answer queued
        // counts as Cancel, which the cancelling test relies on.
        dialogs.fileAnswers = {where};
        list->Exportinfos1->Click();
    }

    QTemporaryDir m_dir;
    QString path;
};

TEST_F(Export, TheRecordIsWrittenAsTextWithTheLabelsOfTheWindow)
{
    struct Case
    {
        const char *name;
        // Kept as a function and run just before the export, since each case needs its own disc in
        // the drive at that moment.
        std::function<void()> arrange;
        QByteArray bytes;
    };
    // The expected bytes fix the format: UTF-8 text, CR LF line ends, and one dash after each
    // track number, which an unnamed track gets as well. In the first case 245 s + 206 s = 451 s,
    // hence 7:31.
    const Case cases[] = {
        {"two tracks, the first named",
         [this] {
             startWith({245000, 206000});
             list->ed1.SetText("Ab\u00e7 Band");
             list->tb2.SetItemIndex(list->tb2.Items.indexOf("Rock"));
             list->SrcList.SetItem(0, FormatTrackLine(1, "Intro", 245000));
         },
         "ID: 075BCD15\r\nArtist: Ab\xc3\xa7 Band\r\nTitle: unknown title\r\nComment: \r\n"
         "Genre: Rock\r\nYr: 1999\r\nTrack: 1 - Intro [4:05]\r\nTrack: 2 -\r\n"
         "2 tracks at total time: 7:31\r\n"},
        {"tracks 9 and 10 named, one dash each; an empty name keeps its two spaces",
         [this] {
             startWith(std::vector<int32_t>(10, 60000));
             // An empty name is not the same as no name: track 8 is exported with its length and
             // both spaces, while tracks 1 to 7 end at the dash.
             list->SrcList.SetItem(7, FormatTrackLine(8, "", 60000));
             list->SrcList.SetItem(8, FormatTrackLine(9, "Nine", 60000));
             list->SrcList.SetItem(9, FormatTrackLine(10, "Ten", 60000));
             list->tb2.SetItemIndex(-1);
         },
         "ID: 075BCD15\r\nArtist: unknown artist\r\nTitle: unknown title\r\nComment: \r\n"
         "Genre: \r\nYr: 1999\r\nTrack: 1 -\r\nTrack: 2 -\r\nTrack: 3 -\r\nTrack: 4 -\r\n"
         "Track: 5 -\r\nTrack: 6 -\r\nTrack: 7 -\r\nTrack: 8 -  [1:00]\r\n"
         "Track: 9 - Nine [1:00]\r\nTrack: 10 - Ten [1:00]\r\n"
         "10 tracks at total time: 10:00\r\n"},
        {"labels another wording gave",
         [this] {
             startWith({61000});
             // The record takes its wording from the window's labels, and Label1 serves as the
             // prefix of each track line.
             for (auto [label, caption] : {std::pair {&list->Label1, "Titel:"},
                                           {&list->Label2, "Interpret:"},
                                           {&list->Label6, "Jahr:"}})
                 label->SetCaption(QString::fromUtf8(caption));
         },
         "ID: 075BCD15\r\nInterpret: unknown artist\r\nTitle: unknown title\r\nComment: \r\n"
         "Genre: \r\nJahr: 1999\r\nTitel: 1 -\r\n1 tracks at total time: 1:01\r\n"},
        {"no disc: the header, no track, the pane as it stands",
         [this] {
             startWith({61000, 62000});
             // The disc goes after the window was filled and without a reload, so the pane still
             // holds 61 + 62 = 123 s, or 2:03, and the export copies that text instead of adding
             // up the empty list.
             cd.removeDisc(kDrive);
             mainThread.pump();
             poll();
         },
         "ID: 075BCD15\r\nArtist: \r\nTitle: \r\nComment: \r\nGenre: A Cappela\r\n"
         "Yr: 2000\r\n2 tracks at total time: 2:03\r\n"},
    };
    for (const Case &c : cases) {
        // The last case expects the default labels again after the one before it changed them, so
        // each start has to yield a window in its initial state.
        c.arrange();
        exportTo(path);
        EXPECT_EQ(written(), c.bytes) << c.name;
        EXPECT_TRUE(dialogs.errors.isEmpty()) << c.name;
    }
    const FileDialogOptions &asked = dialogs.fileDialogs.back();
    EXPECT_EQ(asked.title, "Export CD Infos...");
    EXPECT_EQ(asked.filter, "Text File *.txt|*.txt");
}

TEST_F(Export, CancellingWritesNothingAndAFailedWriteKeepsTheOldFile)
{
    startWith({61000, 62000});
    list->Exportinfos1->Click(); // the dialog answers Cancel
    EXPECT_FALSE(QFile::exists(path));

    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    const QByteArray before(4096, 'o');
    old.write(before);
    old.close();
    // Two names of 2000 characters push the record past the 2048-byte limit set below; with short
    // names the export would fit and succeed.
    for (int k = 0; k < 2; ++k)
        list->SrcList.SetItem(k, FormatTrackLine(k + 1, QString(2000, u'x'), 61000));
    {
        // The limit ends with this block, so the later export into a missing folder fails for its
        // own reason and not because of the size.
        FileSizeLimit limit(2048);
        ASSERT_TRUE(limit.ok());
        exportTo(path);
    }
    EXPECT_EQ(written(), before);
    EXPECT_EQ(dialogs.errors, QStringList({"Cannot create file " + path}));
    // Hidden files are listed as well, since a leftover temporary file might carry a leading dot.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"infos.txt"}))
        << "no temporary file left behind";

    // Emptied so that the count of one belongs to the missing folder alone.
    dialogs.errors.clear();
    exportTo(m_dir.filePath(QStringLiteral("no/such/folder/infos.txt")));
    EXPECT_EQ(dialogs.errors.size(), 1);
}

TEST_F(Export, AnExportOnAFullDiskKeepsTheOldFile)
{
    SmallTmpfs disk;
    // Mounting a file system may not be possible where the tests run, so the case is skipped with
    // the reason instead of failing.
    if (!disk.mounted())
        GTEST_SKIP() << qPrintable(disk.reason());
    startWith({61000, 62000});
    const QString onDisk = disk.filePath(QStringLiteral("infos.txt"));
    {
        // The block closes the file, and with that flushes it, before the disk is filled;
        // otherwise the old content might not reach the disk at all.
        QFile old(onDisk);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old infos\r\n");
    }
    ASSERT_TRUE(disk.fill());
    exportTo(onDisk);
    QFile file(onDisk);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old infos\r\n");
    EXPECT_EQ(dialogs.errors, QStringList({"Cannot create file " + onDisk}));
}

} // namespace
} // namespace quavelin::test
