#include "platform/qt/QtDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QRegularExpression>

namespace quavelin {

namespace {

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

MessageResult resultOf(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return MessageResult::Yes;
    case QMessageBox::No:
        return MessageResult::No;
    case QMessageBox::Cancel:
        return MessageResult::Cancel;
    default:
        return MessageResult::Ok;
    }
}

// Qt's own pattern list: "*.wav; *.mp3" → "*.wav *.mp3", with "*.*" meaning every file.
QString qtPatterns(const QString &patterns)
{
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    QStringList list = patterns.split(separators, Qt::SkipEmptyParts);
    for (QString &pattern : list)
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
    return list.join(QLatin1Char(' '));
}

// "Text files (*.txt)" for the patterns "*.txt": a description that already shows its patterns
// shows them in Qt's form, any other gets them appended.
QString qtFilter(const QString &description, const QString &patterns)
{
    QString shown = QLatin1Char('(') + patterns + QLatin1Char(')');
    const QString trimmed = description.trimmed();
    if (trimmed.isEmpty())
        return shown;
    const qsizetype open = trimmed.lastIndexOf(QLatin1Char('('));
    if (trimmed.endsWith(QLatin1Char(')')) && open >= 0
        && qtPatterns(trimmed.mid(open + 1, trimmed.size() - open - 2)) == patterns) {
        const QString head = trimmed.left(open).trimmed();
        return head.isEmpty() ? shown : head + QLatin1Char(' ') + shown;
    }
    return trimmed + QLatin1Char(' ') + shown;
}

// "qvp" for ".qvp" or "qvp".
QString bareExtension(const QString &ext)
{
    qsizetype dots = 0;
    while (dots < ext.size() && ext[dots] == QLatin1Char('.'))
        ++dots;
    return ext.mid(dots);
}

// The folder and name a file dialog opens on.
QString startPath(const FileDialogOptions &options)
{
    if (options.fileName.isEmpty())
        return options.initialDir;
    if (options.initialDir.isEmpty() || QFileInfo(options.fileName).isAbsolute())
        return options.fileName;
    return QDir(options.initialDir).filePath(options.fileName);
}

// A file whose mode lets no one write it (root included), or that this user cannot write (an
// immutable file, a read-only mount). WriteUser is left out: it is this user's access, which
// root always has.
bool isReadOnly(const QString &path)
{
    const QFileInfo info(path);
    constexpr auto anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !(info.permissions() & anyWrite) || !info.isWritable();
}

} // namespace

QString qtFileFilter(const QString &pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = qtPatterns(parts[i + 1]);
        if (!patterns.isEmpty())
            filters.append(qtFilter(parts[i], patterns));
    }
    return filters.join(QStringLiteral(";;"));
}

QString withDefaultExtension(const QString &path, const QString &defaultExt)
{
    const QString ext = bareExtension(defaultExt);
    const QFileInfo info(path);
    if (ext.isEmpty() || path.endsWith(QLatin1Char('.')) || !info.suffix().isEmpty()
        || info.fileName().isEmpty())
        return path;
    return path + QLatin1Char('.') + ext;
}

MessageResult QtDialogs::messageBox(const QString &text, const QString &caption,
                                    MessageButtons buttons, MessageIcon icon)
{
    QMessageBox box(qtIcon(icon), caption, text, QMessageBox::NoButton, m_parent);
    if (buttons == MessageButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        // Closing the box or pressing Escape is the same answer as Cancel.
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    return resultOf(box.exec());
}

void QtDialogs::showError(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), message,
                    QMessageBox::Ok, m_parent);
    box.exec();
}

std::optional<QString> QtDialogs::runFileDialog(const FileDialogOptions &options,
                                                FileDialogKind kind)
{
    FileDialogOptions asked = options;
    for (;;) {
        const std::optional<QString> path = askForFile(asked, kind);
        if (!path || kind != FileDialogKind::Open || !options.refuseReadOnly || !isReadOnly(*path))
            return path;
        QMessageBox::warning(m_parent, options.title,
                             QStringLiteral("%1\nThis file is read-only. Choose another file.")
                                 .arg(QDir::toNativeSeparators(*path)));
        asked.initialDir.clear();
        asked.fileName = *path;
    }
}

std::optional<QString> QtDialogs::askForFile(const FileDialogOptions &options, FileDialogKind kind)
{
    QFileDialog dialog(m_parent, options.title, startPath(options), qtFileFilter(options.filter));
    if (kind == FileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // The dialog adds the extension itself before it asks whether to replace an existing file,
    // so the question is about the file that will be written.
    dialog.setDefaultSuffix(bareExtension(options.defaultExt));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty())
        return std::nullopt;
    // An open dialog accepts only files that exist, and one of them keeps its name as it is.
    if (kind == FileDialogKind::Open && QFileInfo::exists(path))
        return path;
    return withDefaultExtension(path, options.defaultExt);
}

std::optional<QString> QtDialogs::openFile(const FileDialogOptions &options)
{
    return runFileDialog(options, FileDialogKind::Open);
}

std::optional<QString> QtDialogs::saveFile(const FileDialogOptions &options)
{
    return runFileDialog(options, FileDialogKind::Save);
}

std::optional<QString> QtDialogs::selectFolder(const QString &caption, const QString &startDir)
{
    const QString folder = QFileDialog::getExistingDirectory(m_parent, caption, startDir);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

} // namespace quavelin
