#include "platform/qt/QtDesktop.h"
#include "qt/FileBytes.h"
#include "support/SmallTmpfs.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace quavelin {
namespace {

using test::readBytes;
using test::writeBytes;

// Points the XDG variables at a fresh folder for the test, and puts them back after it.
class QtDesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        pointXdgAtTempFolders();
    }
    void pointXdgAtTempFolders()
    {
        setEnv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")));
        setEnv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")));
        setEnv("XDG_DATA_DIRS",
               m_dir.filePath(QStringLiteral("share1")) + QLatin1Char(':')
                   + m_dir.filePath(QStringLiteral("share2")));
    }
    void TearDown() override
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    void setEnv(const char *name, const QString &value)
    {
        if (!m_saved.contains(name))
            m_saved[name] = qEnvironmentVariableIsSet(name)
                ? std::optional<QByteArray>(qgetenv(name))
                : std::nullopt;
        qputenv(name, QFile::encodeName(value));
    }
    QString path(const char *relative) const { return m_dir.filePath(QString::fromUtf8(relative)); }
    QString desktopEntryPath() const { return path("data/applications/quavelin.desktop"); }
    QString mimeappsPath() const { return path("config/mimeapps.list"); }

    QTemporaryDir m_dir;
    std::map<const char *, std::optional<QByteArray>> m_saved;
    QtDesktop m_desktop;
};

TEST_F(QtDesktopTest, FoldersFollowTheXdgVariables)
{
    EXPECT_EQ(m_desktop.dataFolders(),
              QStringList({path("data/quavelin"), path("share1/quavelin"), path("share2/quavelin"),
                           QCoreApplication::applicationDirPath()}));
    EXPECT_EQ(m_desktop.discInfoPath(), path("data/quavelin/cdplayer.ini"));
    EXPECT_FALSE(QFileInfo::exists(path("data"))); // asking creates nothing

    // Nothing is cached: a variable changed later is seen by the next call.
    setEnv("XDG_DATA_HOME", path("elsewhere"));
    EXPECT_EQ(m_desktop.dataFolders().value(0), path("elsewhere/quavelin"));
    EXPECT_EQ(m_desktop.discInfoPath(), path("elsewhere/quavelin/cdplayer.ini"));
}

TEST_F(QtDesktopTest, RegistrationWritesTheDesktopEntryAndTheDefaultTheSameEachTime)
{
    const QByteArray entry = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Quavelin\n"
                             "Exec="
        + desktopExecArgument(QCoreApplication::applicationFilePath()).toUtf8()
        + "\n"
          "Icon=quavelin\n"
          "Terminal=false\n"
          "MimeType=x-content/audio-cdda;\n"
          "Categories=AudioVideo;Audio;Player;\n";
    const QByteArray mimeapps = "[Default Applications]\nx-content/audio-cdda=quavelin.desktop\n";
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        EXPECT_TRUE(m_desktop.registerAsCdPlayer().ok());
        EXPECT_EQ(readBytes(desktopEntryPath()), entry);
        EXPECT_EQ(readBytes(mimeappsPath()), mimeapps);
    }
}

TEST_F(QtDesktopTest, RegistrationKeepsEveryOtherByteOfMimeapps)
{
    const QByteArray before = "# managed by hand  \n"
                              "[Added Associations]\r\n"
                              "x-content/audio-cdda=vlc.desktop;\n"
                              "\n"
                              "[Default Applications]\n"
                              "text/plain=org.gnome.TextEditor.desktop\n"
                              "x-content/audio-cdda = old-player.desktop;\n"
                              "audio/x-wav=caf\xe9.desktop\n"
                              "\n"
                              "[Removed Associations]\n"
                              "image/png=eog.desktop";
    writeBytes(mimeappsPath(), before);
    ASSERT_TRUE(m_desktop.registerAsCdPlayer().ok());
    QByteArray expected = before;
    expected.replace("x-content/audio-cdda = old-player.desktop;",
                     "x-content/audio-cdda=quavelin.desktop");
    EXPECT_EQ(readBytes(mimeappsPath()), expected);
}

TEST_F(QtDesktopTest, RegistrationOnAFullDiskKeepsMimeapps)
{
    test::SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << qPrintable(disk.reason());
    setEnv("XDG_CONFIG_HOME", disk.filePath(QStringLiteral("config")));
    const QString list = disk.filePath(QStringLiteral("config/mimeapps.list"));
    const QByteArray before = "[Default Applications]\ntext/plain=editor.desktop\n";
    writeBytes(list, before);
    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(m_desktop.registerAsCdPlayer().ok());
    EXPECT_EQ(readBytes(list), before);
}

TEST_F(QtDesktopTest, AFailedRegistrationNamesTheFileAndChangesNone)
{
    struct Case
    {
        const char *name;
        const char *variable;
        const char *failedFile;
        QByteArray entryBefore; // empty: no desktop entry before
    };
    const Case cases[] = {
        {"data folder under a file",
         "XDG_DATA_HOME",
         "blocker/sub/applications/quavelin.desktop",
         {}},
        {"config folder under a file", "XDG_CONFIG_HOME", "blocker/sub/mimeapps.list", {}},
        {"config folder under a file, an entry there before", "XDG_CONFIG_HOME",
         "blocker/sub/mimeapps.list", "[Desktop Entry]\nName=Mine\n"},
    };
    // A regular file where a folder should be: root cannot write there either.
    writeBytes(path("blocker"), "not a folder");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pointXdgAtTempFolders();
        QFile::remove(desktopEntryPath());
        if (!c.entryBefore.isEmpty())
            writeBytes(desktopEntryPath(), c.entryBefore);
        setEnv(c.variable, path("blocker/sub"));
        Desktop::Registration result;
        EXPECT_NO_THROW(result = m_desktop.registerAsCdPlayer());
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.failedPath, path(c.failedFile));
        EXPECT_EQ(QFileInfo::exists(desktopEntryPath()), !c.entryBefore.isEmpty());
        EXPECT_EQ(readBytes(desktopEntryPath()), c.entryBefore);
    }
}

// The Exec value read back as a launcher reads it: string escapes first, then the quoting.
QString execProgram(const QByteArray &entry)
{
    QString value;
    for (const QByteArray &line : entry.split('\n'))
        if (line.startsWith("Exec="))
            value = QString::fromUtf8(line.mid(5));
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            unescaped += value[i];
            continue;
        }
        const QChar next = value[++i];
        unescaped += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
    }
    unescaped.replace(QStringLiteral("%%"), QStringLiteral("%"));
    if (!unescaped.startsWith(u'"'))
        return unescaped;
    QString program;
    for (qsizetype i = 1; i + 1 < unescaped.size(); ++i) {
        if (unescaped[i] == u'\\')
            ++i;
        program += unescaped[i];
    }
    return program;
}

TEST(CdPlayerDesktopEntry, IsValidAndNamesTheProgramWhateverItsPath)
{
    const bool haveValidator =
        !QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const char *const paths[] = {
        "/usr/bin/quavelin",
        "/home/me/my player/quavelin",
        "/home/me/Tom's \"best\" player/quavelin",
        "/opt/$HOME/100%/a\\b/`x`/quavelin",
    };
    for (const char *utf8 : paths) {
        const QString program = QString::fromUtf8(utf8);
        SCOPED_TRACE(utf8);
        const QByteArray entry = cdPlayerDesktopEntry(program);
        EXPECT_EQ(execProgram(entry), program);
        if (!haveValidator)
            continue;
        const QString file = dir.filePath(QStringLiteral("quavelin.desktop"));
        writeBytes(file, entry);
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(QStringLiteral("desktop-file-validate"), {file});
        ASSERT_TRUE(validate.waitForFinished(10000));
        const QByteArray said = validate.readAll();
        EXPECT_EQ(validate.exitCode(), 0) << said.constData();
        EXPECT_FALSE(said.contains("error")) << said.constData();
    }
}

TEST(DesktopExecArgument, QuotesAndEscapesAsTheDesktopEntryFormatWants)
{
    struct Case
    {
        const char *name;
        const char *path;
        const char *expected;
    };
    const Case cases[] = {
        {"plain", "/usr/bin/quavelin", "/usr/bin/quavelin"},
        {"space", "/opt/my player/quavelin", R"("/opt/my player/quavelin")"},
        {"single quote", "/opt/it's/q", R"("/opt/it's/q")"},
        {"dollar", "/opt/a$b/q", R"("/opt/a\\$b/q")"},
        {"backslash", "/opt/a\\b/q", R"("/opt/a\\\\b/q")"},
        {"double quote", "/opt/a\"b/q", R"("/opt/a\\"b/q")"},
        {"backtick", "/opt/a`b/q", R"("/opt/a\\`b/q")"},
        {"tilde and hash", "/opt/~x#1/q", R"("/opt/~x#1/q")"},
        {"percent", "/opt/100%/q", "/opt/100%%/q"},
        {"percent quoted", "/opt/100% x/q", R"("/opt/100%% x/q")"},
        {"newline and tab", "/opt/a\nb\tc/q", R"("/opt/a\nb\tc/q")"},
        {"not ASCII", "/opt/grün/q", "/opt/grün/q"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(desktopExecArgument(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected))
            << c.name;
}

TEST(WithDefaultApplication, ChangesOnlyTheLineOfTheType)
{
    struct Case
    {
        const char *name;
        QByteArray before;
        QByteArray after;
    };
    const QByteArray line = "x-content/audio-cdda=quavelin.desktop";
    const Case cases[] = {
        {"no file", "", "[Default Applications]\n" + line + "\n"},
        {"other groups only", "[Added Associations]\ntext/plain=a.desktop;\n",
         "[Added Associations]\ntext/plain=a.desktop;\n\n[Default Applications]\n" + line + "\n"},
        {"no newline at the end", "[Added Associations]\ntext/plain=a.desktop",
         "[Added Associations]\ntext/plain=a.desktop\n\n[Default Applications]\n" + line + "\n"},
        {"group without the type, before other groups",
         "[Default Applications]\ntext/html=f.desktop\n\n[Added Associations]\n"
         "x-content/audio-cdda=other.desktop;\n",
         "[Default Applications]\ntext/html=f.desktop\n" + line
             + "\n\n[Added Associations]\nx-content/audio-cdda=other.desktop;\n"},
        {"type already there",
         "[Default Applications]\ntext/html=f.desktop\nx-content/audio-cdda = rb.desktop;\n"
         "image/png=eog.desktop\n",
         "[Default Applications]\ntext/html=f.desktop\n" + line + "\nimage/png=eog.desktop\n"},
        {"header as the last line", "[Default Applications]",
         "[Default Applications]\n" + line + "\n"},
        {"windows line ends", "[Default Applications]\r\ntext/html=f.desktop\r\n",
         "[Default Applications]\r\ntext/html=f.desktop\r\n" + line + "\r\n"},
        {"commented line and longer key stay",
         "[Default Applications]\n#x-content/audio-cdda=old.desktop\n"
         "x-content/audio-cdda-extra=e.desktop\n",
         "[Default Applications]\n#x-content/audio-cdda=old.desktop\n"
         "x-content/audio-cdda-extra=e.desktop\n"
             + line + "\n"},
        {"type in a repeated group",
         "[Default Applications]\na/b=x.desktop\n[Other]\n[Default Applications]\n"
         "x-content/audio-cdda=rb.desktop\n",
         "[Default Applications]\na/b=x.desktop\n[Other]\n[Default Applications]\n" + line + "\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(withDefaultApplication(c.before, "x-content/audio-cdda", "quavelin.desktop"),
                  c.after)
            << c.name;
}

TEST(QtDesktopWindow, TitleAndMinimizeGoToTheWindow)
{
    const QString displayName = QGuiApplication::applicationDisplayName();
    QWidget window;
    window.show();
    QtDesktop desktop(&window);
    desktop.setApplicationTitle(QStringLiteral("Track 3 [01:23]"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Track 3 [01:23]"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), displayName);

    desktop.minimize();
    EXPECT_TRUE(window.isMinimized());
}

TEST(QtDesktopWindow, EnterMovesAndLeaveOverAWindowAreToldWhetherItsWidgetsFollowTheMouse)
{
    QWidget window; // no mouse tracking: its widgets see no moves without a button
    window.show();
    QtDesktop desktop(&window);
    int told = 0;
    desktop.OnPointerMoved = [&] { ++told; };
    QWindow *handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPointF at(10, 10);

    QEnterEvent enter(at, at, window.mapToGlobal(at));
    QCoreApplication::sendEvent(handle, &enter);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(desktop.pointerOverProgram());
    QMouseEvent move(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    EXPECT_EQ(told, 2);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(handle, &leave);
    EXPECT_EQ(told, 3);
    EXPECT_FALSE(desktop.pointerOverProgram());
}

} // namespace
} // namespace quavelin
