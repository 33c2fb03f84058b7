// Language files: the submenu, the choice and its memory, and what a file rewords.

#include "lang/QvLang.h"
#include "platform/ProfileFile.h"
#include "player/player_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace quavelin::test {
namespace {

// Exercises language files from end to end: small files written to temporary data folders, and the
// shipped ones, are loaded directly or chosen through the menu, and the resulting wording is read
// back from the forms. The fixture helpers prepare folders, start and activate a player, and look
// up menu entries and the stored choice. Many tests take a snapshot of the texts or set a
// selection before the load, because what must stay unchanged matters as much as what changes.
// Folders and files have to exist before the step that lists or loads them.
const QString kShippedLng = QStringLiteral(QUAVELIN_SHIPPED_DATA "/Lng");

class Language : public PlayerFixture
{
protected:
    // A data folder (created on first use) under the test's own root.
    QString folder(const QString &name)
    {
        // Creating the Lng subfolder creates the data folder along with it, and the call also
        // succeeds when both already exist, so a test may ask for the same name twice.
        const QString path = root.path() + QLatin1Char('/') + name;
        QDir().mkpath(path + QStringLiteral("/Lng"));
        return path;
    }
    QString writeLng(const QString &dataFolder, const QString &name, const QByteArray &bytes)
    {
        // The Lng folder must already exist, since opening a file does not create its folder. An
        // existing file of that name is replaced, and the bytes are flushed when the QFile goes
        // out of scope on return, before a caller can load the path.
        const QString path = dataFolder + QStringLiteral("/Lng/") + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    void activate()
    {
        // The stored language is applied by FormActivate, not by start, so a test that needs the
        // state between the two calls the steps itself.
        start();
        muteThreadedTimers();
        form->FormActivate();
    }
    QStringList languageCaptions()
    {
        QStringList captions;
        for (const MenuItem *item : form->LanguageMenuItems)
            captions.append(item->Caption);
        return captions;
    }
    const MenuItem *languageEntry(const QString &caption)
    {
        // The caption must match exactly, with an ampersand in a file name written twice. The
        // entries come from the last opening of the menu, so QvMainMenuPopup has to run first;
        // without a match the result is null, which callers must not click.
        for (const MenuItem *item : form->LanguageMenuItems)
            if (item->Caption == caption)
                return item;
        return nullptr;
    }
    std::optional<QString> storedLanguage()
    {
        // The value name is spelled in another case than the "Language File" used elsewhere, so
        // this read also relies on names being matched without regard to case. No value gives
        // nullopt, while a value of another type makes std::get throw.
        const auto value = registry.read(kSettingsKey, QStringLiteral("language FILE"));
        if (!value)
            return std::nullopt;
        return std::get<QString>(*value);
    }

    // Every text a language file may reword, as "where: text".
    QStringList allTexts()
    {
        QStringList texts;
        // A lambda cannot call itself by name, so it receives itself as an argument. The explicit
        // void return type is needed because the recursive call is compiled before a deduced type
        // would be known.
        const auto walk = [&texts](const auto &self, const MenuItem &menu) -> void {
            for (const auto &item : menu.Items) {
                texts.append(item->Name + QStringLiteral(": ") + item->Caption);
                self(self, *item);
            }
        };
        walk(walk, form->QvMainMenu);
        walk(walk, list->OptionsMenu);
        for (const HitArea &area : form->HitAreas)
            texts.append(area.Name + QStringLiteral(": ") + area.Hint);
        const Control *controls[] = {
            &list->apply1,     &list->save,      &list->options1,      &list->SrcLabel,
            &list->DstLabel,   &list->Label1,    &list->Label2,        &list->Label3,
            &list->Label4,     &list->Label5,    &list->Label6,        &list->Panels1,
            &list->Panels2,    &options->log1cb, &options->log2cb,     &options->p_Bottom,
            &options->lfalls2, &options->lmax1,  &options->Def_Button, &options->l_visual};
        for (const Control *c : controls)
            texts.append(c->Caption);
        texts.append(options->ShortItems);
        // The selected index is appended to the joined items, so a load that keeps the items but
        // loses the selection still shows up as a difference.
        for (const ComboBox *box : {&options->cb1, &options->cb3, &options->mode1cb,
                                    &options->mode2cb, &options->mode3cb})
            texts.append(box->Items.join(QLatin1Char('#')) + QString::number(box->ItemIndex));
        texts << list->Caption << options->Caption << form->NoDiscText << form->ContinueQuestion
              << form->VolumeText << form->TotalTimeText << form->WaveErrorText << form->InfoText;
        return texts;
    }

    QTemporaryDir root;
};

TEST_F(Language, AFileWithOnlyExitRewordsTheLastCaptionAndStripsTheOtherAccessKeys)
{
    activate();
    // A selection other than the first is set before the snapshot, so a reset to the start of the
    // list would be noticed.
    options->mode1cb.SetItemIndex(3);
    const QStringList before = allTexts();
    const QString path =
        writeLng(folder(QStringLiteral("data")), QStringLiteral("x.lng"), "[main]\nexit=Quit\n");

    form->LoadLanguage(path);

    EXPECT_EQ(form->Exit1->Caption, "Quit");
    EXPECT_EQ(form->about2->Caption, "About...");
    EXPECT_EQ(form->Presets1->Caption, "Presets");
    EXPECT_EQ(form->Configure2->Caption, "Configuration...       ");
    EXPECT_EQ(form->showtrackinfos1->Caption, "Show infos");
    // Only the main menu's captions changed: hints, labels, buttons and lists are as they were.
    QStringList after = allTexts();
    // Texts are compared by position, which works because allTexts visits the same controls in the
    // same order both times; a load that added or removed a menu entry would shift everything
    // after it.
    QStringList changed;
    for (qsizetype i = 0; i < after.size(); ++i)
        if (after.at(i) != before.at(i))
            changed.append(after.at(i));
    EXPECT_EQ(changed,
              (QStringList {
                  QStringLiteral("about2: About..."), QStringLiteral("Openskin1: Skin selection"),
                  QStringLiteral("Configure2: Configuration...       "),
                  QStringLiteral("Language1: Language"), QStringLiteral("Playlist2: Playlist"),
                  QStringLiteral("Presets1: Presets"), QStringLiteral("New: New..."),
                  QStringLiteral("AppendPreset2: Append preset"),
                  QStringLiteral("LoadPreset1: Open preset..."),
                  QStringLiteral("SavePreset1: Save preset"),
                  QStringLiteral("MiniPlayer1: Miniplayer  "), QStringLiteral("Repeat1: Repeat CD"),
                  QStringLiteral("showtrackinfos1: Show infos"), QStringLiteral("Exit1: Quit")}));
    EXPECT_EQ(options->mode1cb.Items.size(), 5);
    EXPECT_EQ(options->mode1cb.ItemIndex, 3);
    EXPECT_EQ(form->Area("play1")->Hint, "Play/Pause");
    EXPECT_EQ(list->apply1.Caption, "Apply");
}

// An item counts only when a # follows it, and the list here has two. "Zeit#Oszi#rest" gives Zeit
// and Oszi and is taken; "Time#Osciloscope" gives Time alone and "A#B#C#" gives three, so both are
// refused whole instead of filling part of the list.
TEST_F(Language, AListTakesItsItemsOnlyWhenTheyAreAsManyAsItsOwnAndKeepsItsSelection)
{
    const QStringList builtin = {QStringLiteral("Time"), QStringLiteral("Osciloscope")};
    struct Case
    {
        const char *name;
        QByteArray file;
        QStringList items;
    };
    const Case cases[] = {
        {"each item followed by #",
         "[ComboBoxes]\nMain=Zeit#Oszilloskop#\n",
         {QStringLiteral("Zeit"), QStringLiteral("Oszilloskop")}},
        {"text after the last # is ignored",
         "[ComboBoxes]\nMain=Zeit#Oszi#rest\n",
         {QStringLiteral("Zeit"), QStringLiteral("Oszi")}},
        {"Time#Osciloscope gives one item: kept", "[ComboBoxes]\nMain=Time#Osciloscope\n", builtin},
        {"three items: kept", "[ComboBoxes]\nMain=A#B#C#\n", builtin},
        {"an empty value: kept", "[ComboBoxes]\nMain=\n", builtin},
        {"no such key: kept", "[ComboBoxes]\nLevel 2=a#b#c#\n", builtin},
    };
    const QString data = folder(QStringLiteral("data"));
    for (const Case &c : cases) {
        // Each case starts a new player with the built-in items. Otherwise the third case, which
        // expects the built-in list, would still find Zeit and Oszi from the second.
        activate();
        options->mode3cb.SetItemIndex(1);
        form->LoadLanguage(writeLng(data, QStringLiteral("x.lng"), c.file));
        EXPECT_EQ(options->mode3cb.Items, c.items) << c.name;
        EXPECT_EQ(options->mode3cb.ItemIndex, 1) << c.name;
    }
}

// In these cases the number of items equals the number of # signs, but is never below one: "a#b"
// gives only a, "##" gives two empty items, and both "plain" and an empty value give a single
// empty item. Callers can thus compare sizes without treating an empty result apart.
TEST_F(Language, SplittingAListValue)
{
    struct Case
    {
        const char *value;
        QStringList items;
    };
    const Case cases[] = {
        {"a#b#", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a#b", {QStringLiteral("a")}},
        {"", {QString()}},
        {"plain", {QString()}},
        {"#", {QString()}},
        {"##", {QString(), QString()}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitListValue(QString::fromUtf8(c.value)), c.items) << c.value;
}

// The info bar is reworded only when it shows the old no-disc text, with surrounding spaces
// ignored. A track line stays, although NoDiscText itself changes in all three cases.
TEST_F(Language, WithoutADiscTheInfoBarTakesTheNewNoDiscTextAtOnce)
{
    struct Case
    {
        const char *name;
        QString shown;
        QString expected;
    };
    const Case cases[] = {
        {"the no-disc text", QStringLiteral("no CD inside"), QStringLiteral("keine CD")},
        {"padded with spaces", QStringLiteral("   no CD inside  "), QStringLiteral("keine CD")},
        {"a track line", QStringLiteral("1. Track 1"), QStringLiteral("1. Track 1")},
    };
    const QString path = writeLng(folder(QStringLiteral("data")), QStringLiteral("de.lng"),
                                  "[Main]\nMess3=keine CD\n");
    for (const Case &c : cases) {
        // The new start brings back the built-in no-disc text. Had "keine CD" stayed from the
        // first case, the padded "no CD inside" of the second would no longer match it.
        activate();
        form->SetInfoText(c.shown);
        form->LoadLanguage(path);
        EXPECT_EQ(form->InfoText, c.expected) << c.name;
        EXPECT_EQ(form->NoDiscText, "keine CD") << c.name;
    }
}

TEST_F(Language, TheSubmenuListsTheLowerCaseLngFilesOfEveryDataFolderOnceByName)
{
    const QString first = folder(QStringLiteral("first"));
    const QString second = folder(QStringLiteral("second"));
    const QString firstB = writeLng(first, QStringLiteral("b.lng"), "");
    writeLng(first, QStringLiteral("c.txt"), "");
    writeLng(first, QStringLiteral("A.LNG"), "");
    writeLng(first, QStringLiteral("d.lng.bak"), "");
    writeLng(first, QStringLiteral(".lng"), "");
    QDir(first).mkpath(QStringLiteral("Lng/dir.lng"));
    writeLng(second, QStringLiteral("a.lng"), "[Main]\nPlay=from second\n");
    writeLng(second, QStringLiteral("b.lng"), "[Main]\nPlay=shadowed\n");
    writeLng(first, QStringLiteral("Zed.lng"), "");
    // The last folder does not exist; it has to be passed over without losing the entries of the
    // others.
    desktop.folders = {first, second, root.path() + QStringLiteral("/missing")};
    activate();

    form->QvMainMenuPopup();
    // Opening the menu a second time must rebuild the submenu, not append to it, or the three
    // entries would become six.
    form->QvMainMenuPopup();
    EXPECT_EQ(languageCaptions(),
              (QStringList {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("Zed")}));
    EXPECT_EQ(form->Language1->Items.size(), 3u);

    // The first folder that holds a name wins.
    languageEntry(QStringLiteral("b"))->Click();
    EXPECT_EQ(form->LanguageFile, firstB);
    languageEntry(QStringLiteral("a"))->Click();
    EXPECT_EQ(form->Area("play1")->Hint, "from second");

    // The folders are searched again at each opening, so a deleted file disappears from the list
    // without a restart.
    QFile::remove(second + QStringLiteral("/Lng/a.lng"));
    form->QvMainMenuPopup();
    EXPECT_EQ(languageCaptions(), (QStringList {QStringLiteral("b"), QStringLiteral("Zed")}));
}

TEST_F(Language, AFileWhoseNameHoldsAnAmpersandIsListedAsItStandsAndCanBeChosen)
{
    const QString data = folder(QStringLiteral("data"));
    const QString path =
        writeLng(data, QStringLiteral("Rock&Roll.lng"), "[Main]\nPlay=Rock and roll\n");
    desktop.folders = {data};
    activate();
    form->QvMainMenuPopup();

    // In a menu caption a single ampersand marks an access key, so the entry carries two to show
    // one. The stored path must keep the single one of the real file name, or the file would not
    // be found at the next start.
    const MenuItem *entry = languageEntry(QStringLiteral("Rock&&Roll"));
    ASSERT_NE(entry, nullptr);
    entry->Click();

    EXPECT_EQ(form->Area("play1")->Hint, "Rock and roll");
    EXPECT_EQ(form->LanguageFile, path);
    EXPECT_EQ(storedLanguage(), path);
}

TEST_F(Language, AMissingFileChangesNothing)
{
    const QString data = folder(QStringLiteral("data"));
    const QString kept = writeLng(data, QStringLiteral("kept.lng"), "[Main]\nPlay=kept\n");
    const QString gone = writeLng(data, QStringLiteral("gone.lng"), "[Main]\nPlay=gone\n");
    desktop.folders = {data};
    // The stored path is set before activation, which is when it is tried. The exit caption still
    // has its ampersand afterwards, a sign that no load took place, since even a file with a
    // single key strips the access keys.
    store("Language File", root.path() + QStringLiteral("/nowhere/x.lng"));
    activate();
    EXPECT_EQ(form->Area("play1")->Hint, "Play/Pause");
    EXPECT_EQ(form->Exit1->Caption, "E&xit Quavelin");

    form->QvMainMenuPopup();
    languageEntry(QStringLiteral("kept"))->Click();
    // The file is removed after the menu was filled, so its entry can still be clicked. The failed
    // choice must leave the wording, LanguageFile and the stored path all at the earlier file.
    QFile::remove(gone);
    languageEntry(QStringLiteral("gone"))->Click();

    EXPECT_EQ(form->LanguageFile, kept);
    EXPECT_EQ(storedLanguage(), kept);
    EXPECT_EQ(form->Area("play1")->Hint, "kept");
}

TEST_F(Language, AFileTooLargeToReadLeavesTheWordingAlone)
{
    QByteArray big = "[Main]\nPlay=big\n";
    // The valid Play line comes first and 2,097,152 semicolons follow, so reading just the
    // beginning of the file would already change the hint. The file has to be refused as a whole.
    big.append(QByteArray(2 << 20, ';'));
    const QString path = writeLng(folder(QStringLiteral("data")), QStringLiteral("big.lng"), big);
    activate();
    form->LoadLanguage(path);
    EXPECT_EQ(form->Area("play1")->Hint, "Play/Pause");
    EXPECT_EQ(form->Exit1->Caption, "E&xit Quavelin");
}

TEST_F(Language, TheChoiceIsStoredAndAppliedAgainAtTheNextStart)
{
    const QString data = folder(QStringLiteral("data"));
    const QString path = writeLng(data, QStringLiteral("Mine.lng"),
                                  "[Main]\nPlay=Spielen\n[Playlist]\nCaption=Liste\n");
    desktop.folders = {data};
    activate();
    form->QvMainMenuPopup();
    languageEntry(QStringLiteral("Mine"))->Click();
    EXPECT_EQ(storedLanguage(), path);

    // The stored choice waits for the first activation, then is applied and stored again.
    start();
    muteThreadedTimers();
    EXPECT_EQ(form->LanguageFile, path);
    EXPECT_EQ(form->Area("play1")->Hint, "Play/Pause");
    EXPECT_EQ(storedLanguage(), path);
    form->FormActivate();
    EXPECT_EQ(form->Area("play1")->Hint, "Spielen");
    EXPECT_EQ(list->Caption, "Liste");
}

TEST_F(Language, ALoadRewordsThePlaylistWindowAndLaysItOutAgain)
{
    activate();
    // The counters are attached after activation, so they count changes made by the load alone;
    // one load must announce each caption exactly once.
    int captionChanges = 0;
    int labelChanges = 0;
    list->CaptionChanged = [&] { ++captionChanges; };
    list->SrcLabel.Changed = [&] { ++labelChanges; };
    form->LoadLanguage(kShippedLng + QStringLiteral("/Deutsch.lng"));

    EXPECT_EQ(list->Caption, "Wiedergabeliste");
    EXPECT_EQ(captionChanges, 1);
    EXPECT_EQ(list->SrcLabel.Caption, "Titelliste:");
    EXPECT_EQ(labelChanges, 1);
    EXPECT_EQ(list->Close1->Caption, "Schließen");
    EXPECT_TRUE(list->Panels1.Caption.contains(QStringLiteral("Titel, Gesamtzeit:")))
        << qPrintable(list->Panels1.Caption);
    EXPECT_EQ(form->Area("stop1")->Hint, "Links=Stopp / Rechts=Auswerfen");
    EXPECT_EQ(options->mode3cb.Items,
              (QStringList {QStringLiteral("Zeit"), QStringLiteral("Oszilloskop")}));
    EXPECT_EQ(options->Caption, "Optionen");
    EXPECT_EQ(options->lfalls1.Caption, "Abfallrate:");
    EXPECT_EQ(options->lfalls2.Caption, "Abfallrate:");
    EXPECT_EQ(options->l_visual.Caption, "Anzeige");
    EXPECT_EQ(options->cb1.Items.first(), "Anzeige");
    // The shortcut list shows the German descriptions; its keys stay the English ones.
    EXPECT_EQ(options->ShortItems.value(1), "Wiedergabe/Pause");
    EXPECT_EQ(options->ShortAs.value(1), "play/pause");
    EXPECT_TRUE(
        options->ShortMemo.Lines.join(QLatin1Char('\n')).contains(QStringLiteral("CD auswerfen")));
}

TEST_F(Language, EachShippedFileNamesEveryKeyAndEnglishChangesNothing)
{
    const char *names[] = {"English.lng", "Deutsch.lng", "Čeština.lng"};
    for (const char *name : names) {
        const QString path = kShippedLng + QLatin1Char('/') + QString::fromUtf8(name);
        ASSERT_TRUE(QFile::exists(path)) << name;
        const ProfileFile file = ProfileFile::open(path);
        ASSERT_TRUE(file.errorString().isEmpty()) << name;
        const bool english = QLatin1StringView(name) == "English.lng";
        for (const WordingKey &key : wordingKeys()) {
            const QString section = QString::fromUtf8(key.section);
            const QString k = QString::fromUtf8(key.key);
            // A value read from one line of the file cannot hold a line break, so this default
            // tells a missing key from a key with an empty value.
            const QString missing = QStringLiteral("\n");
            const QString value = file.readString(section, k, missing);
            EXPECT_NE(value, missing) << name << " lacks [" << key.section << "] " << key.key;
            if (english)
                EXPECT_EQ(value, QString::fromUtf8(key.builtin)) << key.key;
            // A list with another number of items than the built-in one would be ignored when
            // loaded, leaving that list untranslated, so the counts are compared here for each
            // file.
            if (key.kind == WordingKind::List)
                EXPECT_EQ(splitListValue(value).size(),
                          splitListValue(QString::fromUtf8(key.builtin)).size())
                    << name << " " << key.key;
        }
    }
    // The German and Czech texts are read as UTF-8.
    EXPECT_EQ(ProfileFile::open(kShippedLng + QStringLiteral("/Čeština.lng"))
                  .readString(QStringLiteral("Main"), QStringLiteral("Mess5")),
              "Hlasitost:");
    EXPECT_EQ(ProfileFile::open(kShippedLng + QStringLiteral("/Deutsch.lng"))
                  .readString(QStringLiteral("Main"), QStringLiteral("Mess5")),
              "Lautstärke:");

    activate();
    // With the no-disc text showing and the third item selected, the load also goes through
    // replacing the info text and refilling a list with a selection. The snapshots must still be
    // equal, down to the ampersands in the menu.
    form->SetInfoText(form->NoDiscText);
    options->mode2cb.SetItemIndex(2);
    const QStringList before = allTexts();
    form->LoadLanguage(kShippedLng + QStringLiteral("/English.lng"));
    EXPECT_EQ(allTexts(), before);
}

// Only one ending is removed, so "x.lng.lng" becomes "x.lng", and the ending must be in lower
// case. No caption means the file does not belong in the submenu, as for ".lng", which has nothing
// before the ending.
TEST_F(Language, CaptionsOfFileNames)
{
    struct Case
    {
        const char *name;
        std::optional<QString> caption;
    };
    const Case cases[] = {
        {"English.lng", QStringLiteral("English")},
        {"Čeština.lng", QStringLiteral("Čeština")},
        {"a&b.lng", QStringLiteral("a&&b")},
        {"x.lng.lng", QStringLiteral("x.lng")},
        {"A.LNG", std::nullopt},
        {"a.Lng", std::nullopt},
        {"c.txt", std::nullopt},
        {".lng", std::nullopt},
        {"lng", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(languageCaption(QString::fromUtf8(c.name)), c.caption) << c.name;
}

} // namespace
} // namespace quavelin::test
