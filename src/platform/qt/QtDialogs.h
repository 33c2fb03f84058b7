#pragma once

#include "platform/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace quavelin {

// Turns "Presets (*.qvp)|*.qvp|All files (*.*)|*.*" (pairs of a description and patterns
// separated by ';') into Qt's "Presets (*.qvp);;All files (*)". Qt filters by what the
// parentheses at the end of a description hold: a description that ends with its own patterns
// shows them in Qt's form, any other description gets them appended. "*.*" becomes "*", which
// on Linux also matches names without a dot. A pair without patterns is dropped, and so is a
// last description without any.
[[nodiscard]] QString qtFileFilter(const QString &pairs);

// The name with "." + `defaultExt` appended when its file name has no extension. A name that
// ends with a dot says "no extension" and is kept; so is every name when `defaultExt` is empty.
[[nodiscard]] QString withDefaultExtension(const QString &path, const QString &defaultExt);

// Qt's message boxes and file dialogs, modal to `parent` (none: application modal). They run
// a nested event loop, so timers and wakers go on being served while one is open.
class QtDialogs : public Dialogs
{
public:
    explicit QtDialogs(QWidget *parent = nullptr)
        : m_parent(parent)
    { }
    // The windows are made after the platform: the main window becomes the parent once it exists.
    void setParent(QWidget *parent) { m_parent = parent; }

    MessageResult messageBox(const QString &text, const QString &caption, MessageButtons buttons,
                             MessageIcon icon) override;
    // A critical box with an OK button, captioned with the application's display name.
    void showError(const QString &message) override;
    std::optional<QString> openFile(const FileDialogOptions &options) override;
    std::optional<QString> saveFile(const FileDialogOptions &options) override;
    std::optional<QString> selectFolder(const QString &caption, const QString &startDir) override;

private:
    enum class FileDialogKind { Open, Save };
    std::optional<QString> runFileDialog(const FileDialogOptions &options, FileDialogKind kind);
    std::optional<QString> askForFile(const FileDialogOptions &options, FileDialogKind kind);

    QPointer<QWidget> m_parent;
};

} // namespace quavelin
