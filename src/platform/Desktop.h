#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

namespace quavelin {

// Services of the desktop session. Main thread only.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // Cursor position in screen coordinates.
    [[nodiscard]] virtual QPoint cursorPos() = 0;
    // Whether the pointer is over one of the program's windows. While it is not, the pointer can
    // come back only through OnPointerMoved; while it is, it moves only through OnPointerMoved.
    [[nodiscard]] virtual bool pointerOverProgram() = 0;
    // The pointer has come over one of the program's windows, moved over them or left them.
    std::function<void()> OnPointerMoved;
    // The screen the player lives on, in screen coordinates.
    [[nodiscard]] virtual QRect screenRect() = 0;
    // Every screen of the desktop, in screen coordinates.
    [[nodiscard]] virtual QList<QRect> screenRects() = 0;
    virtual void minimize() = 0;
    virtual void beep() = 0;
    // Opens the file in the desktop's text editor. False when nothing could open it.
    virtual bool openInEditor(const QString &path) = 0;
    // The title the task bar shows for the program.
    virtual void setApplicationTitle(const QString &title) = 0;

    // The folders that hold the program's data (Skins, Lng, Discs), most personal first.
    [[nodiscard]] virtual QStringList dataFolders() = 0;
    // Where the disc-information file cdplayer.ini lives.
    [[nodiscard]] virtual QString discInfoPath() = 0;
    // The folder the program was started in.
    [[nodiscard]] virtual QString currentFolder() = 0;
    // What a registration did: it worked, or it names the file that could not be read or
    // written, and then no file was changed.
    struct Registration
    {
        QString failedPath; // empty when the registration worked
        [[nodiscard]] bool ok() const { return failedPath.isEmpty(); }
    };
    // Registers the program as the desktop's audio-CD player. Doing it again gives the same
    // files.
    [[nodiscard]] virtual Registration registerAsCdPlayer() = 0;
};

} // namespace quavelin
