#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace quavelin {

// How the bytes of a text file are read: UTF-8 when they are valid UTF-8, else Windows-1252
// (the code page that files written on Western Windows systems use).
// UTF-16 (with its byte-order mark) is only met in initialisation files that Windows' Unicode
// functions wrote.
enum class Encoding { Utf8, Windows1252, Utf16Le, Utf16Be };

// The three bytes some editors put at the start of a UTF-8 file. They are not text.
inline constexpr QByteArrayView utf8Bom("\xEF\xBB\xBF", 3);

// True when `bytes` is well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut short. Empty input is valid.
[[nodiscard]] bool isValidUtf8(QByteArrayView bytes);

// Exact UTF-8 decoding: unlike QString::fromUtf8, a byte-order mark at the start stays a
// character (U+FEFF), so that a piece of a file decodes to what it holds. Bad sequences become
// U+FFFD.
[[nodiscard]] QString decodeUtf8(QByteArrayView bytes);

// Every byte becomes one character. 0x80..0x9F are the typographic characters of the code page
// (€ ‚ ƒ „ … and so on); its five unassigned bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D become the
// control characters U+0081, U+008D, U+008F, U+0090 and U+009D, so that they encode back to the
// same bytes.
[[nodiscard]] QString decodeWindows1252(QByteArrayView bytes);

// The exact inverse of decodeWindows1252, or nothing when some character has no byte in the code
// page (the whole text is then left to UTF-8; a text is never half converted).
[[nodiscard]] std::optional<QByteArray> encodeWindows1252(QStringView text);

// The text of a file's bytes: a leading UTF-8 byte-order mark is skipped, then the rest is read
// as UTF-8 when it is valid UTF-8, else as Windows-1252. `detected`, when given, receives which.
[[nodiscard]] QString decodeText(QByteArrayView bytes, Encoding *detected = nullptr);

// `text` in `encoding`; nothing when the encoding cannot hold every character.
[[nodiscard]] std::optional<QByteArray> encodeText(QStringView text, Encoding encoding);

} // namespace quavelin
