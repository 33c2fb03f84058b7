#include "platform/qt/QtDesktop.h"

#include "platform/AtomicWrite.h"
#include "platform/FileRead.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <functional>
#include <utility>
#include <vector>

namespace quavelin {

namespace {

constexpr char cdMimeType[] = "x-content/audio-cdda";
constexpr char desktopFileName[] = "quavelin.desktop";
constexpr char defaultsGroup[] = "Default Applications";

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// A line of a key file, with its end ("\n", "\r\n", or nothing on an unterminated last line).
struct KeyFileLine
{
    QByteArray text;
    QByteArray end;

    [[nodiscard]] bool isBlank() const { return text.trimmed().isEmpty(); }
    // The group a header line opens; empty for other lines.
    [[nodiscard]] QByteArray group() const
    {
        const QByteArray t = text.trimmed();
        if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']'))
            return {};
        return t.mid(1, t.size() - 2);
    }
    [[nodiscard]] bool isHeader() const { return !group().isEmpty(); }
    [[nodiscard]] QByteArray key() const
    {
        const qsizetype eq = text.indexOf('=');
        if (eq < 0 || text.trimmed().startsWith('#'))
            return {};
        return text.left(eq).trimmed();
    }
};

std::vector<KeyFileLine> splitLines(const QByteArray &bytes)
{
    std::vector<KeyFileLine> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', start);
        const qsizetype stop = nl < 0 ? bytes.size() : nl;
        QByteArray text = bytes.mid(start, stop - start);
        QByteArray end = nl < 0 ? QByteArray() : QByteArray("\n");
        if (nl >= 0 && text.endsWith('\r')) {
            text.chop(1);
            end = "\r\n";
        }
        lines.push_back(KeyFileLine {text, end});
        start = stop + 1;
    }
    return lines;
}

QByteArray joinLines(const std::vector<KeyFileLine> &lines)
{
    QByteArray bytes;
    for (const KeyFileLine &line : lines)
        bytes += line.text + line.end;
    return bytes;
}

// What a file that may be absent holds: empty when it is absent, nothing when it cannot be read.
std::optional<QByteArray> readIfPresent(const QString &path)
{
    FileContents file = readRegularFile(path, kSettingsFileLimit);
    if (file.status == FileContents::Status::Missing)
        return QByteArray();
    if (!file.ok())
        return std::nullopt;
    return std::move(file.bytes);
}

} // namespace

QString desktopExecArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    static const QString escapedInQuotes = QStringLiteral("\"`$\\");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString quoted;
    if (needsQuotes) {
        quoted += QLatin1Char('"');
        for (const QChar c : argument) {
            if (escapedInQuotes.contains(c))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        quoted += QLatin1Char('"');
    } else {
        quoted = argument;
    }
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));

    // The Exec value is a string value too; its escapes are undone before the quoting is read.
    QString value;
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case '\\':
            value += QStringLiteral("\\\\");
            break;
        case '\n':
            value += QStringLiteral("\\n");
            break;
        case '\t':
            value += QStringLiteral("\\t");
            break;
        case '\r':
            value += QStringLiteral("\\r");
            break;
        default:
            value += c;
        }
    }
    return value;
}

QByteArray cdPlayerDesktopEntry(const QString &executable)
{
    return QByteArray("[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=Quavelin\n"
                      "Exec=")
        + desktopExecArgument(executable).toUtf8()
        + QByteArray("\n"
                     "Icon=quavelin\n"
                     "Terminal=false\n"
                     "MimeType=x-content/audio-cdda;\n"
                     "Categories=AudioVideo;Audio;Player;\n");
}

QByteArray withDefaultApplication(const QByteArray &mimeapps, const QByteArray &mimeType,
                                  const QByteArray &desktopFile)
{
    std::vector<KeyFileLine> lines = splitLines(mimeapps);
    const QByteArray newline = mimeapps.contains("\r\n") ? "\r\n" : "\n";
    const QByteArray entry = mimeType + '=' + desktopFile;

    // A group may appear more than once; a reader merges them, so every copy is kept right.
    bool replaced = false;
    bool inDefaults = false;
    int defaultsSeen = 0;
    std::ptrdiff_t endOfFirstGroup = -1; // the last line that belongs to the first such group
    for (std::size_t i = 0; i < lines.size(); ++i) {
        KeyFileLine &line = lines[i];
        if (line.isHeader()) {
            inDefaults = line.group() == defaultsGroup;
            if (inDefaults && ++defaultsSeen == 1)
                endOfFirstGroup = std::ptrdiff_t(i);
            continue;
        }
        if (!inDefaults)
            continue;
        if (line.key() == mimeType) {
            line.text = entry;
            replaced = true;
        }
        if (defaultsSeen == 1 && !line.isBlank())
            endOfFirstGroup = std::ptrdiff_t(i);
    }
    if (replaced)
        return joinLines(lines);

    if (endOfFirstGroup >= 0) {
        KeyFileLine &last = lines[std::size_t(endOfFirstGroup)];
        if (last.end.isEmpty())
            last.end = newline;
        lines.insert(lines.begin() + endOfFirstGroup + 1, KeyFileLine {entry, newline});
        return joinLines(lines);
    }

    if (!lines.empty()) {
        if (lines.back().end.isEmpty())
            lines.back().end = newline;
        if (!lines.back().isBlank())
            lines.push_back(KeyFileLine {{}, newline});
    }
    lines.push_back(KeyFileLine {'[' + QByteArray(defaultsGroup) + ']', newline});
    lines.push_back(KeyFileLine {entry, newline});
    return joinLines(lines);
}

// Follows the pointer in and out of the program's windows and over them through an event filter
// on the application: enter, leave and moves reach each window before its widgets, whether its
// widgets follow the mouse or not. Each of them is told.
class PointerWatch : public QObject
{
public:
    explicit PointerWatch(std::function<void()> onMoved)
        : m_outside(QCursor::pos())
        , m_onMoved(std::move(onMoved))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    QPoint pos() const { return m_under ? QCursor::pos() : m_outside; }
    bool over() const { return !m_under.isNull(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWindowType())
            return false;
        if (event->type() == QEvent::Enter) {
            m_under = watched;
            m_onMoved();
        } else if (event->type() == QEvent::MouseMove) {
            m_onMoved();
        } else if (event->type() == QEvent::Leave && m_under == watched) {
            m_under = nullptr;
            m_outside = QCursor::pos();
            m_onMoved();
        }
        return false;
    }

private:
    QPointer<QObject> m_under; // the window the pointer is over
    QPoint m_outside;
    std::function<void()> m_onMoved;
};

QtDesktop::QtDesktop(QWidget *window)
    : m_window(window)
{
    // Before the windows exist, so that no enter goes unseen.
    if (QCoreApplication::instance())
        pointer();
}

QtDesktop::~QtDesktop() = default;

PointerWatch &QtDesktop::pointer()
{
    if (!m_pointer)
        m_pointer = std::make_unique<PointerWatch>([this] {
            if (OnPointerMoved)
                OnPointerMoved();
        });
    return *m_pointer;
}

QPoint QtDesktop::cursorPos()
{
    if (!QCoreApplication::instance())
        return QCursor::pos();
    return pointer().pos();
}

bool QtDesktop::pointerOverProgram()
{
    // Without an application no event tells: the pointer may be anywhere.
    return !QCoreApplication::instance() || pointer().over();
}

QRect QtDesktop::screenRect()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen && m_window)
        screen = m_window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

QList<QRect> QtDesktop::screenRects()
{
    QList<QRect> rects;
    for (const QScreen *screen : QGuiApplication::screens())
        rects.append(screen->geometry());
    return rects;
}

void QtDesktop::minimize()
{
    if (m_window)
        m_window->showMinimized();
}

void QtDesktop::beep()
{
    QApplication::beep();
}

bool QtDesktop::openInEditor(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtDesktop::setApplicationTitle(const QString &title)
{
    if (m_window)
        m_window->setWindowTitle(title);
    else
        QGuiApplication::setApplicationDisplayName(title);
}

QStringList QtDesktop::dataFolders()
{
    QStringList folders;
    // The first entry is $XDG_DATA_HOME, the others come from $XDG_DATA_DIRS.
    for (const QString &dir :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.append(dir + QStringLiteral("/quavelin"));
    folders.append(QCoreApplication::applicationDirPath());
    folders.removeDuplicates();
    return folders;
}

QString QtDesktop::discInfoPath()
{
    return dataHome() + QStringLiteral("/quavelin/cdplayer.ini");
}

QString QtDesktop::currentFolder()
{
    return QDir::currentPath();
}

Desktop::Registration QtDesktop::registerAsCdPlayer()
{
    const QString entryPath =
        dataHome() + QStringLiteral("/applications/") + QLatin1String(desktopFileName);
    const QString listPath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/mimeapps.list");
    // Both are read first: a file that exists but cannot be read is never replaced, since that
    // would lose its lines.
    const bool entryExisted = QFileInfo::exists(entryPath);
    const std::optional<QByteArray> oldEntry = readIfPresent(entryPath);
    if (!oldEntry)
        return {entryPath};
    const std::optional<QByteArray> list = readIfPresent(listPath);
    if (!list)
        return {listPath};

    if (!writeFileAtomically(entryPath,
                             cdPlayerDesktopEntry(QCoreApplication::applicationFilePath())))
        return {entryPath};
    if (!writeFileAtomically(listPath,
                             withDefaultApplication(*list, cdMimeType, desktopFileName))) {
        // The entry goes back to what it was: a registration that fails changes no file.
        if (entryExisted)
            (void)writeFileAtomically(entryPath, *oldEntry);
        else
            QFile::remove(entryPath);
        return {listPath};
    }
    return {};
}

} // namespace quavelin
