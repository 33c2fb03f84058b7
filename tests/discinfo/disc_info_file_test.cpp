#include "components/QvThdtimer.h"
#include "discinfo/TrackLine.h"
#include "player/player_fixture.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace quavelin::test {
namespace {

const QString kDrive = QStringLiteral("/dev/sr0");

// Twelve tracks; track 1 lasts 4:05, track 11 1:01. Its section is [075BCD15].
sim::SimDisc twelveTracks()
{
    std::vector<int32_t> lengths(12, 100000);
    lengths[0] = 245800;
    lengths[10] = 61000;
    return sim::SimDisc::fromLengths(lengths, QStringLiteral("123456789"));
}

sim::SimDisc threeTracks(const QString &identity = QStringLiteral("123456789"))
{
    return sim::SimDisc::fromLengths({61000, 62000, 63000}, identity);
}

class DiscInfo : public PlayerFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        desktop.discInfo = m_dir.filePath(QStringLiteral("quavelin/cdplayer.ini"));
        cd.addDrive(kDrive);
    }

    // The player started on the drive with this disc in it, and the disc read.
    void startWith(const sim::SimDisc &disc)
    {
        cd.insertDisc(kDrive, disc);
        startAndOpen();
        form->LoadDiscInfo();
    }

    void writeIni(const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(desktop.discInfo).absolutePath()));
        QFile file(desktop.discInfo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    [[nodiscard]] QByteArray readIni() const
    {
        QFile file(desktop.discInfo);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }

    QTemporaryDir m_dir;
};

TEST_F(DiscInfo, LoadingFillsTheRecordFromTheDiscsSection)
{
    writeIni("[Other]\r\nartist=Nobody\r\n0=Wrong\r\n"
             "[075bcd15]\r\nartist=The Band\r\ntitle=Songs\r\ngenre=Rock\r\nyear=1987\r\n"
             "comment=Live\r\n0=Intro\r\n10=Eleven\r\norder=3 0 3\r\nnumplay=3\r\n");
    startWith(twelveTracks());

    EXPECT_EQ(list->DiscId, "075BCD15");
    EXPECT_EQ(list->ed1.Text, "The Band");
    EXPECT_EQ(list->ed2.Text, "Songs");
    EXPECT_EQ(list->tb2.Text(), "Rock");
    EXPECT_EQ(list->tb3.Text, "1987");
    EXPECT_EQ(list->ed4.Text, "Live");

    QStringList lines;
    for (int n = 1; n <= 12; ++n)
        lines.append(trackLabel(n));
    lines[0] = QStringLiteral("CD Track 1  - Intro [4:05]");
    lines[10] = QStringLiteral("CDTrack 11 - Eleven [1:01]");
    EXPECT_EQ(list->SrcList.Items, lines);
    EXPECT_EQ(list->DstList.Items, QStringList({lines[3], lines[0], lines[3]}));

    EXPECT_EQ(list->tb1.Items,
              QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    EXPECT_TRUE(list->tb1.Enabled);
    EXPECT_EQ(list->tb1.ItemIndex, 0);
    EXPECT_EQ(list->EditRow, 0);

    EXPECT_EQ(form->sg1.RowCount(), 13);
    EXPECT_EQ(form->TrackLength(11), 61000);
    EXPECT_FALSE(form->DiscUnread);
    EXPECT_EQ(form->TrackBarPos, 0);
}

TEST_F(DiscInfo, MissingKeysTakeTheirDefaultsAndEmptyOnesStayEmpty)
{
    struct Case
    {
        const char *name;
        QByteArray ini; // empty: no file
        QString artist, title, year, comment;
        QString genre; // the selection afterwards; it was "Jazz" before
        QString line1;
    };
    const Case cases[] = {
        {"no file", "", "unknown artist", "unknown title", "1999", "", "Jazz", "CD Track 1"},
        {"only other discs", "[1234]\r\nartist=X\r\n", "unknown artist", "unknown title", "1999",
         "", "Jazz", "CD Track 1"},
        {"keys present with empty values",
         "[075BCD15]\r\nartist=\r\ntitle=\r\nyear=\r\ncomment=\r\ngenre=\r\n0=\r\n", "", "", "", "",
         "Jazz", "CD Track 1"},
        {"a genre in other letter case selects nothing", "[075BCD15]\r\ngenre=rock\r\n",
         "unknown artist", "unknown title", "1999", "", "Jazz", "CD Track 1"},
        {"a genre of the list", "[075BCD15]\r\ngenre=Chamber Music\r\n", "unknown artist",
         "unknown title", "1999", "", "Chamber Music", "CD Track 1"},
        {"a five-character year is kept whole", "[075BCD15]\r\nyear=19999\r\n0=A\r\n",
         "unknown artist", "unknown title", "19999", "", "Jazz", "CD Track 1  - A [1:01]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(desktop.discInfo);
        if (!c.ini.isEmpty())
            writeIni(c.ini);
        start();
        list->tb2.SetItemIndex(list->tb2.Items.indexOf("Jazz"));
        cd.insertDisc(kDrive, threeTracks());
        form->FormActivate();
        form->DisplayTimerTimer();
        form->LoadDiscInfo();
        EXPECT_EQ(list->ed1.Text, c.artist);
        EXPECT_EQ(list->ed2.Text, c.title);
        EXPECT_EQ(list->tb3.Text, c.year);
        EXPECT_EQ(list->ed4.Text, c.comment);
        EXPECT_EQ(list->tb2.Text(), c.genre);
        EXPECT_EQ(list->SrcList.Items.value(0), c.line1);
        EXPECT_TRUE(list->DstList.Items.isEmpty());
    }
}

TEST_F(DiscInfo, OddIdentitiesAndProgramsAreReadAsFarAsTheyGoAndTheTimersComeBack)
{
    struct Case
    {
        const char *name;
        QString identity;
        QByteArray order;
        QString discId;
        QList<int> program; // tracks
        bool scrollWasOn;
    };
    const Case cases[] = {
        {"a plain disc, scrolling", "123456789", "2 0", "075BCD15", {3, 1}, true},
        {"a plain disc, not scrolling", "123456789", "2 0", "075BCD15", {3, 1}, false},
        {"an identity that is no number keeps the last disc's id",
         "CD-TEXT",
         "1",
         "075BCD15",
         {2},
         true},
        {"an empty identity keeps it too", "   ", "1", "075BCD15", {2}, true},
        {"indices past the disc and empty tokens are left out",
         "123456789",
         "1,, 9 x2 3",
         "075BCD15",
         {2, 3},
         true},
        {"a number too long for an index", "123456789", "99999999999999 0", "075BCD15", {1}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeIni("[075BCD15]\r\norder=" + c.order + "\r\n");
        startWith(threeTracks());
        ASSERT_EQ(list->DiscId, "075BCD15");

        cd.insertDisc(kDrive, threeTracks(c.identity));
        form->ScrollTimer->SetEnabled(c.scrollWasOn);
        form->DisplayTimer->SetEnabled(false);
        form->LoadDiscInfo();
        EXPECT_EQ(list->DiscId, c.discId);
        QList<int> program;
        for (const QString &line : list->DstList.Items)
            program.append(TrackNumberOf(line));
        EXPECT_EQ(program, c.program);
        EXPECT_TRUE(form->DisplayTimer->Enabled());
        EXPECT_EQ(form->ScrollTimer->Enabled(), c.scrollWasOn);
    }
}

TEST_F(DiscInfo, ASectionWrittenByTheWindowsPlayerWithoutLeadingZerosIsFound)
{
    struct Case
    {
        const char *name;
        QByteArray ini;
        QString artist;
    };
    const Case cases[] = {
        {"only the unpadded name", "[75BCD15]\r\nartist=Windows\r\n", "Windows"},
        {"both names: the padded one wins",
         "[75BCD15]\r\nartist=Windows\r\n[075BCD15]\r\nartist=Quavelin\r\n", "Quavelin"},
        {"a different disc", "[75BCD16]\r\nartist=Other\r\n", "unknown artist"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeIni(c.ini);
        startWith(threeTracks());
        EXPECT_EQ(list->ed1.Text, c.artist);
    }
}

TEST_F(DiscInfo, SavingADiscFoundUnderItsWindowsNameWritesTheQuavelinName)
{
    const QByteArray windows = "[75BCD15]\r\nartist=Windows\r\ntitle=T\r\n0=One\r\n";
    writeIni(windows);
    startWith(threeTracks());
    list->tb2.SetItemIndex(-1);
    list->SaveClick();
    EXPECT_EQ(readIni(),
              windows
                  + "[075BCD15]\r\nEntryType=1\r\nartist=Windows\r\ntitle=T\r\nnumtracks=3\r\n"
                    "genre=\r\nyear=1999\r\ncomment=\r\n0=One\r\n");
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(DiscInfo, SaveChangesOnlyTheDiscsLinesAndReloadsTheRecord)
{
    const QByteArray before = "; kept as it is\r\n[Other]\r\nartist=Nobody\r\n\r\n";
    const QByteArray after = "\r\n[After]\r\nartist=Caf\xE9\r\n"; // Windows-1252
    const QByteArray section = "[075BCD15]\r\nEntryType=1\r\nartist=The Band\r\ntitle=Songs\r\n"
                               "numtracks=3\r\ngenre=Rock\r\nyear=1987\r\ncomment=Live\r\n"
                               "0=Intro\r\n2=Old\r\norder=2 0\r\nnumplay=2\r\n";
    writeIni(before + section + after);
    startWith(threeTracks());
    ASSERT_EQ(list->DstList.Count(), 2);

    // A save without edits finds nothing to change.
    list->SaveClick();
    EXPECT_EQ(readIni(), before + section + after);

    list->ed1.SetText("New Band");
    list->SrcList.Items[1] = FormatTrackLine(2, "  Second ", 62000); // trimmed on the way out
    list->SrcList.Items[2] = trackLabel(3); // unnamed: its old name stays in the file
    list->DstList.Items = {list->SrcList.Items[1], list->SrcList.Items[0]};
    list->ed3.SetText("being typed");
    list->SaveClick();
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(readIni(),
              before
                  + "[075BCD15]\r\nEntryType=1\r\nartist=New Band\r\ntitle=Songs\r\n"
                    "numtracks=3\r\ngenre=Rock\r\nyear=1987\r\ncomment=Live\r\n"
                    "0=Intro\r\n2=Old\r\norder=1 0\r\nnumplay=2\r\n1=Second\r\n"
                  + after);

    // The record is read again: the file's names, the program as saved.
    EXPECT_EQ(list->ed3.Text, "");
    EXPECT_EQ(list->SrcList.Items,
              QStringList({"CD Track 1  - Intro [1:01]", "CD Track 2  - Second [1:02]",
                           "CD Track 3  - Old [1:03]"}));
    EXPECT_EQ(list->DstList.Items, QStringList({list->SrcList.Items[1], list->SrcList.Items[0]}));

    // Without a program the file keeps the one it had, and the next load shows it again.
    list->DstList.Clear();
    list->SaveClick();
    EXPECT_EQ(list->DstList.Count(), 2);
    EXPECT_TRUE(readIni().contains("order=1 0\r\nnumplay=2\r\n"));
}

TEST_F(DiscInfo, TheFirstSaveCreatesTheFileAndItsFolder)
{
    startWith(threeTracks());
    list->SrcList.Items[0] = FormatTrackLine(1, "Intro", 61000);
    list->tb2.SetItemIndex(0);
    list->SaveClick();
    EXPECT_EQ(readIni(),
              "[075BCD15]\r\nEntryType=1\r\nartist=unknown artist\r\ntitle=unknown title\r\n"
              "numtracks=3\r\ngenre=A Cappela\r\nyear=1999\r\ncomment=\r\n0=Intro\r\n");
    EXPECT_EQ(list->SrcList.Items[0], "CD Track 1  - Intro [1:01]");
}

TEST_F(DiscInfo, AFailedSaveLeavesTheFileAndTheEditsAndShowsThePath)
{
    QByteArray ini;
    for (int disc = 0; disc < 200; ++disc)
        ini += "[" + QByteArray::number(disc, 16) + "]\r\nartist=Someone\r\ntitle=T\r\n";
    ini += "[075BCD15]\r\nartist=The Band\r\n";
    writeIni(ini);
    startWith(threeTracks());
    list->ed1.SetText("Edited");
    list->ed3.SetText("being typed");
    {
        FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.ok());
        list->SaveClick();
    }
    EXPECT_EQ(readIni(), ini);
    EXPECT_EQ(dialogs.errors, QStringList({"Unable to write to " + desktop.discInfo}));
    EXPECT_EQ(list->ed1.Text, "Edited") << "the record is not read again";
    EXPECT_EQ(list->ed3.Text, "being typed");
    EXPECT_EQ(
        QDir(QFileInfo(desktop.discInfo).absolutePath()).entryList(QDir::Files | QDir::Hidden),
        QStringList({"cdplayer.ini"}))
        << "no temporary file left behind";
}

TEST_F(DiscInfo, AFileThatCannotBeReadIsNeverReplaced)
{
    ASSERT_TRUE(QDir().mkpath(desktop.discInfo + QStringLiteral("/inside")));
    startWith(threeTracks());
    list->SaveClick();
    EXPECT_EQ(dialogs.errors, QStringList({"Unable to write to " + desktop.discInfo}));
    EXPECT_TRUE(QFileInfo(desktop.discInfo + QStringLiteral("/inside")).isDir());
}

TEST_F(DiscInfo, TheIniButtonOpensTheFileInTheTextEditor)
{
    start();
    list->infonotepadClick();
    EXPECT_EQ(desktop.openedFiles, QStringList({desktop.discInfo}));
    EXPECT_EQ(readIni(), "") << "a file for the editor to open";

    writeIni("[A]\r\nk=v\r\n");
    desktop.editorWorks = false;
    list->infonotepadClick();
    EXPECT_EQ(readIni(), "[A]\r\nk=v\r\n");
    EXPECT_EQ(dialogs.errors, QStringList({"Unable to open " + desktop.discInfo}));
}

} // namespace
} // namespace quavelin::test
