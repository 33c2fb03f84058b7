#pragma once

#include <QString>
#include <QStringList>

namespace quavelin {

// What a start of the program was asked to play: the first argument that names a drive or a
// file, as a device path or an absolute file path. A drive is given as a device path
// ("/dev/sr0") or as a cdda URI ("cdda://sr0", "cdda:///dev/sr0", a trailing "/" allowed); a
// file as a path, relative ones taken from `workingDir`, or as a file URI. Options (arguments
// that begin with "-") are passed over. Empty when no argument names anything.
[[nodiscard]] QString discTargetOf(const QStringList &arguments, const QString &workingDir);

} // namespace quavelin
