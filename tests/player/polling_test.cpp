#include "player_fixture.h"

namespace quavelin::test {
namespace {

// Tracks at 2000, 182000 and 422000; the disc ends at 622000.
class Polling : public DiscFixture
{
protected:
    void SetUp() override { startWithDisc({180000, 240000, 200000}); }

    // The poll of a stopped player at `position`, the point where the next play starts.
    void pollAt(int32_t position)
    {
        form->PlayParams.dwFrom = position;
        poll();
    }
};

TEST_F(Polling, ReadingADiscSetsTheWholeDiscAsThePlayRangeWithoutPlaying)
{
    EXPECT_EQ(form->sg1.RowCount(), 4);
    EXPECT_EQ(form->PlayParams.dwFrom, 2000);
    EXPECT_EQ(form->PlayParams.dwTo, 622000);
    EXPECT_EQ(form->PlayState, 2);
    EXPECT_TRUE(plays().isEmpty());
}

TEST_F(Polling, TheCurrentTrackIsTheLastOneThatHoldsThePosition)
{
    struct Case
    {
        const char *name;
        int32_t position;
        uint8_t before;
        uint8_t track;
    };
    const Case cases[] = {
        {"inside track 2", 200000, 1, 2},
        {"a boundary belongs to the later track", 182000, 1, 2},
        {"one before the boundary", 181999, 3, 1},
        {"the lead-in keeps the track", 1000, 3, 3},
        {"the very end is the last track", 622000, 1, 3},
        {"past the end keeps the track", 700000, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->CurrentTrack = c.before;
        pollAt(c.position);
        EXPECT_EQ(form->Position, c.position);
        EXPECT_EQ(form->CurrentTrack, c.track);
    }
}

TEST_F(Polling, WhilePlayingThePositionComesFromTheDevice)
{
    form->PlayParams.dwFrom = 182000;
    form->PlayRange();
    run(5500);
    poll();
    EXPECT_EQ(form->Position, 187500);
    EXPECT_EQ(form->CurrentTrack, 2);
    EXPECT_EQ(desktop.applicationTitle, "Track:2 [00:05]");
    // The thumb: 104 / 240000 x 5500 = 2.38, so 3.
    EXPECT_EQ(form->TrackBarPos, 3);
}

TEST_F(Polling, TheThumbFollowsThePositionWithinTheTrack)
{
    struct Case
    {
        int32_t intoTrack;
        int pos;
    };
    const Case cases[] = {{0, 2}, {1000, 2}, {120000, 53}, {239999, 104}, {240000, 2}};
    form->PlayParams.dwFrom = 182000;
    form->PlayRange();
    int32_t played = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.intoTrack);
        run(c.intoTrack - played);
        played = c.intoTrack;
        poll();
        EXPECT_EQ(form->TrackBarPos, c.pos);
    }
    // Stopped or dragged, the thumb stays where it is.
    form->SetTrackBarDragging(true);
    run(120000);
    poll();
    EXPECT_EQ(form->TrackBarPos, 2);
}

TEST_F(Polling, TheInfoLineShowsTheTrackTheVolumeOrAPreset)
{
    struct Case
    {
        const char *name;
        uint8_t infoMode;
        QString trackLine; // line 3 of the playlist window's track list
        bool infobarOn;
        QString text;
    };
    const Case cases[] = {
        {"unnamed track", 0, "CD Track 3", true, "Track:3 [03:20]"},
        {"named, one digit", 0, "CD Track 3  - Intro [4:05]", true, "3.Intro [4:05]"},
        {"named, two digits", 0, "CDTrack 12 - Outro [1:01]", true, "3.Outro [1:01]"},
        {"a name with a bracket", 0, "CD Track 3  - [Live] at Home [3:20]", true,
         "3.[Live] at Home [3:20]"},
        {"cut without the scrolling bar", 0, "CD Track 3  - A Longer Name [3:20]", false,
         "3.A Longer N.."},
        {"twelve characters stay whole", 0, "CD Track 3  - Twelve Chars", false, "3.Twelve Chars"},
        {"volume", 21, "CD Track 3", true, "Volume: 75 %"},
        {"preset 3", 42, "CD Track 3", true, "(3)01:23.456-01:30.000"},
        {"an empty preset", 40, "CD Track 3", true, "(1)00:00.0-00:00.0"},
        {"another mode leaves the text", 5, "CD Track 3", true, "before"},
        {"between the modes too", 30, "CD Track 3", true, "before"},
    };
    aux.devices = {{{QStringLiteral("CD"), AuxTechnology::CdAudio}, 49152u << 16}};
    form->VolumeDeviceId = QStringLiteral("1");
    form->prest.SetCell(0, 2, QStringLiteral("83456"));
    form->prest.SetCell(1, 2, QStringLiteral("90000"));
    list->SrcList.Items = {"CD Track 1", "CD Track 2", "CD Track 3"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list->SrcList.Items[2] = c.trackLine;
        form->InfobarOn = c.infobarOn;
        form->InfoMode = c.infoMode;
        form->SetInfoText(QStringLiteral("before"));
        pollAt(500000);
        EXPECT_EQ(form->InfoText, c.text);
    }
}

TEST_F(Polling, WithoutInfosEveryTickReturnsToTheTrackLine)
{
    form->showtrackinfos1->Checked = false;
    form->InfoMode = 21;
    pollAt(2000);
    EXPECT_EQ(form->InfoMode, 0);
    EXPECT_EQ(form->InfoText, "Track:1 [03:00]");
}

TEST_F(Polling, TheTaskbarTitleShowsTheTimeIntoTheTrack)
{
    pollAt(182000 + 75999);
    EXPECT_EQ(desktop.applicationTitle, "Track:2 [01:15]");
    list->Label1.Caption = QStringLiteral("Piste:");
    pollAt(2000);
    EXPECT_EQ(desktop.applicationTitle, "Piste:1 [00:00]");
}

TEST_F(Polling, ADiscThatGoesResetsThePlayerOnceAndTheNextOneIsRead)
{
    applyProgram({2, 1});
    ASSERT_TRUE(form->ProgramActive);
    list->SrcList.Items = {"CD Track 1", "CD Track 2", "CD Track 3"};
    list->DstList.Items = {"CD Track 2", "CD Track 1"};
    list->ed1.SetText(QStringLiteral("Artist"));
    list->tb3.SetText(QStringLiteral("1999"));
    form->CurrentTrack = 3;
    form->SetTrackBarPos(50);

    cd.removeDisc(kDrive);
    mainThread.pump();
    ASSERT_EQ(form->PlayState, 0);
    poll();
    EXPECT_EQ(form->InfoText, form->NoDiscText);
    EXPECT_EQ(desktop.applicationTitle, "Quavelin");
    EXPECT_EQ(form->sg1.RowCount(), 1);
    EXPECT_TRUE(form->DiscUnread);
    EXPECT_FALSE(form->ProgramActive);
    EXPECT_TRUE(form->Activate2->Enabled);
    EXPECT_EQ(form->CurrentTrack, 1);
    EXPECT_EQ(form->TrackBarPos, 0);
    EXPECT_TRUE(list->SrcList.Items.isEmpty());
    EXPECT_TRUE(list->DstList.Items.isEmpty());
    EXPECT_EQ(list->ed1.Text, QString());
    EXPECT_EQ(list->tb3.Text, "2000");

    // Once per departure: the next tick changes nothing.
    form->SetInfoText(QStringLiteral("other"));
    poll();
    EXPECT_EQ(form->InfoText, "other");

    cd.insertDisc(kDrive, sim::SimDisc::fromLengths({50000, 60000}));
    mainThread.pump();
    poll();
    EXPECT_FALSE(form->DiscUnread);
    EXPECT_EQ(form->sg1.RowCount(), 3);
    EXPECT_EQ(form->PlayParams.dwFrom, 2000);
    EXPECT_EQ(form->PlayParams.dwTo, 112000);
    EXPECT_TRUE(plays().isEmpty());
}

TEST_F(Polling, ACellWithoutANumberEndsTheTickWithAnError)
{
    form->sg1.SetCell(1, 1, QStringLiteral("x"));
    form->TrackFormat = 1;
    form->ShowTime(123);
    pollAt(200000);
    EXPECT_EQ(dialogs.errors, QStringList({"'x' is not a valid integer value"}));
    EXPECT_EQ(form->ShownTime, 123);
}

} // namespace
} // namespace quavelin::test
