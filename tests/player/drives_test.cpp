#include "player_fixture.h"

#include "components/QvThdtimer.h"

#include <optional>

namespace quavelin::test {
namespace {

using Drives = PlayerFixture;

const sim::SimDisc kDisc = sim::SimDisc::fromLengths({180000, 240000});

TEST_F(Drives, TheStoredDriveIsOpenedWhenItIsThereElseTheFirst)
{
    struct Case
    {
        QString stored;
        QString opened;
    };
    const Case cases[] = {
        {"/dev/sr1", "/dev/sr1"},
        {"", "/dev/sr0"},
        {"/dev/sr7", "/dev/sr0"},
    };
    cd.addDrive(QStringLiteral("/dev/sr0"));
    cd.addDrive(QStringLiteral("/dev/sr1"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        cd.clearCommandLog();
        registry = sim::FakeRegistry();
        store("Drive", c.stored);
        startAndOpen();
        EXPECT_EQ(options->cb5.Items, QStringList({"/dev/sr0", "/dev/sr1"}));
        EXPECT_EQ(options->cb5.Text(), c.opened);
        EXPECT_EQ(cd.commandLog().first(), "open " + c.opened);
        EXPECT_EQ(form->DeviceState, 2);
    }
}

TEST_F(Drives, WithoutADriveTheOpenIsTriedWithNoNameAndThePollIdles)
{
    startAndOpen();
    EXPECT_TRUE(options->cb5.Items.isEmpty());
    EXPECT_EQ(cd.commandLog(), QStringList({"open "}));
    EXPECT_EQ(form->DeviceState, 3);
    EXPECT_EQ(form->PlayState, 0);
    form->DisplayTimerTimer();
    EXPECT_EQ(cd.commandLog().size(), 1);
}

TEST_F(Drives, AFailedOpenLeavesThePlayerIdle)
{
    cd.addDrive(QStringLiteral("/dev/sr0"));
    cd.failOpen(QStringLiteral("/dev/sr0"));
    startAndOpen();
    EXPECT_EQ(form->DeviceState, 3);
    EXPECT_EQ(form->CdDeviceId, 0);
    EXPECT_EQ(options->cb5.Text(), "/dev/sr0");
}

TEST_F(Drives, TheVolumeDeviceIsChosenAutomaticallyUnlessTheUserChoseOne)
{
    struct Case
    {
        const char *name;
        QString stored;
        QString chosen;
    };
    const Case cases[] = {
        {"automatic, nothing found yet", "00", "02"},
        {"a number past the devices", "7", "02"},
        {"the user's choice", "3", "3"},
        {"an earlier automatic choice is made afresh", "01", "02"},
        {"not a number", "ab", "02"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        aux.devices = {{{QStringLiteral("Speakers"), AuxTechnology::Other}},
                       {{QStringLiteral("CD"), AuxTechnology::CdAudio}},
                       {{QStringLiteral("Line"), AuxTechnology::Other}}};
        registry = sim::FakeRegistry();
        store("Device ID", c.stored);
        startAndOpen();
        EXPECT_EQ(form->VolumeDeviceId, c.chosen);
        EXPECT_EQ(options->cb4.Items.mid(1), QStringList({"ID 1", "ID 2", "ID 3"}));
        EXPECT_EQ(options->tb1.Max, 3);
        EXPECT_EQ(options->se1.Max, 3);
    }
}

// The bars are first read at the first activation, before the first poll has chosen the
// device; they are read again once it has, so that they show the CD's level from the start.
TEST_F(Drives, TheVolumeBarsShowTheLevelOfTheDeviceTheFirstPollChose)
{
    struct Case
    {
        const char *name;
        std::optional<QString> stored; // none: no setting at all
        int bars;
    };
    const Case cases[] = {
        {"automatic", QStringLiteral("00"), 14},
        {"not a number: automatic", QStringLiteral("ab"), 14},
        {"no setting", std::nullopt, 14},
        {"the user's choice, a device at half", QStringLiteral("2"), 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // As the sound server's mixer numbers them: the CD's own stream first.
        aux.devices = {{{QStringLiteral("CD"), AuxTechnology::CdAudio}, 0xFFFFFFFF},
                       {{QStringLiteral("Speakers"), AuxTechnology::Other}, 0x80008000}};
        registry = sim::FakeRegistry();
        if (c.stored)
            store("Device ID", *c.stored);
        startAndOpen();
        EXPECT_EQ(form->Bar1Height, c.bars);
        EXPECT_EQ(form->Bar2Height, c.bars);
    }
}

TEST_F(Drives, TheLastCdAudioDeviceThatAnswersWins)
{
    aux.devices = {{{QStringLiteral("CD 1"), AuxTechnology::CdAudio}},
                   {{QStringLiteral("CD 2"), AuxTechnology::CdAudio}},
                   {{QStringLiteral("CD 3"), AuxTechnology::CdAudio}, 0, false}};
    store("Device ID", QStringLiteral("00"));
    startAndOpen();
    EXPECT_EQ(form->VolumeDeviceId, "02");

    aux.devices.clear();
    form->VolumeDeviceId = QStringLiteral("05");
    form->FindVolumeDevice();
    EXPECT_EQ(form->VolumeDeviceId, "05");
}

TEST_F(Drives, DiscChangesRefreshThePlayStateAfterPendingEvents)
{
    cd.addDrive(QStringLiteral("/dev/sr0"));
    startAndOpen();
    EXPECT_EQ(form->PlayState, 0);

    cd.insertDisc(QStringLiteral("/dev/sr0"), kDisc);
    EXPECT_EQ(form->PlayState, 0); // nothing happens inside the call
    mainThread.pump();
    EXPECT_EQ(form->PlayState, 2);

    playWholeDisc();
    // A poll that is already queued runs before the refresh.
    int pollsBefore = 0;
    mainThread.post([&] { pollsBefore = form->PlayState == 1 ? 1 : -1; });
    cd.openTray(QStringLiteral("/dev/sr0"));
    mainThread.pump();
    EXPECT_EQ(pollsBefore, 1);
    EXPECT_EQ(form->PlayState, 0);
}

TEST_F(Drives, ChangingTheDriveReopensTheDeviceOnIt)
{
    cd.addDrive(QStringLiteral("/dev/sr0"));
    cd.addDrive(QStringLiteral("/dev/sr1"));
    cd.insertDisc(QStringLiteral("/dev/sr1"), kDisc);
    mainThread.pump();
    startAndOpen();
    const int firstId = form->CdDeviceId;
    form->DiscUnread = false;
    cd.clearCommandLog();

    form->ChangeDrive(QStringLiteral("/dev/sr1"));
    EXPECT_EQ(cd.commandLog(), QStringList({"close wait", "open /dev/sr1", "time format ms"}));
    EXPECT_NE(form->CdDeviceId, firstId);
    EXPECT_EQ(form->PlayState, 2);
    EXPECT_TRUE(form->DiscUnread);
    EXPECT_EQ(form->DeviceState, 2);
    EXPECT_TRUE(form->DisplayTimer->Enabled());

    form->ChangeDrive(QStringLiteral("/dev/sr0"));
    EXPECT_EQ(form->PlayState, 0);
    EXPECT_FALSE(form->DiscUnread);

    // A drive that cannot be opened leaves the closed device's id: the poll shows no disc.
    const int lastId = form->CdDeviceId;
    form->ChangeDrive(QStringLiteral("/dev/gone"));
    EXPECT_EQ(form->CdDeviceId, lastId);
    EXPECT_EQ(form->PlayState, 0);
    EXPECT_EQ(form->DeviceState, 2);
}

} // namespace
} // namespace quavelin::test
