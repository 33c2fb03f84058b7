#pragma once

#include <QByteArray>
#include <QString>

namespace quavelin {

// Replaces the file at `path` with `bytes` through a temporary file and a rename, so that a
// reader sees the old content or the new one, never a mix. Creates missing parent folders.
// A symbolic link is followed: its target is replaced and the link stays. False on any failure,
// in which case the old file is untouched.
[[nodiscard]] bool writeFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace quavelin
