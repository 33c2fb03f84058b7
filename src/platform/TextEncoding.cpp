#include "platform/TextEncoding.h"

#include <QStringDecoder>
#include <array>
#include <cstdint>
#include <cstring>

namespace quavelin {

namespace {

// The characters of the bytes 0x80..0x9F. The unassigned bytes stand for themselves.
constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

char16_t windows1252Char(uint8_t byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return windows1252High[byte - 0x80];
    return byte;
}

std::optional<uint8_t> windows1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return uint8_t(c);
    for (size_t i = 0; i < windows1252High.size(); ++i) {
        if (windows1252High[i] == c)
            return uint8_t(0x80 + i);
    }
    return std::nullopt;
}

bool isContinuation(uint8_t byte, uint8_t low = 0x80, uint8_t high = 0xBF)
{
    return byte >= low && byte <= high;
}

// Length of the well-formed sequence at the start of `p` (n > 0 bytes left, p[0] >= 0x80), or 0.
// The ranges of the second byte rule out overlong forms, surrogates and code points past U+10FFFF.
int utf8SequenceLength(const uint8_t *p, qsizetype n)
{
    const uint8_t lead = p[0];
    int length = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (n < length || !isContinuation(p[1], low, high))
        return 0;
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(p[i]))
            return 0;
    }
    return length;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Files are mostly ASCII: step over 32, then 8 such bytes at a time.
        while (n - i >= 32) {
            uint64_t words[4];
            std::memcpy(words, p + i, sizeof words);
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) != 0)
                break;
            i += 32;
        }
        if (n - i >= 8) {
            uint64_t word;
            std::memcpy(&word, p + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = utf8SequenceLength(p + i, n - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

QString decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom
                               | QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = windows1252Char(uint8_t(bytes[i]));
    return text;
}

std::optional<QByteArray> encodeWindows1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::optional<uint8_t> byte = windows1252Byte(text[i].unicode());
        if (!byte)
            return std::nullopt;
        bytes[i] = char(*byte);
    }
    return bytes;
}

QString decodeText(QByteArrayView bytes, Encoding *detected)
{
    if (bytes.startsWith(utf8Bom))
        bytes = bytes.sliced(utf8Bom.size());
    const Encoding encoding = isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
    if (detected)
        *detected = encoding;
    return encoding == Encoding::Utf8 ? decodeUtf8(bytes) : decodeWindows1252(bytes);
}

std::optional<QByteArray> encodeText(QStringView text, Encoding encoding)
{
    if (encoding == Encoding::Windows1252)
        return encodeWindows1252(text);
    // A lone surrogate cannot be written as UTF-8 either; Qt would write a replacement
    // character, which is the best a file can hold.
    return text.toUtf8();
}

} // namespace quavelin
