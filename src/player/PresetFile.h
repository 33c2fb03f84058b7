#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <cstdint>
#include <optional>

namespace quavelin {

class StringGrid;

// Preset files (.qvp): plain text of exactly 40 lines, A then B of presets 1 to 20, each the
// cell's decimal text. Written with CR LF after every line, the last one included.
namespace presetfile {

constexpr int kLineCount = 40;

// The file's lines, read the lenient way: a line ends at CR LF, a lone CR or a lone LF, a last
// line without a line end still counts, and the text ends at the first NUL. A UTF-8 byte-order
// mark in front is not part of the first line. Stops after `maxLines` lines, which is enough to
// tell a file of 40 from one of more.
[[nodiscard]] QList<QByteArrayView> splitLines(QByteArrayView bytes, int maxLines);

// The number a line holds: after leading spaces, an optional sign and then decimal digits that
// fit in a signed 32-bit integer, or a hexadecimal number of at most 32 bits after "$", "x",
// "X", "0x" or "0X" (taken as a signed 32-bit pattern). Nothing else may follow; an empty line,
// any other character or an overflow gives no value.
[[nodiscard]] std::optional<int32_t> parseValue(QByteArrayView line);

// The 40 lines of the table, A and B of row 0 first.
[[nodiscard]] QByteArray format(const StringGrid &prest);

} // namespace presetfile
} // namespace quavelin
