#include "player_fixture.h"

#include <functional>

namespace quavelin::test {
namespace {

// Tracks at 2000, 182000 and 422000; the disc ends at 622000. Ticks come as DisplayTimer gives
// them: only while it is enabled.
class PollRest : public DiscFixture
{
protected:
    void SetUp() override { startWithDisc(kLengths); }

    static inline const std::vector<int32_t> kLengths {180000, 240000, 200000};

    // A new player started over the drive as it now is, after its first activation.
    void restart()
    {
        mainThread.pump();
        start();
        form->FormActivate();
    }
    // A new player over the disc of kLengths, read and stopped at its start.
    void restartWithDisc()
    {
        cd.failOpen(kDrive, false);
        cd.insertDisc(kDrive, sim::SimDisc::fromLengths(kLengths));
        restart();
        poll();
        ASSERT_FALSE(form->DiscUnread);
    }

    // The tick a running DisplayTimer would give next; false when it is off.
    bool tick()
    {
        if (!form->DisplayTimer->Enabled())
            return false;
        poll();
        return true;
    }
    // Ticks until the poll rests; a few are enough for what a handler changed to settle.
    void tickUntilRest()
    {
        for (int k = 0; k < 4 && tick(); ++k) { }
        ASSERT_FALSE(form->DisplayTimer->Enabled());
        ASSERT_TRUE(form->PollResting);
    }
};

TEST_F(PollRest, AStoppedPollRestsOnceATickChangedNothing)
{
    form->PlayParams.dwFrom = 200000; // a pause in track 2: the first tick has things to show
    ASSERT_TRUE(tick());
    EXPECT_TRUE(form->DisplayTimer->Enabled()) << "the tick showed a new time";
    EXPECT_EQ(desktop.applicationTitle, "Track:2 [00:18]");
    ASSERT_TRUE(tick());
    EXPECT_FALSE(form->DisplayTimer->Enabled());
    EXPECT_TRUE(form->PollResting);
}

TEST_F(PollRest, ThePollRestsWithoutADiscAndWithADeviceThatFailedToOpen)
{
    struct Case
    {
        const char *name;
        std::function<void()> setUp;
        uint8_t deviceState;
    };
    const Case cases[] = {
        {"no disc", [&] { cd.removeDisc(kDrive); }, 2},
        {"tray open", [&] { cd.openTray(kDrive); }, 2},
        {"the device fails to open", [&] { cd.failOpen(kDrive); }, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        restart();
        tickUntilRest();
        EXPECT_EQ(form->PlayState, 0);
        EXPECT_EQ(form->DeviceState, c.deviceState);
        restartWithDisc();
    }
}

TEST_F(PollRest, APlayingPollNeverRests)
{
    playWholeDisc();
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(tick());
        // Each tick finds the device where the last one left it.
        EXPECT_EQ(form->Position, 2000);
    }
    run(3000);
    ASSERT_TRUE(tick());
    EXPECT_EQ(desktop.applicationTitle, "Track:1 [00:03]");
}

TEST_F(PollRest, WhatMayChangeTheFaceWakesThePollAndItsNextTickShowsIt)
{
    struct Case
    {
        const char *name;
        std::function<void()> act;
        std::function<void()> expect;
    };
    const Case cases[] = {
        {"a disc removed", [&] { cd.removeDisc(kDrive); },
         [&] {
             EXPECT_EQ(form->InfoText, form->NoDiscText);
             EXPECT_EQ(desktop.applicationTitle, "Quavelin");
             EXPECT_EQ(form->PlayState, 0);
         }},
        {"the tray opened", [&] { cd.openTray(kDrive); },
         [&] {
             EXPECT_EQ(form->InfoText, form->NoDiscText);
             EXPECT_EQ(desktop.applicationTitle, "Quavelin");
         }},
        {"a click on the time digits: total elapsed from track remaining",
         [&] { form->Area("DispImg")->OnMouseDown(MouseButton::Left, 10, 5); },
         [&] {
             EXPECT_EQ(form->TrackFormat, 3);
             EXPECT_EQ(form->ShownDigits, "0000000");
         }},
        {"the menu's \"Show infos\" unchecked brings the track line back",
         [&] { form->showtrackinfos1->Click(); },
         [&] {
             EXPECT_EQ(form->InfoMode, 0);
             EXPECT_EQ(form->InfoText, "Track:1 [03:00]");
         }},
        {"the desktop sets the place in the stopped track",
         [&] { machine.media.OnSetPosition(1, 61000); },
         [&] { EXPECT_EQ(desktop.applicationTitle, "Track:1 [01:01]"); }},
        {"a skin loaded by the title bar's tick",
         [&] {
             form->SkinReloadPending = true;
             form->Timer1->OnTimer();
         },
         [&] { EXPECT_EQ(form->InfoText, "(1)00:00.0-00:00.0"); }},
        {"the play button",
         [&] {
             form->Area("play1")->OnMouseUp(MouseButton::Left, 5, 5);
             run(4000);
         },
         [&] {
             EXPECT_EQ(form->PlayState, 1);
             EXPECT_EQ(desktop.applicationTitle, "Track:1 [00:04]");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restartWithDisc();
        form->InfoMode = 40; // a preset's line, which the track line replaces without infos
        tickUntilRest();
        c.act();
        mainThread.pump();
        EXPECT_FALSE(form->PollResting);
        ASSERT_TRUE(tick()) << "the poll still rests";
        c.expect();
    }
}

TEST_F(PollRest, TheVolumeLineKeepsThePollAwakeForChangesFromOutside)
{
    aux.devices = {{{QStringLiteral("CD"), AuxTechnology::CdAudio}, 0x80008000}};
    restartWithDisc();
    form->Area("plus1")->OnMouseMove(3, 3); // the pointer over the volume button
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(tick());
    EXPECT_EQ(form->InfoText, "Volume: 50 %");
    // The sound server's mixer turns it down: no event tells the player.
    aux.devices[0].volume = 0x40004000;
    ASSERT_TRUE(tick());
    EXPECT_EQ(form->InfoText, "Volume: 25 %");
}

TEST_F(PollRest, AVolumeChangedFromOutsideReachesTheMediaControlsOfARestingPoll)
{
    aux.devices = {{{QStringLiteral("CD"), AuxTechnology::CdAudio}, 0x80008000}};
    restartWithDisc();
    tickUntilRest();
    EXPECT_NEAR(form->PublishedMediaState.volume, 0.5, 0.01);
    // The desktop's mixer turns the CD down, and the sound server says so.
    aux.devices[0].volume = 0x40004000;
    EXPECT_FALSE(tick()) << "nothing told the poll yet";
    ASSERT_TRUE(aux.OnChange);
    aux.OnChange();
    ASSERT_TRUE(tick());
    EXPECT_NEAR(form->PublishedMediaState.volume, 0.25, 0.01);
    tickUntilRest();
}

TEST_F(PollRest, WaveDataTheInfoBarScrollAndTheHoverTickLeaveTheResting)
{
    tickUntilRest();
    const std::vector<uint8_t> silence(4096, 0x80);
    waveIn.OnData(silence);
    form->ScrollTimer->OnTimer();
    form->Timer1->OnTimer();
    EXPECT_TRUE(form->PollResting);
    EXPECT_FALSE(form->DisplayTimer->Enabled());
}

TEST_F(PollRest, APollTurnedOffOnPurposeStaysOffThroughWakes)
{
    tickUntilRest();
    // A drive change turns the poll off while it changes, and a device event comes meanwhile.
    form->Guarded([&] {
        form->DisplayTimer->SetEnabled(false);
        cd.removeDisc(kDrive);
        mainThread.pump();
        form->WakePoll();
        EXPECT_FALSE(form->DisplayTimer->Enabled());
    });
    // A tick handed over just before the timer went off does not take the pause over either.
    form->DisplayTimer->SetEnabled(false);
    poll();
    poll();
    EXPECT_FALSE(form->PollResting);
    form->WakePoll();
    EXPECT_FALSE(form->DisplayTimer->Enabled());
}

} // namespace
} // namespace quavelin::test
