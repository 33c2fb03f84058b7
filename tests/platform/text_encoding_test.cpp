#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

namespace quavelin {
namespace {

QByteArray allBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

TEST(Windows1252, HighBytesAreTheCodePagesCharacters)
{
    // 0x80..0x9F, written out by hand; the unassigned bytes stand for the C1 controls of the
    // same number.
    const QString expected = QString::fromUtf8("€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F"
                                               "\u0090‘’“”•–—˜™š›œ\u009DžŸ");
    QByteArray bytes;
    for (int b = 0x80; b <= 0x9F; ++b)
        bytes.append(char(b));
    EXPECT_EQ(decodeWindows1252(bytes), expected);
    EXPECT_EQ(decodeWindows1252("A\xA0\xE9\xFF"), QString::fromUtf8("A\u00A0éÿ"));
}

TEST(Windows1252, EveryByteRoundTrips)
{
    const QByteArray bytes = allBytes();
    const QString text = decodeWindows1252(bytes);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(encodeWindows1252(text), bytes);
}

TEST(Windows1252, EncodingRefusesCharactersOutsideTheCodePage)
{
    struct Case
    {
        const char *name;
        QString text;
        std::optional<QByteArray> expected;
    };
    const Case cases[] = {
        {"ascii", QStringLiteral("Track 1"), QByteArray("Track 1")},
        {"latin1 range", QString::fromUtf8("Café ÿ"), QByteArray("Caf\xE9 \xFF")},
        {"typographic", QString::fromUtf8("€ “x” —"), QByteArray("\x80 \x93x\x94 \x97")},
        {"unassigned byte", QString(QChar(0x8D)), QByteArray("\x8D")},
        // U+0080 has no byte: 0x80 is the euro sign.
        {"c1 control with a character of its own", QString(QChar(0x80)), std::nullopt},
        {"cjk", QString::fromUtf8("日本"), std::nullopt},
        {"one bad character spoils the whole text", QString::fromUtf8("Café 日"), std::nullopt},
        {"empty", QString(), QByteArray()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(encodeWindows1252(c.text), c.expected) << c.name;
}

TEST(Utf8, ValidityFollowsTheStrictRules)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool valid;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"ascii", "[Disc]\r\nartist=Someone\r\n", true},
        {"two bytes", "Caf\xC3\xA9", true},
        {"three bytes", "\xE6\x97\xA5\xE6\x9C\xAC", true},
        {"four bytes", "\xF0\x9F\x8E\xB5", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"latin1 byte", "Caf\xE9", false},
        {"lone continuation", "\x80", false},
        {"overlong two bytes", "\xC0\x80", false},
        {"overlong C1", "\xC1\xBF", false},
        {"overlong three bytes", "\xE0\x80\x80", false},
        {"overlong four bytes", "\xF0\x80\x80\x80", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"F5 lead", "\xF5\x80\x80\x80", false},
        {"FF byte", "\xFF", false},
        {"cut short at the end", "abc\xE6\x97", false},
        {"cut short by ascii", "\xE6\x97x", false},
        // Past the eight-byte steps over ASCII: the check must still look at every byte.
        {"bad byte after a long ascii run", "0123456789abcdefgh\xE9", false},
        {"bad byte inside the ascii run",
         "0123\x80"
         "56789abcdefgh",
         false},
        {"good sequence across a word boundary",
         "0123456\xC3\xA9"
         "9abcdefgh",
         true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.name;
}

TEST(TextDecoding, Utf8PiecesDecodeExactly)
{
    // A piece of a file that starts with U+FEFF holds that character; QString::fromUtf8 would
    // drop it.
    EXPECT_EQ(decodeUtf8("\xEF\xBB\xBFk"), QChar(0xFEFF) + QStringLiteral("k"));
    EXPECT_TRUE(decodeUtf8("abc\xE6\x97").startsWith(QStringLiteral("abc\uFFFD")));
    EXPECT_EQ(decodeUtf8(""), QString());
}

TEST(TextDecoding, ValidUtf8IsUtf8AndTheRestWindows1252)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString text;
        Encoding encoding;
    };
    const Case cases[] = {
        {"utf8", "Caf\xC3\xA9", QString::fromUtf8("Café"), Encoding::Utf8},
        {"ascii is utf8", "Cafe", QStringLiteral("Cafe"), Encoding::Utf8},
        {"windows-1252", "Caf\xE9 \x80", QString::fromUtf8("Café €"), Encoding::Windows1252},
        {"bom skipped",
         "\xEF\xBB\xBF"
         "Caf\xC3\xA9",
         QString::fromUtf8("Café"), Encoding::Utf8},
        {"bom skipped before windows-1252",
         "\xEF\xBB\xBF"
         "Caf\xE9",
         QString::fromUtf8("Café"), Encoding::Windows1252},
        {"utf8 that looks like windows-1252", "\xC3\xA9", QString::fromUtf8("é"), Encoding::Utf8},
        {"only the first bom skipped", "\xEF\xBB\xBF\xEF\xBB\xBFx",
         QChar(0xFEFF) + QStringLiteral("x"), Encoding::Utf8},
    };
    for (const Case &c : cases) {
        Encoding detected = c.encoding == Encoding::Utf8 ? Encoding::Windows1252 : Encoding::Utf8;
        EXPECT_EQ(decodeText(c.bytes, &detected), c.text) << c.name;
        EXPECT_EQ(detected, c.encoding) << c.name;
    }
}

} // namespace
} // namespace quavelin
