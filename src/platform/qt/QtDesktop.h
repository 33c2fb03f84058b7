#pragma once

#include "platform/Desktop.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace quavelin {

// One argument of a desktop entry's Exec key, as the Desktop Entry Specification wants it:
// quoted when it holds a reserved character (inside quotes ", `, $ and \ take a backslash), %
// doubled, then escaped as a string value (\ → \\, newline → \n, tab → \t, return → \r).
[[nodiscard]] QString desktopExecArgument(const QString &argument);

// The desktop entry that starts `executable` for an audio CD.
[[nodiscard]] QByteArray cdPlayerDesktopEntry(const QString &executable);

// The content of a mimeapps.list with `mimeType=desktopFile` in its [Default Applications]
// group: an existing line for the type there is replaced, else the line goes at the end of the
// group, else the group is added at the end of the file. Every other byte stays as it was.
[[nodiscard]] QByteArray withDefaultApplication(const QByteArray &mimeapps,
                                                const QByteArray &mimeType,
                                                const QByteArray &desktopFile);

class PointerWatch;

// The desktop session through Qt. The window is the player's main window: it is the one that
// is minimized, whose screen counts when the cursor is on none, and whose title the task bar
// shows. Main thread only.
class QtDesktop : public Desktop
{
public:
    explicit QtDesktop(QWidget *window = nullptr);
    ~QtDesktop() override;
    // The windows are made after the platform: the main window is handed over once it exists.
    void setWindow(QWidget *window) { m_window = window; }

    // While the pointer is over none of the program's windows, as the windows' enter and leave
    // events tell, this is where it was when it left the last one: outside them all, which is
    // what matters to the program, and asked of the window system only then.
    QPoint cursorPos() override;
    // As the windows' enter and leave events tell; OnPointerMoved runs at each enter, leave and
    // move over a window.
    bool pointerOverProgram() override;
    // The whole screen under the cursor, else the window's screen, else the primary screen.
    QRect screenRect() override;
    QList<QRect> screenRects() override;
    void minimize() override;
    void beep() override;
    bool openInEditor(const QString &path) override;
    // The window's title; without a window, the application's display name.
    void setApplicationTitle(const QString &title) override;

    // $XDG_DATA_HOME/quavelin, each $XDG_DATA_DIRS entry + /quavelin, the executable's folder.
    QStringList dataFolders() override;
    // $XDG_DATA_HOME/quavelin/cdplayer.ini. The folder may not exist yet: the writer makes it.
    QString discInfoPath() override;
    QString currentFolder() override;
    // Writes $XDG_DATA_HOME/applications/quavelin.desktop and makes it the default for audio
    // CDs in $XDG_CONFIG_HOME/mimeapps.list. Both files are replaced atomically; when the
    // second cannot be, the first is put back as it was.
    Registration registerAsCdPlayer() override;

private:
    PointerWatch &pointer();

    QPointer<QWidget> m_window;
    std::unique_ptr<PointerWatch> m_pointer; // made with an application, else when asked
};

} // namespace quavelin
