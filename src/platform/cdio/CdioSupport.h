#pragma once

#include "platform/cdio/DiscToc.h"

#include <mutex>
#include <optional>
#include <string>

using CdIo_t = struct _CdIo;

namespace quavelin::cdio {

// Call before any other libcdio call, from any thread; does its work once per process.
// libcdio's own message handler ends the process on an error message (a cue file it cannot
// parse is one), its logger cannot be used by two threads at once, and its driver table is set
// up lazily without a lock: this silences libcdio and sets the table up.
void ensureLibcdioReady();

// Held around every libcdio call that opens a disc, an image or a drive. Opening parses files
// with shared state (strtok): two cue files opened at once on two threads fail about half of the
// time. Reads through handles that are open do not need it. Never held for long: no tray move
// and no sector read happens under it.
[[nodiscard]] std::unique_lock<std::mutex> lockForOpening();

// The kind of disc image a file is, by its name's ending; None for anything else.
enum class ImageKind { None, Cue, Toc, Nrg };
[[nodiscard]] ImageKind imageKindOf(const std::string &path);

// Opens a disc image with the reader of its kind; null when the file cannot be read as one.
// Takes lockForOpening() itself.
// The caller owns the handle (cdio_destroy). Never eject an image handle: libcdio 2.1 frees its
// insides and leaves it set, and the next call on it crashes.
[[nodiscard]] CdIo_t *openImage(const std::string &path);

// The table of contents the handle reports, made consistent; nothing without a readable disc.
[[nodiscard]] std::optional<DiscToc> readToc(CdIo_t *cdio);

} // namespace quavelin::cdio
