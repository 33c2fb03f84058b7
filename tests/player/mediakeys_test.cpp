/*
 * Drives the player through the desktop's media controls and checks both directions: the device
 * commands that a control causes, and the state, place and seeks that the form reports back. The
 * form binds its handlers to the fake controls, and a test calls them as the desktop would. State
 * and place are published by a poll, so a test runs poll() after a command before it reads last()
 * or the position.
 */
#include "discinfo/TrackLine.h"
#include "player_fixture.h"

#include <QRegularExpression>

namespace quavelin::test {
namespace {

using Status = MediaState::Status;

// The desktop's media controls over a disc of three tracks, with the CD line as mixer device 1.
class MediaKeys : public DiscFixture
{
protected:
    // The mixer line has to exist before startWithDisc() creates the form. The tracks start at
    // 2000, 182000 and 422000, and the disc ends at 482000.
    void SetUp() override
    {
        aux.devices = {{{QStringLiteral("CD"), AuxTechnology::CdAudio}, 0}};
        startWithDisc({180000, 240000, 60000});
    }

    sim::FakeMediaControls &media = machine.media;
    // Needs at least one published state, since back() on an empty vector is undefined.
    [[nodiscard]] const MediaState &last() const { return media.published.back(); }
};

TEST_F(MediaKeys, CommandsRunTheFacesButtons)
{
    struct Step
    {
        const char *name;
        // A reference to the control's own slot, so the step calls whatever handler the form has
        // bound there.
        std::function<void()> &command;
        QStringList commands; // sent to the device
        Status status; // published after the command's events and a poll
        int track;
    };
    const int32_t t1 = 2000, t2 = 182000, t3 = 422000, end = 482000;
    // The steps build on one another and must keep their order. "Previous" starts track 2 at
    // 182000 and the step then runs 1000 ms, so the pause falls at 183000 and the resume plays
    // from there. Pause and stop send the same device command; the published status tells them
    // apart.
    const Step steps[] = {
        {"play", media.OnPlayPause, {play(t1, end)}, Status::Playing, 1},
        {"play while playing", media.OnPlay, {}, Status::Playing, 1},
        {"next", media.OnNext, {play(t2, end)}, Status::Playing, 2},
        {"next again", media.OnNext, {play(t3, end)}, Status::Playing, 3},
        {"previous", media.OnPrevious, {play(t2, end)}, Status::Playing, 2},
        {"pause", media.OnPause, {"stop notify"}, Status::Paused, 2},
        {"pause while paused", media.OnPause, {}, Status::Paused, 2},
        {"play resumes",
         media.OnPlay,
         {QStringLiteral("play %1 %2 notify").arg(t2 + 1000).arg(end)},
         Status::Playing,
         2},
        {"stop", media.OnStop, {"stop notify"}, Status::Stopped, 2},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        cd.clearCommandLog();
        ASSERT_TRUE(step.command);
        step.command();
        run(1000);
        poll();
        // Other commands, such as those a poll may send, are left out of the comparison.
        QStringList sent = cd.commandLog().filter(QRegularExpression("^(play|stop)"));
        EXPECT_EQ(sent, step.commands);
        EXPECT_EQ(last().status, step.status);
        EXPECT_EQ(last().track, step.track);
    }
}

TEST_F(MediaKeys, TheStateIsPublishedWhenItChangesAndThePlaceAtEveryPoll)
{
    poll();
    ASSERT_EQ(media.published.size(), 1u);
    MediaState stopped;
    stopped.status = Status::Stopped;
    stopped.track = 1;
    stopped.trackLength = 180000;
    stopped.title = "Track 1";
    stopped.artist = list->ed1.Text; // what the record of an unknown disc holds
    stopped.album = list->ed2.Text;
    stopped.canGoNext = stopped.canGoPrevious = stopped.canPlay = stopped.canPause =
        stopped.canSeek = true;
    EXPECT_EQ(last(), stopped);
    EXPECT_EQ(media.position, 0);

    media.OnPlayPause();
    mainThread.pump();
    poll();
    ASSERT_EQ(media.published.size(), 2u);
    EXPECT_EQ(last().status, Status::Playing);
    // The place counts from the start of the track: after five steps of 1000 ms it is 5000, while
    // the disc stands at 7000.
    for (int k = 0; k < 5; ++k) {
        run(1000);
        poll();
    }
    EXPECT_EQ(media.published.size(), 2u) << "time passing within a track is no change";
    EXPECT_EQ(media.position, 5000);

    // The track plays into the next: a new track is a new state.
    run(180000);
    // 5000 + 180000 ms of play reach 187000 on the disc, which is past the start of track 2 at
    // 182000.
    poll();
    ASSERT_EQ(media.published.size(), 3u);
    EXPECT_EQ(last().track, 2);
    EXPECT_EQ(last().trackLength, 240000);

    // The volume changed in the mixer.
    aux.devices[0].volume = 0x80008000;
    poll();
    ASSERT_EQ(media.published.size(), 4u);
    EXPECT_NEAR(last().volume, 0.5, 0.001);
}

TEST_F(MediaKeys, TitleArtistAndAlbumComeFromTheDiscsRecord)
{
    list->SrcList.Items = {FormatTrackLine(1, QStringLiteral("Overture"), 180000),
                           FormatTrackLine(2, QString(), 240000),
                           FormatTrackLine(3, QStringLiteral("Coda"), 60000)};
    list->ed1.SetText(QStringLiteral("The Band"));
    list->ed2.SetText(QStringLiteral("Live"));
    poll();
    EXPECT_EQ(last().title, "Overture");
    EXPECT_EQ(last().artist, "The Band");
    EXPECT_EQ(last().album, "Live");
    media.OnNext();
    mainThread.pump();
    poll();
    EXPECT_EQ(last().title, "Track 2") << "a track without a name";
}

TEST_F(MediaKeys, SeeksStayInTheTrackAndPastItsEndGoToTheNext)
{
    media.OnPlayPause();
    run(10000);
    poll();
    // Track 1 starts at 2000, so 12000 on the disc is 10000 into the track.
    ASSERT_EQ(form->Position, 12000);
    struct Case
    {
        const char *name;
        std::function<void()> command;
        QStringList plays;
        std::vector<int32_t> seeks;
    };
    // Plays are given in disc time and seeks in track time. Forward 5000 from 12000 plays from
    // 17000 and reports 15000; going back 60000 is held at the track's start. Forward 170000 lands
    // on 182000, where track 2 begins, and reports no seek. A place in another track, below zero
    // or beyond the length of 180000 is ignored.
    const Case cases[] = {
        {"forward", [&] { media.OnSeek(5000); }, {play(17000, 482000)}, {15000}},
        {"back before the start", [&] { media.OnSeek(-60000); }, {play(2000, 482000)}, {0}},
        {"past the end", [&] { media.OnSeek(170000); }, {play(182000, 482000)}, {}},
        {"to a place", [&] { media.OnSetPosition(1, 30000); }, {play(32000, 482000)}, {30000}},
        {"other track", [&] { media.OnSetPosition(2, 30000); }, {}, {}},
        {"outside the track", [&] { media.OnSetPosition(1, 180001); }, {}, {}},
        {"negative", [&] { media.OnSetPosition(1, -1); }, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Back to 12 s into track 1 before each.
        form->PlayFrom(12000);
        run(0);
        poll();
        cd.clearCommandLog();
        media.seeks.clear();
        c.command();
        mainThread.pump();
        EXPECT_EQ(plays(), c.plays);
        EXPECT_EQ(media.seeks, c.seeks);
    }
}

TEST_F(MediaKeys, AStoppedPlayerSeeksItsResumePoint)
{
    // No play is sent yet. The place is kept, shown as a pause, and used by the next play: 2000 +
    // 40000 = 42000.
    media.OnSetPosition(1, 40000);
    EXPECT_TRUE(plays().isEmpty());
    poll();
    EXPECT_EQ(media.position, 40000);
    EXPECT_EQ(last().status, Status::Paused);
    media.OnPlay();
    EXPECT_EQ(plays(), QStringList({play(42000, 482000)}));
}

TEST_F(MediaKeys, VolumeSetsTheCdLineOnBothChannels)
{
    const struct
    {
        double volume;
        uint32_t mixer;
    } cases[] = {{0.5, 0x80008000}, {1.0, 0xFFFFFFFF}, {1.7, 0xFFFFFFFF}, {0.0, 0}, {-1, 0}};
    // The two 16-bit halves of the mixer value are the two channels and get the same level: 0.5 of
    // 0xFFFF rounds to 0x8000. Volumes outside 0 to 1 are held at the nearer limit.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.volume);
        media.OnSetVolume(c.volume);
        EXPECT_EQ(aux.devices[0].volume, c.mixer);
    }
}

TEST_F(MediaKeys, WithoutADiscNothingCanBeDone)
{
    cd.removeDisc(kDrive);
    mainThread.pump();
    form->DeviceChange();
    poll();
    EXPECT_EQ(last().status, Status::Stopped);
    EXPECT_EQ(last().track, 0);
    EXPECT_FALSE(last().canPlay || last().canPause || last().canGoNext || last().canSeek);
    cd.clearCommandLog();
    // The handlers are still bound without a disc, so calling them is valid; they must send no
    // play.
    for (auto *command : {&media.OnPlay, &media.OnPlayPause, &media.OnNext, &media.OnStop})
        (*command)();
    media.OnSeek(1000);
    media.OnSetPosition(1, 0);
    mainThread.pump();
    EXPECT_TRUE(plays().isEmpty());
}

// A form that is gone leaves no command behind that would reach it.
TEST_F(MediaKeys, TheFormsCommandsGoWithIt)
{
    // The controls belong to the simulated machine and outlive the form, so the form has to empty
    // their handlers as it goes.
    form.reset();
    EXPECT_FALSE(media.OnPlayPause || media.OnNext || media.OnSeek || media.OnSetVolume);
}

} // namespace
} // namespace quavelin::test
