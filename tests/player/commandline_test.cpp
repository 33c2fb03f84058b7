#include "player/CommandLine.h"
#include "player_fixture.h"

namespace quavelin::test {
namespace {

TEST(CommandLine, TheFirstArgumentThatNamesADriveOrAFileIsTheTarget)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        QString target;
    };
    const Case cases[] = {
        {"nothing", {}, ""},
        {"device path", {"/dev/sr0"}, "/dev/sr0"},
        {"cdda host", {"cdda://sr0"}, "/dev/sr0"},
        {"cdda host with slash", {"cdda://sr1/"}, "/dev/sr1"},
        {"cdda path", {"cdda:///dev/sr0"}, "/dev/sr0"},
        {"cdda path with slash", {"cdda:///dev/sr0/"}, "/dev/sr0"},
        {"cdda without a device", {"cdda://", "/dev/sr1"}, "/dev/sr1"},
        {"relative image", {"discs/a.cue"}, "/home/u/discs/a.cue"},
        {"relative with dots", {"../b.toc"}, "/home/b.toc"},
        {"absolute image", {"/srv/c d.nrg"}, "/srv/c d.nrg"},
        {"file URI", {"file:///srv/c%20d.cue"}, "/srv/c d.cue"},
        {"remote URI passed over", {"file://host/x.cue", "/dev/sr0"}, "/dev/sr0"},
        {"options passed over", {"-style", "--x", "/dev/sr2"}, "/dev/sr2"},
        {"first of several", {"/dev/sr0", "/dev/sr1"}, "/dev/sr0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(discTargetOf(c.arguments, QStringLiteral("/home/u")), c.target);
    }
}

// A start that names a drive or an image: the player changes to it and plays its first track,
// at once when the disc is read, else as soon as the poll has read it.
class PlayTarget : public DiscFixture
{
protected:
    static inline const QString kImage = QStringLiteral("/home/u/b.cue");
    const sim::SimDisc imageDisc = sim::SimDisc::fromLengths({5000, 6000, 7000});

    void SetUp() override
    {
        startWithDisc({180000, 240000});
        cd.addDrive(kImage);
    }
    [[nodiscard]] QString openedDrive() const
    {
        QString last;
        for (const QString &command : cd.commandLog())
            if (command.startsWith(QLatin1String("open ")))
                last = command.mid(5);
        return last;
    }
};

TEST_F(PlayTarget, AnImageThatIsInPlaysFromItsFirstTrack)
{
    cd.insertDisc(kImage, imageDisc);
    mainThread.pump();
    // Something plays on the disc of the other drive meanwhile.
    form->PlayTrack(2);
    cd.clearCommandLog();

    form->PlayTarget(kImage);
    mainThread.pump();
    EXPECT_EQ(openedDrive(), kImage);
    EXPECT_EQ(plays(), QStringList({play(2000, 2000 + 18000)}));
    EXPECT_EQ(form->PlayState, 1);
    EXPECT_EQ(form->TrackCount(), 3);
    EXPECT_FALSE(form->PlayOnRead);
    // The chosen drive now, which the exit stores and the next start opens.
    EXPECT_EQ(options->cb5.Text(), kImage);
    form->Savesettings1Click();
    start();
    form->FormActivate();
    poll();
    EXPECT_EQ(openedDrive(), kImage);
}

TEST_F(PlayTarget, ADiscStillSpinningUpPlaysOnceThePollHasReadIt)
{
    cd.insertDisc(kImage, imageDisc);
    cd.setNotReady(kImage, true);
    mainThread.pump();
    form->PlayTarget(kImage);
    mainThread.pump();
    EXPECT_TRUE(plays().isEmpty());

    cd.setNotReady(kImage, false);
    mainThread.pump();
    form->DeviceChange();
    poll();
    poll();
    EXPECT_EQ(plays(), QStringList({play(2000, 2000 + 18000)}));
    EXPECT_EQ(form->PlayState, 1);
}

TEST_F(PlayTarget, ATargetThatIsNoDriveChangesNothing)
{
    form->PlayTarget(QStringLiteral("/home/u/notes.txt"));
    mainThread.pump();
    EXPECT_TRUE(cd.commandLog().isEmpty());
    EXPECT_EQ(form->TrackCount(), 2);
    EXPECT_FALSE(form->PlayOnRead);
}

// The first start hands its target over before the first poll has opened the device.
using FirstStart = PlayerFixture;

TEST_F(FirstStart, ATargetGivenBeforeTheFirstPollOpensTheDeviceAndPlays)
{
    const QString image = QStringLiteral("/home/u/b.cue");
    cd.addDrive(QStringLiteral("/dev/sr0"));
    cd.addDrive(image);
    cd.insertDisc(image, sim::SimDisc::fromLengths({5000, 6000}));
    mainThread.pump();
    start();
    form->PlayTarget(image);
    mainThread.pump();
    EXPECT_EQ(form->DeviceState, 2);
    const QStringList log = cd.commandLog();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), "open /dev/sr0");
    EXPECT_TRUE(log.contains("open " + image));
    EXPECT_EQ(log.filter(QStringLiteral("play ")), QStringList({"play 2000 13000 notify"}));
}

} // namespace
} // namespace quavelin::test
