// Reading a new disc and its record in the disc-information file (cdplayer.ini), and saving the
// record back.
//
// Each disc has one section, named by its DiscId:
//
//   [075BCD15]
//   EntryType=1
//   artist=...            title=, genre=, year=, comment= likewise
//   numtracks=12
//   0=name of track 1     one key per named track, 0-based
//   order=3 0 3           the program: 0-based tracks, separated by spaces
//   numplay=3
//
// EntryType, numtracks and numplay are written for other programs that share the file and are
// never read here.

#include "components/QvThdtimer.h"
#include "discinfo/TrackLine.h"
#include "platform/CdAudioDevice.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/ProfileFile.h"
#include "platform/Timers.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quavelin {

namespace {

// The section that holds the disc. A cdplayer.ini brought from Windows names it without the
// leading zeros of DiscId; when only that spelling exists, it is read. Writes always go to
// DiscId itself.
QString sectionToRead(const ProfileFile &file, const QString &discId)
{
    if (file.hasSection(discId))
        return discId;
    const std::optional<QString> unpadded = unpaddedDiscId(discId);
    return unpadded && file.hasSection(*unpadded) ? *unpadded : discId;
}

// The genre whose text is exactly the value, letter case included; none keeps the selection.
void selectGenre(ComboBox &genres, const QString &value)
{
    const qsizetype index = genres.Items.lastIndexOf(value);
    if (index >= 0)
        genres.SetItemIndex(int(index));
}

// The record of the disc as the file holds it, over the track table just read.
void readRecord(TQvMainForm &main, TQvListForm &list)
{
    const int tracks = main.TrackCount();
    QStringList lines;
    QStringList numbers;
    for (int n = 1; n <= tracks; ++n) {
        lines.append(trackLabel(n));
        numbers.append(QString::number(n));
    }
    list.DstList.Clear();

    if (const std::optional<QString> id =
            discIdFromIdentity(main.platform().cd->mediaIdentity(main.CdDeviceId)))
        list.DiscId = *id;

    const QString path = main.platform().desktop->discInfoPath();
    const ProfileFile file = path.isEmpty() ? ProfileFile() : ProfileFile::open(path);
    const QString section = sectionToRead(file, list.DiscId);
    list.ed1.SetText(
        file.readString(section, QStringLiteral("artist"), QStringLiteral("unknown artist")));
    list.ed2.SetText(
        file.readString(section, QStringLiteral("title"), QStringLiteral("unknown title")));
    list.tb3.SetText(file.readString(section, QStringLiteral("year"), QStringLiteral("1999")));
    list.ed4.SetText(file.readString(section, QStringLiteral("comment")));
    selectGenre(list.tb2, file.readString(section, QStringLiteral("genre")));

    for (int k = 0; k < tracks; ++k) {
        const QString name = file.readString(section, QString::number(k));
        if (!name.isEmpty())
            lines[k] = FormatTrackLine(k + 1, name, main.TrackLength(k + 1));
    }
    list.SrcList.SetItems(lines);
    list.tb1.SetItems(numbers);

    // An index that names no track of this disc is left out of the program.
    QStringList program;
    for (int index : parseOrder(file.readString(section, QStringLiteral("order")))) {
        if (index < lines.size())
            program.append(lines[index]);
    }
    list.DstList.SetItems(program);

    list.tb1.Enabled = list.SrcList.Count() > 0;
    if (list.tb1.Enabled) {
        list.tb1.SetItemIndex(0);
        list.EditRow = 0;
    }
    list.tb1.notify();
}

// Keeps the poll and the info-bar scroll off while the disc is read, and puts them back on
// however the reading ends: the poll always, the scroll as it was.
class TimersPaused
{
public:
    explicit TimersPaused(TQvMainForm &main)
        : m_main(main)
        , m_scrollWasOn(main.ScrollTimer && main.ScrollTimer->Enabled())
    {
        if (m_main.ScrollTimer)
            m_main.ScrollTimer->SetEnabled(false);
        if (m_main.DisplayTimer)
            m_main.DisplayTimer->SetEnabled(false);
    }
    ~TimersPaused()
    {
        if (m_main.ScrollTimer)
            m_main.ScrollTimer->SetEnabled(m_scrollWasOn);
        if (m_main.DisplayTimer)
            m_main.DisplayTimer->SetEnabled(true);
    }
    TimersPaused(const TimersPaused &) = delete;
    TimersPaused &operator=(const TimersPaused &) = delete;

private:
    TQvMainForm &m_main;
    bool m_scrollWasOn;
};

} // namespace

void TQvMainForm::LoadDiscInfo()
{
    const TimersPaused paused(*this);
    FillTrackTable();
    if (QvListForm)
        readRecord(*this, *QvListForm);
    DiscUnread = false;
    SetTrackBarPos(0);
    ShowTrackKeys();
}

void TQvListForm::SaveClick()
{
    const QString path = m_main.platform().desktop->discInfoPath();
    ProfileFile file = ProfileFile::open(path);
    const QString &section = DiscId;
    file.writeInteger(section, QStringLiteral("EntryType"), 1);
    file.writeString(section, QStringLiteral("artist"), ed1.Text);
    file.writeString(section, QStringLiteral("title"), ed2.Text);
    file.writeInteger(section, QStringLiteral("numtracks"), m_main.TrackCount());
    file.writeString(section, QStringLiteral("genre"), tb2.Text());
    file.writeString(section, QStringLiteral("year"), tb3.Text);
    file.writeString(section, QStringLiteral("comment"), ed4.Text);

    // Unnamed tracks write nothing, so a name stored earlier for one of them stays in the file.
    for (int k = 0; k < SrcList.Count(); ++k) {
        const QString &line = SrcList.Items.at(k);
        if (line.size() > 13)
            file.writeString(section, QString::number(k), TrackNameOf(line));
    }
    // Without a program the file keeps the one it had.
    if (DstList.Count() > 0) {
        QStringList order;
        for (const QString &line : DstList.Items)
            order.append(QString::number(TrackNumberOf(line) - 1));
        file.writeString(section, QStringLiteral("order"), order.join(u' '));
        file.writeInteger(section, QStringLiteral("numplay"), DstList.Count());
    }

    if (!file.save()) {
        m_main.platform().dialogs->showError(QStringLiteral("Unable to write to %1").arg(path));
        return;
    }
    ed3.SetText(QString());
    m_main.LoadDiscInfo();
}

void TQvListForm::infonotepadClick()
{
    Desktop &desktop = *m_main.platform().desktop;
    const QString path = desktop.discInfoPath();
    // An editor opens a file that exists; before the first save there is none yet.
    if (!QFileInfo::exists(path) && QDir().mkpath(QFileInfo(path).absolutePath())) {
        QFile file(path);
        (void)file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    if (!desktop.openInEditor(path))
        m_main.platform().dialogs->showError(QStringLiteral("Unable to open %1").arg(path));
}

} // namespace quavelin
