#include "player_fixture.h"

#include "components/QvThdtimer.h"

namespace quavelin::test {
namespace {

using Settings = PlayerFixture;

const QString kThanks = QStringLiteral("Thank you for using Quavelin.\r\r-TOVEK-");

TEST_F(Settings, FirstStartGreetsOnceAndTheFirstExitStoresEverything)
{
    start();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, kThanks);
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(form->TrackFormat, 2);
    EXPECT_EQ(form->DisplayResolution, 222);
    EXPECT_EQ(form->InfobarResolution, 35);
    EXPECT_TRUE(form->Repeat1->Checked);
    EXPECT_TRUE(form->LoopPlay);
    EXPECT_EQ(form->DisplayTimer->Interval(), 222);
    EXPECT_EQ(form->ScrollTimer->Interval(), 35);

    ASSERT_TRUE(form->FormClose());
    for (const char *name :
         {"Playlist Width", "Playlist Height", "Display Resolution", "Track Format",
          "Seeking Resolution", "Loop Play", "Device ID", "AMS Resolution", "Infos", "Repeat",
          "AMS", "Miniplayer", "Peak mode 1", "Peak mode 2", "Main mode", "Logarithmic 1",
          "Logarithmic 2", "Peak speed 1", "Peak speed 2", "Drive", "Infobar Resolution",
          "Infobar", "xPos", "yPos", "Skin Directory"})
        EXPECT_TRUE(registry.read(kSettingsKey, QString::fromLatin1(name))) << name;
    EXPECT_TRUE(registry.keyExists(QStringLiteral("SOFTWARE\\TOVEK\\Quavelin\\")));

    dialogs.messages.clear();
    start();
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Settings, StoredValuesAreCutToTheirWidthThenRangeChecked)
{
    struct Case
    {
        const char *name;
        RegistryValue stored;
        std::function<QString(const TQvMainForm &)> field;
        QString expected;
    };
    auto number = [](auto member) {
        return [member](const TQvMainForm &f) { return QString::number(f.*member); };
    };
    const Case cases[] = {
        {"Display Resolution", 0u, number(&TQvMainForm::DisplayResolution), "200"},
        {"Display Resolution", 1000u, number(&TQvMainForm::DisplayResolution), "200"},
        // 70000 is 4464 in 16 bits, which is out of range too.
        {"Display Resolution", 70000u, number(&TQvMainForm::DisplayResolution), "200"},
        {"Display Resolution", 500u, number(&TQvMainForm::DisplayResolution), "500"},
        {"Track Format", 0u, number(&TQvMainForm::TrackFormat), "1"},
        {"Track Format", 5u, number(&TQvMainForm::TrackFormat), "1"},
        {"Track Format", 258u, number(&TQvMainForm::TrackFormat), "2"},
        {"Track Format", 3u, number(&TQvMainForm::TrackFormat), "3"},
        {"AMS Resolution", 11u, number(&TQvMainForm::AmsResolution), "4"},
        {"AMS Resolution", 10u, number(&TQvMainForm::AmsResolution), "10"},
        {"Seeking Resolution", 1000u, number(&TQvMainForm::SeekingResolution), "200"},
        {"Infobar Resolution", 0u, number(&TQvMainForm::InfobarResolution), "50"},
        {"Infobar Resolution", 999u, number(&TQvMainForm::InfobarResolution), "999"},
        {"Device ID", QStringLiteral("123"), [](auto &f) { return f.VolumeDeviceId; }, "00"},
        {"Device ID", QString(), [](auto &f) { return f.VolumeDeviceId; }, "00"},
        {"Device ID", QStringLiteral("3"), [](auto &f) { return f.VolumeDeviceId; }, "3"},
        {"Playlist Width", 70000u, number(&TQvMainForm::PlaylistWidth), "4464"},
        {"xPos", 0xFFFFFFF6u, number(&TQvMainForm::Left), "-10"},
    };
    for (const Case &c : cases) {
        registry = sim::FakeRegistry();
        store(c.name, c.stored);
        start();
        EXPECT_EQ(c.field(*form), c.expected) << c.name;
    }
}

TEST_F(Settings, MissingOrMistypedNumbersKeepTheirDefaultsAndMissingTextsReadEmpty)
{
    store("Display Resolution", QStringLiteral("300"));
    store("Repeat", QStringLiteral("0"));
    store("Drive", 5u);
    start();
    EXPECT_TRUE(dialogs.messages.empty()); // the product key exists
    EXPECT_EQ(form->DisplayResolution, 222);
    EXPECT_TRUE(form->Repeat1->Checked);
    EXPECT_TRUE(form->LoopPlay);
    EXPECT_EQ(form->TrackFormat, 2);
    EXPECT_EQ(form->VolumeDeviceId, "00"); // absent text is empty, which is out of range
    EXPECT_EQ(form->SkinDirectory, QString());
}

TEST_F(Settings, FlagsAndModesAreReadOverTheDefaults)
{
    store("AMS", 1u);
    store("Loop Play", 0u);
    store("Infos", 0u);
    store("Repeat", 0u);
    store("Infobar", 0u);
    store("Main mode", 1u);
    store("Peak mode 1", 4u);
    store("Logarithmic 2", 7u);
    store("Miniplayer", 1u);
    store("Drive", QStringLiteral("/dev/sr1"));
    store("yPos", 40u);
    start();
    EXPECT_TRUE(form->AMS2->Checked);
    EXPECT_FALSE(form->LoopPlay);
    EXPECT_FALSE(form->showtrackinfos1->Checked);
    EXPECT_FALSE(form->ShowHint);
    EXPECT_FALSE(form->Repeat1->Checked);
    EXPECT_FALSE(form->InfobarOn);
    EXPECT_EQ(form->MainMode, 1);
    EXPECT_EQ(form->LevelMode1, 4);
    EXPECT_TRUE(form->Logarithmic2);
    EXPECT_TRUE(form->MiniPlayer1->Checked);
    EXPECT_EQ(form->DisplayLeft, 0);
    EXPECT_EQ(form->DriveName, "/dev/sr1");
    EXPECT_EQ(form->Top, 40);

    form->FormActivate();
    EXPECT_FALSE(form->ScrollTimer->Enabled());
}

TEST_F(Settings, TheLanguageFileIsOneValueWhateverTheCaseOfItsName)
{
    start();
    form->LanguageFile = QStringLiteral("Deutsch.lng");
    form->SaveLanguageFile();
    EXPECT_EQ(registry.storedName(kSettingsKey, QStringLiteral("language file")),
              "Language file");

    start();
    EXPECT_EQ(form->LanguageFile, "Deutsch.lng");
    store("Language File", QStringLiteral("English.lng"));
    EXPECT_EQ(registry.storedName(kSettingsKey, QStringLiteral("LANGUAGE FILE")),
              "Language file");
}

TEST_F(Settings, ExitWritesTheWindowsOwnSizesAndPlace)
{
    start();
    list->Width = 600;
    list->Height = 400;
    form->Left = 12;
    form->Top = 34;
    ASSERT_TRUE(form->FormClose());
    EXPECT_EQ(registry.read(kSettingsKey, QStringLiteral("Playlist Width")), RegistryValue(600u));
    EXPECT_EQ(registry.read(kSettingsKey, QStringLiteral("Playlist Height")), RegistryValue(400u));
    EXPECT_EQ(registry.read(kSettingsKey, QStringLiteral("xPos")), RegistryValue(12u));
    EXPECT_EQ(registry.read(kSettingsKey, QStringLiteral("yPos")), RegistryValue(34u));
    EXPECT_EQ(registry.read(kSettingsKey, QStringLiteral("Drive")), RegistryValue(QString()));
    // "Language file" is written only when a language file is loaded.
    EXPECT_FALSE(registry.read(kSettingsKey, QStringLiteral("Language file")));
    // Settings are written in the order the player has always written them.
    EXPECT_TRUE(registry.writeLog().first().startsWith("Playlist Width="));
    EXPECT_TRUE(registry.writeLog().last().startsWith("Skin Directory="));
}

TEST_F(Settings, ACloseWritesEverySettingInOneGo)
{
    // One replace of the store: a kill during the exit cannot leave half the values new.
    start();
    const int before = registry.writeCalls();
    ASSERT_TRUE(form->FormClose());
    EXPECT_EQ(registry.writeCalls(), before + 1);
    EXPECT_TRUE(registry.read(kSettingsKey, QStringLiteral("xPos")));
    EXPECT_TRUE(registry.read(kSettingsKey, QStringLiteral("Skin Directory")));
}

TEST_F(Settings, AFailingStoreIsToldOnceAtTheExitWhichStillCompletes)
{
    start();
    registry.setFailWrites(true);
    // A cancelled close tells nothing yet: the program stays and tries again at the next close.
    form->PlayState = 1;
    form->CdDeviceId = 1;
    dialogs.answers = {MessageResult::Cancel, MessageResult::No};
    EXPECT_FALSE(form->FormClose());
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(form->FormClose());
    EXPECT_EQ(dialogs.errors,
              QStringList({"Cannot save the settings to "
                           "\"/home/user/.config/TOVEK/Quavelin.json\". Permission denied"}));
    EXPECT_EQ(form->SettingsError, dialogs.errors.value(0));
}

} // namespace
} // namespace quavelin::test
