#pragma once

#include <QString>

#include <optional>

namespace quavelin {

enum class MessageButtons { Ok, YesNoCancel };
enum class MessageIcon { None, Information, Question, Warning, Error };
enum class MessageResult { Ok, Yes, No, Cancel };

struct FileDialogOptions
{
    QString title;
    QString filter; // "Quavelin presets (*.qvp)|*.qvp": pairs of description and pattern
    QString defaultExt; // appended when the user types a name without an extension
    QString initialDir;
    QString fileName;
    // Open dialogs only: a file that may not be written is refused with a message, and the
    // dialog asks again.
    bool refuseReadOnly = false;
};

// Modal message boxes and file dialogs. The timers keep ticking while one is open.
// Main thread only.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    virtual MessageResult messageBox(const QString &text, const QString &caption,
                                     MessageButtons buttons, MessageIcon icon) = 0;
    // The box that shows an error raised inside a handler.
    virtual void showError(const QString &message) = 0;
    // The chosen path, or empty when the user cancelled.
    [[nodiscard]] virtual std::optional<QString> openFile(const FileDialogOptions &options) = 0;
    [[nodiscard]] virtual std::optional<QString> saveFile(const FileDialogOptions &options) = 0;
    [[nodiscard]] virtual std::optional<QString> selectFolder(const QString &caption,
                                                              const QString &startDir) = 0;
};

} // namespace quavelin
