// "Export cd infos": the record as a text file for people.

#include "discinfo/TrackLine.h"
#include "platform/AtomicWrite.h"
#include "platform/Dialogs.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"

namespace quavelin {

namespace {

// "Track: n -", then the name and the bracketed time when the track has a name.
QString exportTrackLine(const QString &label, int n, const QString &line)
{
    QString text = label + u' ' + QString::number(n) + QStringLiteral(" -");
    const qsizetype prefix = n < 10 ? 14 : 13;
    if (line.size() > trackLabel(n).size())
        text += u' ' + line.mid(prefix);
    return text;
}

} // namespace

void TQvListForm::Exportinfos1Click()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Export CD Infos...");
    options.filter = QStringLiteral("Text File *.txt|*.txt");
    options.defaultExt = QStringLiteral("txt");
    Dialogs &dialogs = *m_main.platform().dialogs;
    const std::optional<QString> path = dialogs.saveFile(options);
    if (!path || path->isEmpty())
        return;

    StrHolder.clear();
    StrHolder.append(QStringLiteral("ID: ") + DiscId);
    auto field = [this](const Label &label, const QString &value) {
        StrHolder.append(label.Caption + u' ' + value);
    };
    field(Label2, ed1.Text);
    field(Label3, ed2.Text);
    field(Label4, ed4.Text);
    field(Label5, tb2.Text());
    field(Label6, tb3.Text);
    for (int k = 0; k < SrcList.Count(); ++k)
        StrHolder.append(exportTrackLine(Label1.Caption, k + 1, SrcList.Items.at(k)));
    StrHolder.append(Panels1.Caption);

    QByteArray bytes;
    for (const QString &line : StrHolder)
        bytes += line.toUtf8() + "\r\n";
    // The old content or the new, never a cut-off file; into a folder that exists.
    if (!writeFileAtomically(*path, bytes, nullptr, MissingFolders::Fail))
        dialogs.showError(QStringLiteral("Cannot create file %1").arg(*path));
}

} // namespace quavelin
