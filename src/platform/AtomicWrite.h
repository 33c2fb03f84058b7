#pragma once

#include <QByteArray>
#include <QString>

namespace quavelin {

enum class MissingFolders { Create, Fail };

// Replaces the file at `path` with `bytes` through a temporary file and a rename, so that a
// reader sees the old content or the new one, never a mix or a cut-off file. Creates missing
// parent folders unless told not to. A symbolic link is followed: its target is replaced and the link stays.
// The new file takes the place of the old one only once every byte has been written and
// flushed; on any failure the old file is untouched, the result is false and `error` (when
// given) says why, in words fit for a message ("No space left on device").
// Every file the program writes goes through here.
[[nodiscard]] bool writeFileAtomically(const QString &path, const QByteArray &bytes,
                                       QString *error = nullptr,
                                       MissingFolders folders = MissingFolders::Create);

} // namespace quavelin
