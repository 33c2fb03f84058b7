/*
 * Checks an INI-style file class in two layers. In memory, bytes go in through fromBytes, are read
 * and edited, and come out through toBytes, where every line that was not edited must keep its
 * exact bytes and the encoding may change only when the text demands it. On disk, open, save and
 * close are tested with missing, unreadable, oversized and special files and with saves that fail.
 * After edits, the object is often compared with a fresh reading of its own output, so that memory
 * and file cannot drift apart.
 */
#include "platform/ProfileFile.h"
#include "support/FileSizeLimit.h"
#include "support/SmallTmpfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quavelin {
namespace {

// Passed as the default value, so that a key that is absent can be told from one whose value is
// empty.
const QString missing = QStringLiteral("<missing>");

// Exact decoding: QString::fromUtf8 would drop a leading U+FEFF.
QString utf8(const char *text)
{
    return decodeUtf8(text);
}

// An unreadable file gives a marker, which cannot be mistaken for empty contents.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// Succeeds only if every byte was taken; the file is closed when the function returns.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(ProfileFileReading, FollowsThePrivateProfileRules)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        const char *section;
        const char *key;
        QString expected; // `missing` when the default comes back
    };
    // Lookups ignore case and stop at the first match, for sections as well as keys: a key that
    // stands only in a second [a] is not found. Blanks around a value go first, then one matching
    // pair of quotes, so blanks inside the quotes survive. A section name without its closing
    // bracket runs to the end of the line and still ends the section before it. The row with the
    // zero byte gives its length, 10, because a plain literal would end at that byte.
    const Case cases[] = {
        {"names match without case", "[Disc]\nArtist=Someone\n", "DISC", "artist", "Someone"},
        {"non-ascii names match without case", "[\xC3\x84rger]\n\xC3\x89t\xC3\xA9=x\n",
         "\xC3\xA4RGER", "\xC3\xA9T\xC3\x89", "x"},
        {"first of two keys wins", "[A]\nk=1\nK=2\n", "A", "k", "1"},
        {"first of two sections wins", "[A]\nk=1\n[a]\nk=2\n", "a", "k", "1"},
        {"second same-named section is never read", "[A]\nk=1\n[a]\nj=2\n", "A", "j", missing},
        {"blanks around names and value dropped", "[ \tA\t ]\n \t key \t=\t value \t\n", "A", "key",
         "value"},
        {"blanks inside value kept", "[A]\nk= a \t b \n", "A", "k", "a \t b"},
        {"requested names lose their blanks", "[A]\nkey=v\n", " A\t", "\tkey ", "v"},
        {"double quotes dropped", "[A]\nk=\"  quoted  \"\n", "A", "k", "  quoted  "},
        {"single quotes dropped", "[A]\nk='quoted'\n", "A", "k", "quoted"},
        {"mismatched quotes kept", "[A]\nk=\"quoted'\n", "A", "k", "\"quoted'"},
        {"inner quotes kept", "[A]\nk=a \"b\" c\n", "A", "k", "a \"b\" c"},
        {"a lone quote kept", "[A]\nk=\"\n", "A", "k", "\""},
        {"a pair of quotes reads empty", "[A]\nk=\"\"\n", "A", "k", ""},
        {"empty value is not missing", "[A]\nyear=\n", "A", "year", ""},
        {"value keeps later equals signs", "[A]\nk=a=b\n", "A", "k", "a=b"},
        {"line without equals sign is no key", "[A]\nk\nk=2\n", "A", "k", "2"},
        {"comment is no key", "[A]\n;k=1\n  ;k=2\nk=3\n", "A", "k", "3"},
        {"line with no name is no key", "[A]\n=1\n", "A", "", missing},
        {"line before the first section is no key", "k=1\n[A]\n", "A", "k", missing},
        {"missing key", "[A]\nk=1\n", "A", "j", missing},
        {"missing section", "[A]\nk=1\n", "B", "k", missing},
        {"crlf line ends", "[A]\r\nk=v\r\nj=w\r\n", "A", "j", "w"},
        {"lone cr line ends", "[A]\rk=v\rj=w\r", "A", "j", "w"},
        {"mixed line ends", "[A]\rk=v\r\nj=w\n[B]\rj=x", "B", "j", "x"},
        {"no final line end", "[A]\nk=v", "A", "k", "v"},
        {"text after the bracket ignored", "[A] ; note\nk=v\n", "A", "k", "v"},
        {"name ends at the first bracket", "[a]b]\nk=v\n", "a", "k", "v"},
        {"bracket without its pair names a section to the line's end", "[A]\n[ B c \nk=v\n", "B c",
         "k", "v"},
        {"keys after a bracket without its pair are not the section's before", "[A]\n[B\nk=v\n",
         "A", "k", missing},
        {"indented section line", "  [A]\nk=v\n", "A", "k", "v"},
        {"indented section line after a lone cr", "[A]\rk=1\r \t[B]\rj=2", "B", "j", "2"},
        {"bracket inside a line starts no section", "[A]\nk=[B]\nx [C]\nj=1\n", "A", "j", "1"},
        {"section line right after the byte-order mark", "\xEF\xBB\xBF [A]\nk=v", "A", "k", "v"},
        {"empty section name", "[]\nk=v\n", "", "k", "v"},
        {"keys stop at the next section", "[A]\n[B]\nk=v\n", "A", "k", missing},
        {"byte-order mark skipped", "\xEF\xBB\xBF[A]\nk=v\n", "A", "k", "v"},
        {"U+FEFF elsewhere is a character", "[A]\n\xEF\xBB\xBFk=\xEF\xBB\xBFv\n", "A",
         "\xEF\xBB\xBFk", utf8("\xEF\xBB\xBFv")},
        {"windows-1252 decoded", "[A]\nk=Caf\xE9 \x80\n", "A", "k", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"utf-8 decoded", "[A]\nk=Caf\xC3\xA9\n", "A", "k", "Caf\xC3\xA9"},
        {"nul byte is ordinary", QByteArray("[A]\nk=a\0b\n", 10), "A", "k",
         QString::fromUtf8("a\0b", 3)},
        {"empty file", "", "A", "k", missing},
    };
    for (const Case &c : cases) {
        const ProfileFile file = ProfileFile::fromBytes(c.file);
        // A row that expects `missing` passes only if the default itself came back; an empty
        // string would fail it.
        EXPECT_EQ(file.readString(utf8(c.section), utf8(c.key), missing), c.expected) << c.name;
    }
}

TEST(ProfileFileReading, IntegersAsThePrivateProfileFunctionsReadThem)
{
    struct Case
    {
        const char *name;
        QByteArray value; // "<none>" for a missing key
        int expected;
    };
    // No row yields 7 by conversion, so a 7 shows that the default was used.
    constexpr int defaultValue = 7;
    // The default is for a missing or empty value; text without digits gives 0. Numbers wrap at 32
    // bits: 4294967297 is 2^32 + 1 and gives 1, and 2147483648 is 2^31, which as a signed number
    // is INT_MIN.
    const Case cases[] = {
        {"decimal", "12", 12},
        {"plus sign", "+12", 12},
        {"minus sign", "-12", -12},
        {"leading digits only", "55zz", 55},
        {"digits after blanks inside quotes", "\" 42\"", 42},
        {"no digits", "zz", 0},
        {"sign only", "-", 0},
        {"hexadecimal", "0x1F", 31},
        {"hexadecimal upper case", "0XfF", 255},
        {"hex digits need the prefix", "1F", 1},
        {"wraps at 32 bits", "4294967297", 1},
        {"beyond int reads negative", "2147483648", INT_MIN},
        {"empty value gives the default", "", defaultValue},
        {"missing key gives the default", "<none>", defaultValue},
    };
    for (const Case &c : cases) {
        const QByteArray line = c.value == "<none>" ? QByteArray() : "k=" + c.value + "\n";
        const ProfileFile file = ProfileFile::fromBytes("[A]\n" + line);
        EXPECT_EQ(file.readInteger(QStringLiteral("A"), QStringLiteral("k"), defaultValue),
                  c.expected)
            << c.name;
    }
}

TEST(ProfileFileReading, ValuesAreCutAt2047Characters)
{
    struct Case
    {
        const char *name;
        QString value;
        QString expected;
    };
    const QString x2047(2047, u'x');
    const QString smile = utf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    // Quotes go before the cut: 2047 characters in quotes are 2049 long, and cutting first would
    // lose the closing quote and keep the opening one. In the last row the pair fills units 2047
    // and 2048, so a cut at 2047 would leave half of it; the whole pair is dropped and 2046
    // characters remain.
    const Case cases[] = {
        {"exactly the limit", x2047, x2047},
        {"longer", QString(3000, u'x'), x2047},
        {"quotes dropped before cutting", u'"' + x2047 + u'"', x2047},
        {"a surrogate pair is not split", QString(2046, u'x') + smile + u'y', QString(2046, u'x')},
    };
    for (const Case &c : cases) {
        const ProfileFile file = ProfileFile::fromBytes("[A]\nk=" + c.value.toUtf8() + "\n");
        EXPECT_EQ(file.readString(QStringLiteral("A"), QStringLiteral("k")), c.expected) << c.name;
    }
}

TEST(ProfileFileReading, ListsFirstOccurrencesAsSpelled)
{
    const ProfileFile file = ProfileFile::fromBytes("x=0\n"
                                                    "[One]\n"
                                                    "Alpha=1\n"
                                                    "; beta=2\n"
                                                    "alpha=3\n"
                                                    "Beta=4\n"
                                                    "noequals\n"
                                                    "[Two]\n"
                                                    "[ONE]\n"
                                                    "Gamma=5\n");
    // The second [ONE] adds no name, and the list keeps the spelling met first.
    EXPECT_EQ(file.sectionNames(), QStringList({"One", "Two"}));
    // "alpha" repeats "Alpha", the comment and the line without an equals sign are no keys, and
    // Gamma belongs to the second section of the name, which is not searched.
    EXPECT_EQ(file.keys(QStringLiteral("one")), QStringList({"Alpha", "Beta"}));
    EXPECT_TRUE(file.keys(QStringLiteral("Two")).isEmpty());
    EXPECT_TRUE(file.keys(QStringLiteral("Three")).isEmpty());
    EXPECT_TRUE(file.hasSection(QStringLiteral("TWO")));
    EXPECT_FALSE(file.hasSection(QStringLiteral("Three")));
}

// One edit as a table row. Key and value have defaults, so a deletion can leave out the value and
// an erasure both. The texts are UTF-8 and are decoded when the edit is applied.
struct Op
{
    enum Kind { Write, Delete, Erase } kind;
    const char *section;
    const char *key = "";
    const char *value = "";
};

void apply(ProfileFile &file, const Op &op)
{
    switch (op.kind) {
    case Op::Write:
        file.writeString(utf8(op.section), utf8(op.key), utf8(op.value));
        break;
    case Op::Delete:
        file.deleteKey(utf8(op.section), utf8(op.key));
        break;
    case Op::Erase:
        file.eraseSection(utf8(op.section));
        break;
    }
}

// Reads after writes see what a fresh reading of the written bytes sees.
void expectAgreesWithRereading(const ProfileFile &file, const char *name)
{
    // Taken from the bytes as they would be saved, including any change of encoding.
    const ProfileFile reread = ProfileFile::fromBytes(file.toBytes());
    EXPECT_EQ(file.sectionNames(), reread.sectionNames()) << name;
    // The name lists were compared just before, so walking through the fresh reading misses no
    // section; the same holds for the keys inside.
    for (const QString &section : reread.sectionNames()) {
        EXPECT_EQ(file.keys(section), reread.keys(section)) << name;
        for (const QString &key : reread.keys(section))
            EXPECT_EQ(file.readString(section, key), reread.readString(section, key)) << name;
    }
}

// Edits that are applied in order to one file, with the bytes expected at the end.
struct EditCase
{
    const char *name;
    QByteArray before;
    std::vector<Op> ops;
    QByteArray after;
};

void checkEdits(const EditCase &c)
{
    ProfileFile file = ProfileFile::fromBytes(c.before);
    for (const Op &op : c.ops)
        apply(file, op);
    EXPECT_EQ(file.toBytes(), c.after) << c.name;
    // A file counts as modified exactly when its bytes differ. Rewriting a value that already
    // reads the same, or deleting what is not there, must not set the flag, because saving depends
    // on it.
    EXPECT_EQ(file.isModified(), c.before != c.after) << c.name;

    expectAgreesWithRereading(file, c.name);
}

TEST(ProfileFileWriting, ChangesOnlyTheLinesItMust)
{
    // A replaced line is rebuilt as key=value with the file's own spelling of the key but without
    // its old blanks: "  ARTIST = old " becomes "ARTIST=new". A new key goes after the section's
    // last line that is not blank, so the blank lines before the next section stay there. New
    // lines take the line end most lines have, or CRLF if there is none to copy; a replaced last
    // line without an end gets CRLF even in an LF file. Writes use the first match, while deleting
    // and erasing remove all of them.
    const EditCase cases[] = {
        {"replaces the line with the file's spelling of the key",
         "[Disc]\r\n  ARTIST = old \r\ntitle=t\r\n",
         {{Op::Write, "disc", "artist", "new"}},
         "[Disc]\r\nARTIST=new\r\ntitle=t\r\n"},
        {"replaces the first of two same-named keys",
         "[A]\nk=1\nK=2\n",
         {{Op::Write, "A", "k", "3"}},
         "[A]\nk=3\nK=2\n"},
        {"writes into the first of two same-named sections",
         "[A]\nk=1\n[a]\nk=2\n",
         {{Op::Write, "a", "k", "3"}},
         "[A]\nk=3\n[a]\nk=2\n"},
        {"appends after the section's last non-blank line",
         "[A]\nk=1\n; end\n\n\t\n[B]\nj=2\n",
         {{Op::Write, "A", "New", "3"}},
         "[A]\nk=1\n; end\nNew=3\n\n\t\n[B]\nj=2\n"},
        {"appends right after a section line",
         "[A]\n\n[B]\nj=2\n",
         {{Op::Write, "A", "k", "1"}},
         "[A]\nk=1\n\n[B]\nj=2\n"},
        {"appends keys in the order written",
         "[A]\n",
         {{Op::Write, "A", "b", "1"}, {Op::Write, "A", "a", "2"}},
         "[A]\nb=1\na=2\n"},
        {"appends a new section at the end",
         "[A]\nk=1\n\n",
         {{Op::Write, "Disc 2", "k", "2"}},
         "[A]\nk=1\n\n[Disc 2]\nk=2\n"},
        {"ends the last line before a new section",
         "[A]\nk=1",
         {{Op::Write, "B", "k", "2"}},
         "[A]\nk=1\n[B]\nk=2\n"},
        {"ends the last line before a new key",
         "[A]\nk=1",
         {{Op::Write, "A", "j", "2"}},
         "[A]\nk=1\nj=2\n"},
        {"ends a last section line before a new key, in crlf when the file has no line end",
         "[A]",
         {{Op::Write, "A", "j", "2"}},
         "[A]\r\nj=2\r\n"},
        {"a replaced last line without a line end gets crlf",
         "[A]\nk=1",
         {{Op::Write, "A", "k", "2"}},
         "[A]\nk=2\r\n"},
        {"keeps lines before the first section",
         "junk\nk=1\n[A]\n",
         {{Op::Write, "A", "k", "2"}},
         "junk\nk=1\n[A]\nk=2\n"},
        {"keeps every untouched byte",
         "; top\r\n  [A]  ; c\r\n\tk\t=\t1\t\r\nother =  x \r\n[B]\nj=\"2\"\n",
         {{Op::Write, "A", "k", "9"}},
         "; top\r\n  [A]  ; c\r\nk=9\r\nother =  x \r\n[B]\nj=\"2\"\n"},
        {"new lines take the crlf of a crlf file",
         "[A]\r\nk=1\r\n",
         {{Op::Write, "A", "j", "2"}, {Op::Write, "B", "x", "3"}},
         "[A]\r\nk=1\r\nj=2\r\n[B]\r\nx=3\r\n"},
        {"new lines take the line end most lines have",
         "[A]\nk=1\r\nm=2\r\n",
         {{Op::Write, "A", "j", "3"}},
         "[A]\nk=1\r\nm=2\r\nj=3\r\n"},
        {"new lines take lf when most lines have it",
         "[A]\nk=1\nm=2\r\n",
         {{Op::Write, "A", "j", "3"}},
         "[A]\nk=1\nm=2\r\nj=3\n"},
        {"new lines take the cr of a cr file",
         "[A]\rk=1\r",
         {{Op::Write, "A", "j", "2"}},
         "[A]\rk=1\rj=2\r"},
        {"an empty file gets crlf lines", "", {{Op::Write, "A", "k", "v"}}, "[A]\r\nk=v\r\n"},
        {"a byte-order mark stays first",
         "\xEF\xBB\xBF",
         {{Op::Write, "A", "k", "v"}},
         "\xEF\xBB\xBF[A]\r\nk=v\r\n"},
        {"line breaks in a value become spaces",
         "[A]\n",
         {{Op::Write, "A", "k", "a\r\nb\nc"}},
         "[A]\nk=a  b c\n"},
        {"line breaks in names become spaces",
         "",
         {{Op::Write, "A\nB", "k\r", "v"}},
         "[A B]\r\nk=v\r\n"},
        {"names lose their blanks", "", {{Op::Write, " A\t", "\tk ", " v"}}, "[A]\r\nk= v\r\n"},
        {"a write that reads the same leaves the line",
         "[A]\nk = \"v\"\n",
         {{Op::Write, "A", "K", "v"}},
         "[A]\nk = \"v\"\n"},
        {"keys that cannot be read back are not written",
         "[A]\n",
         {{Op::Write, "A", "", "1"},
          {Op::Write, "A", "a=b", "2"},
          {Op::Write, "A", ";c", "3"},
          {Op::Write, "A", "[x]", "4"}},
         "[A]\n"},
        {"deleting a key removes every line of it",
         "[A]\nk=1\nj=2\nK=3\n[B]\nk=4\n",
         {{Op::Delete, "a", "k"}},
         "[A]\nj=2\n[B]\nk=4\n"},
        {"deleting a missing key changes nothing",
         "[A]\nk=1\n",
         {{Op::Delete, "A", "j"}, {Op::Delete, "B", "k"}},
         "[A]\nk=1\n"},
        {"erasing a section removes every section of the name",
         "x=0\n[A]\nk=1\n\n[B]\nj=2\n[a]\nk=3\n",
         {{Op::Erase, "A"}},
         "x=0\n[B]\nj=2\n"},
        {"a section written after erasing goes to the end",
         "[A]\nk=1\n[B]\nj=2\n",
         {{Op::Erase, "A"}, {Op::Write, "A", "k", "5"}},
         "[B]\nj=2\n[A]\nk=5\n"},
        {"erasing a missing section changes nothing",
         "[A]\nk=1\n",
         {{Op::Erase, "B"}},
         "[A]\nk=1\n"},
    };
    // Every row runs through the same three checks: the exact bytes, the modified flag and the
    // agreement with a fresh reading.
    for (const EditCase &c : cases)
        checkEdits(c);
}

TEST(ProfileFileWriting, ReadsSeeTheWrites)
{
    ProfileFile file = ProfileFile::fromBytes("[Disc]\nartist=old\n");
    // Section and key are spelled differently from the file on purpose: the write has to find the
    // existing line and not add a second one.
    file.writeString(QStringLiteral("DISC"), QStringLiteral("Artist"), QStringLiteral("new"));
    file.writeString(QStringLiteral("disc"), QStringLiteral("title"), QStringLiteral("T"));
    // There is no section of this name yet, so the write creates it at the end of the file.
    file.writeInteger(QStringLiteral("Other"), QStringLiteral("numtracks"), -12);
    EXPECT_EQ(file.readString(QStringLiteral("disc"), QStringLiteral("artist")),
              QStringLiteral("new"));
    EXPECT_EQ(file.readString(QStringLiteral("disc"), QStringLiteral("TITLE")),
              QStringLiteral("T"));
    EXPECT_EQ(file.readInteger(QStringLiteral("other"), QStringLiteral("NumTracks")), -12);
    // "artist" keeps the spelling of the file although it was written as "Artist"; "title" is new
    // and keeps the spelling of the write.
    EXPECT_EQ(file.keys(QStringLiteral("Disc")), QStringList({"artist", "title"}));
    EXPECT_EQ(file.sectionNames(), QStringList({"Disc", "Other"}));
}

TEST(ProfileFileEncoding, Windows1252FileStaysWindows1252WhenItCan)
{
    // \xE9 followed by a line end is not valid UTF-8, which makes this a Windows-1252 file. The
    // comment line holds \x81, a byte without a character in that code page, and has to survive as
    // it is.
    const QByteArray before = "[Disc]\r\ntitle=Caf\xE9\r\nartist=M\xF6tley\r\n; \x80\x81\r\n";
    ProfileFile file = ProfileFile::fromBytes(before);
    EXPECT_EQ(file.encoding(), Encoding::Windows1252);
    EXPECT_EQ(file.readString(QStringLiteral("Disc"), QStringLiteral("title")), utf8("Café"));

    file.writeString(QStringLiteral("Disc"), QStringLiteral("artist"), utf8("Noël €"));
    EXPECT_EQ(file.encoding(), Encoding::Windows1252);
    // ë and € both exist in Windows-1252, as \xEB and \x80, so the file need not change its
    // encoding and the other lines keep their bytes.
    EXPECT_EQ(file.toBytes(), "[Disc]\r\ntitle=Caf\xE9\r\nartist=No\xEBl \x80\r\n; \x80\x81\r\n");

    // Bytes that are not UTF-8 elsewhere, even before the first section, keep it Windows-1252.
    ProfileFile marked = ProfileFile::fromBytes("; \xA9\n[A]\nk=\xE9\n");
    // This replaces the \xE9 by plain ASCII. The \xA9 in the first line is now the only byte that
    // is not UTF-8, and it is enough to keep the encoding.
    marked.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("e"));
    EXPECT_EQ(marked.encoding(), Encoding::Windows1252);
    EXPECT_EQ(marked.toBytes(), "; \xA9\n[A]\nk=e\n");
}

TEST(ProfileFileEncoding, FileTurnsUtf8WhenWindows1252CannotKeepIt)
{
    struct Case
    {
        const char *name;
        QByteArray before;
        Op op;
        QByteArray after;
    };
    // The encoding belongs to the whole file: once one text does not fit, every line is converted,
    // \xE9 to \xC3\xA9 and \x80 to \xE2\x82\xAC. Even \x81 is kept, as U+0081. A byte-order mark
    // does not make a file UTF-8 if other bytes contradict it, but it stays in front. The last
    // three rows change the encoding without writing any character that Windows-1252 lacks.
    const Case cases[] = {
        {"value",
         "[Disc]\r\ntitle=Caf\xE9\r\n; \x80\x81\r\n",
         {Op::Write, "Disc", "artist", "\xE6\x97\xA5\xE6\x9C\xAC"},
         "[Disc]\r\ntitle=Caf\xC3\xA9\r\n; \xE2\x82\xAC\xC2\x81\r\n"
         "artist=\xE6\x97\xA5\xE6\x9C\xAC\r\n"},
        {"replaced value",
         "[A]\nk=\xE9\nj=\xFF\n",
         {Op::Write, "A", "k", "\xE6\x97\xA5"},
         "[A]\nk=\xE6\x97\xA5\nj=\xC3\xBF\n"},
        {"new section",
         "[A]\nk=\xE9\n",
         {Op::Write, "\xE6\x97\xA5", "k", "v"},
         "[A]\nk=\xC3\xA9\n[\xE6\x97\xA5]\nk=v\n"},
        {"byte-order mark kept",
         "\xEF\xBB\xBF[A]\nk=\xE9\n",
         {Op::Write, "A", "j", "\xCE\xA9"},
         "\xEF\xBB\xBF[A]\nk=\xC3\xA9\nj=\xCE\xA9\n"},
        // Without its last non-UTF-8 byte the file would read as UTF-8 next time, and "Ã©"
        // would turn into "é".
        {"last byte that was not utf-8 replaced",
         "[A]\nk=\xE9\nj=\xC3\xA9\n",
         {Op::Write, "A", "k", "e"},
         "[A]\nk=e\nj=\xC3\x83\xC2\xA9\n"},
        {"last key that was not utf-8 deleted",
         "[A]\nk=\xE9\nj=\xC3\xA9\n",
         {Op::Delete, "A", "k"},
         "[A]\nj=\xC3\x83\xC2\xA9\n"},
        {"last section that was not utf-8 erased",
         "[A]\nk=\xE9\n[B]\nj=\xC3\xA9\n",
         {Op::Erase, "a"},
         "[B]\nj=\xC3\x83\xC2\xA9\n"},
    };
    for (const Case &c : cases) {
        ProfileFile file = ProfileFile::fromBytes(c.before);
        // Confirms the starting point, so that the UTF-8 found below is the work of the edit.
        ASSERT_EQ(file.encoding(), Encoding::Windows1252) << c.name;
        apply(file, c.op);
        EXPECT_EQ(file.encoding(), Encoding::Utf8) << c.name;
        EXPECT_EQ(file.toBytes(), c.after) << c.name;
    }
}

TEST(ProfileFileEncoding, AnAsciiOrNewFileTakesWindows1252WhileItCan)
{
    // Windows programs that share cdplayer.ini read it in their code page: "Café" written as
    // UTF-8 would show there as "CafÃ©".
    struct Case
    {
        const char *name;
        QByteArray before;
        std::vector<Op> ops;
        QByteArray after;
        Encoding encoding;
    };
    // Pure ASCII reads the same in both encodings, so such a file is free until the first other
    // character is written. "é" then becomes \xE9, but after a character that Windows-1252 lacks
    // the file is UTF-8 and a later "é" becomes \xC3\xA9. Real UTF-8 text or a byte-order mark
    // settles it as UTF-8 from the start.
    const Case cases[] = {
        {"an ascii file",
         "[A]\r\nk=1\r\n",
         {{Op::Write, "A", "k", "Caf\xC3\xA9 \xE2\x82\xAC"}},
         "[A]\r\nk=Caf\xE9 \x80\r\n",
         Encoding::Windows1252},
        {"a new file",
         "",
         {{Op::Write, "075BCD15", "artist", "Caf\xC3\xA9"}},
         "[075BCD15]\r\nartist=Caf\xE9\r\n",
         Encoding::Windows1252},
        {"ascii writes first",
         "[A]\r\n",
         {{Op::Write, "A", "a", "plain"}, {Op::Write, "A", "b", "\xC3\xA9"}},
         "[A]\r\na=plain\r\nb=\xE9\r\n",
         Encoding::Windows1252},
        {"a value windows-1252 cannot hold turns the file utf-8",
         "[A]\r\nk=Caf\xE9\r\n",
         {{Op::Write, "A", "j", "\xE6\x97\xA5"}},
         "[A]\r\nk=Caf\xC3\xA9\r\nj=\xE6\x97\xA5\r\n",
         Encoding::Utf8},
        {"an ascii file turns utf-8 for a value windows-1252 cannot hold", "[A]\r\nk=1\r\n",
         {{Op::Write, "A", "j", "\xE6\x97\xA5"}, {Op::Write, "A", "k", "\xC3\xA9"}},
         "[A]\r\nk=\xC3\xA9\r\nj=\xE6\x97\xA5\r\n", Encoding::Utf8},
        {"a utf-8 file stays utf-8",
         "[A]\r\nk=\xC3\xA9\r\n",
         {{Op::Write, "A", "j", "\xC3\xA9"}},
         "[A]\r\nk=\xC3\xA9\r\nj=\xC3\xA9\r\n",
         Encoding::Utf8},
        {"a byte-order mark says utf-8",
         "\xEF\xBB\xBF[A]\r\n",
         {{Op::Write, "A", "k", "\xC3\xA9"}},
         "\xEF\xBB\xBF[A]\r\nk=\xC3\xA9\r\n",
         Encoding::Utf8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProfileFile file = ProfileFile::fromBytes(c.before);
        for (const Op &op : c.ops)
            apply(file, op);
        EXPECT_EQ(file.toBytes(), c.after);
        EXPECT_EQ(file.encoding(), c.encoding);
        // Guards against a choice of encoding that the next reading would not make from the same
        // bytes.
        expectAgreesWithRereading(file, c.name);
    }
    // A file object made without bytes or a path follows the same rule as an empty file.
    ProfileFile unnamed;
    unnamed.writeString(QStringLiteral("A"), QStringLiteral("k"), utf8("Café"));
    EXPECT_EQ(unnamed.toBytes(), "[A]\r\nk=Caf\xE9\r\n");
}

// Builds the expected bytes by hand: the byte-order mark, then each 16-bit unit in the chosen
// order. A character beyond U+FFFF is two units in the string and so comes out as a surrogate
// pair.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

TEST(ProfileFileEncoding, Utf16FilesAreReadAndWrittenBackInTheirOwnByteOrder)
{
    // The 𝄞 used as a key needs a surrogate pair, which checks that names are not taken apart unit
    // by unit.
    const QString before = utf8("[075BCD15]\r\nartist=Café 日本\r\n𝄞=clef\r\n");
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
        const QByteArray bytes = utf16(before, bigEndian);
        ProfileFile file = ProfileFile::fromBytes(bytes);
        EXPECT_EQ(file.encoding(), bigEndian ? Encoding::Utf16Be : Encoding::Utf16Le);
        EXPECT_EQ(file.readString(QStringLiteral("075bcd15"), QStringLiteral("ARTIST")),
                  utf8("Café 日本"));
        EXPECT_EQ(file.readString(QStringLiteral("075bcd15"), utf8("𝄞")), "clef");
        EXPECT_EQ(file.toBytes(), bytes) << "untouched";
        file.writeString(QStringLiteral("075BCD15"), QStringLiteral("title"), utf8("Ωmega"));
        // The added line must appear in the file's own byte order, and the byte-order mark must
        // stay single at the front.
        EXPECT_EQ(file.toBytes(), utf16(before + utf8("title=Ωmega\r\n"), bigEndian));
        expectAgreesWithRereading(file, "utf-16");
    }
    // Not well-formed UTF-16 (a lone surrogate, half a code unit): still UTF-16, the broken
    // units read as U+FFFD, and the untouched file keeps its bytes.
    const QByteArray broken("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0\x00\xD8\r\0\n\0x", 23);
    // The value of k is the lone surrogate D800, and the final x is one byte without its partner,
    // which makes 23 bytes in all. An even length is therefore no condition for reading a file as
    // UTF-16.
    ProfileFile file = ProfileFile::fromBytes(broken);
    EXPECT_EQ(file.encoding(), Encoding::Utf16Le);
    EXPECT_EQ(file.readString(QStringLiteral("A"), QStringLiteral("k")), QString(QChar(0xFFFD)));
    EXPECT_EQ(file.toBytes(), broken);
    file.writeString(QStringLiteral("A"), QStringLiteral("j"), QStringLiteral("1"));
    // After an edit the text is encoded anew, so both broken units are now stored as U+FFFD. The
    // half unit at the end is a line of its own and gets a line end before the new key follows it.
    EXPECT_EQ(file.toBytes(),
              utf16(QStringLiteral("[A]\r\nk=") + QChar(0xFFFD) + QStringLiteral("\r\n")
                        + QChar(0xFFFD) + QStringLiteral("\r\nj=1\r\n"),
                    false));
    expectAgreesWithRereading(file, "broken utf-16");
}

TEST(ProfileFileEncoding, AUtf16FileOnDiskFindsItsDiscs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cdplayer.ini"));
    // The same path as in memory, but through open and save, so that the detection also works for
    // bytes that come from disk.
    ASSERT_TRUE(writeAll(path, utf16(QStringLiteral("[075BCD15]\r\nartist=Someone\r\n"), false)));
    ProfileFile file = ProfileFile::open(path);
    EXPECT_TRUE(file.hasSection(QStringLiteral("075BCD15")));
    file.writeString(QStringLiteral("075BCD15"), QStringLiteral("artist"), utf8("Zoë"));
    ASSERT_TRUE(file.save()) << qPrintable(file.errorString());
    EXPECT_EQ(readAll(path), utf16(utf8("[075BCD15]\r\nartist=Zoë\r\n"), false));
    EXPECT_EQ(file.toBytes(), readAll(path)) << "after a save the bytes are the saved ones";
}

// Finds the data folder beside this source file, which therefore has to be there when the test
// runs. An empty name gives the folder itself.
QString dataFile(const char *name)
{
    return QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/data/")
        + QString::fromUtf8(name);
}

TEST(ProfileFileRegression, SampleFilesReadAsExpected)
{
    struct Case
    {
        const char *file;
        const char *section;
        const char *key;
        QString expected;
    };
    // The samples hold in one place what the tables above test one by one: a code page with
    // accents, quotes and a euro sign, mixed line ends, stray lines, a value cut at 2047
    // characters and a last line without an end. A key with an empty value, such as "comment", is
    // expected as "", an absent one as `missing`.
    const Case cases[] = {
        {"windows1252-crlf.ini", "075bcd15", "ARTIST", utf8("Café Nocturne")},
        {"windows1252-crlf.ini", "075BCD15", "2", utf8("“Ojalá” – en vivo")},
        {"windows1252-crlf.ini", "00a1b2c3", "0", utf8("Straße (Ende € Anfang)")},
        {"windows1252-crlf.ini", "075BCD15", "comment", ""},
        {"windows1252-crlf.ini", "00A1B2C3", "order", missing},
        {"odd-lines.ini", "first", "key one", "quoted value"},
        {"odd-lines.ini", "First", "stray", missing},
        // "[unclosed=looks like a key" names a section, which holds the keys after it.
        {"odd-lines.ini", "first", "[unclosed", missing},
        {"odd-lines.ini", "first", "'single'", missing},
        {"odd-lines.ini", "unclosed=looks like a key", "'single'", "quotes"},
        {"odd-lines.ini", "UNCLOSED=looks like a key", "lone", "cr line"},
        {"odd-lines.ini", "first", "shadow", missing},
        {"odd-lines.ini", "second", "utf8", utf8("café 日本")},
        {"odd-lines.ini", "second", "long", QString(2047, u'y')},
        {"odd-lines.ini", "second", "empty", ""},
        {"odd-lines.ini", "second", "last", "no line end"},
    };
    for (const Case &c : cases) {
        const ProfileFile file = ProfileFile::open(dataFile(c.file));
        // A file that failed to open would read as empty, and the rows that expect `missing` would
        // pass without testing anything.
        ASSERT_TRUE(file.errorString().isEmpty()) << c.file;
        EXPECT_EQ(file.readString(utf8(c.section), utf8(c.key), missing), c.expected)
            << c.file << " " << c.section << " " << c.key;
    }
}

TEST(ProfileFileRegression, SampleFilesChangeOnlyTheWrittenLines)
{
    struct Case
    {
        const char *file;
        Op op;
        QByteArray oldLine;
        QByteArray newLine;
    };
    // In odd-lines.ini a new line ends in LF even when the line before it ends in a lone CR, while
    // a replaced line keeps its own CRLF. The replaced last line had no end and gets CRLF.
    const Case cases[] = {
        {"windows1252-crlf.ini",
         {Op::Write, "075bcd15", "TITLE", "Zw\xC3\xB6lf"},
         "title=Dix",
         "title=Zw\xF6lf"},
        {"windows1252-crlf.ini",
         {Op::Write, "00A1B2C3", "numplay", "0"},
         "1=Nordlicht\r\n",
         "1=Nordlicht\r\nnumplay=0\r\n"},
        {"odd-lines.ini", {Op::Write, "second", "last", "x"}, "last=no line end", "last=x\r\n"},
        {"odd-lines.ini",
         {Op::Write, "unclosed=LOOKS like a key", "new", "1"},
         "lone=cr line\r",
         "lone=cr line\rnew=1\n"},
        {"odd-lines.ini",
         {Op::Write, "first", "KEY ONE", "v"},
         "\tKey One\t=\t\"quoted value\"  \r\n",
         "Key One=v\r\n"},
    };
    for (const Case &c : cases) {
        const QByteArray before = readAll(dataFile(c.file));
        ProfileFile file = ProfileFile::fromBytes(before);
        EXPECT_EQ(file.toBytes(), before) << c.file << ": untouched";
        apply(file, c.op);
        // replace() changes every occurrence, so the old text has to be unique for the expected
        // bytes to differ in one place.
        ASSERT_EQ(before.count(c.oldLine), 1) << c.file;
        QByteArray expected = before;
        expected.replace(c.oldLine, c.newLine);
        EXPECT_EQ(file.toBytes(), expected) << c.file << " " << c.op.key;
    }
}

// Every file in data/ (samples and inputs that once broke a promise): the untouched file keeps
// its bytes, and after a write to each section every read agrees with a fresh reading.
TEST(ProfileFileRegression, DataFilesKeepThePromises)
{
    const QDir data(dataFile(""));
    const QStringList names = data.entryList(QDir::Files);
    // With an empty or missing folder the loop would run zero times and the test would pass.
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        const QByteArray before = readAll(data.filePath(name));
        ProfileFile file = ProfileFile::fromBytes(before);
        EXPECT_EQ(file.toBytes(), before) << qPrintable(name);
        for (const QString &section : file.sectionNames()) {
            // Writing to the first key replaces a line; a section without keys gets the key "new"
            // and so tests an added line.
            const QStringList keys = file.keys(section);
            // A key starting with "[" is read but never written.
            const QString key = keys.isEmpty() || keys.first().startsWith(u'[')
                ? QStringLiteral("new")
                : keys.first();
            file.writeString(section, key, QStringLiteral("written"));
            // Read back at once, before the next section is written, so that a write that went to
            // the wrong place shows up with its section.
            EXPECT_EQ(file.readString(section, key), QStringLiteral("written")) << qPrintable(name);
        }
        expectAgreesWithRereading(file, qPrintable(name));
    }
}

// Gives each test a temporary folder of its own, which is removed with everything in it when the
// test ends.
class ProfileFileOnDisk : public ::testing::Test
{
protected:
    QString pathOf(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(ProfileFileOnDisk, MissingFileReadsAsEmptyAndTheFirstWriteCreatesIt)
{
    // Neither of the two folders exists, so the first real save has to create them as well.
    const QString path = pathOf(QStringLiteral("sub/folder/cdplayer.ini"));
    ProfileFile file = ProfileFile::open(path);
    // A missing file is no error: it reads as empty and may be saved later. That sets it apart
    // from a file that exists but cannot be read.
    EXPECT_TRUE(file.errorString().isEmpty());
    EXPECT_TRUE(file.sectionNames().isEmpty());
    EXPECT_EQ(file.readString(QStringLiteral("A"), QStringLiteral("k"), missing), missing);

    // With no changes a save succeeds without touching the disk.
    ASSERT_TRUE(file.save());
    EXPECT_FALSE(QFileInfo::exists(path)) << "nothing written, nothing created";

    file.writeString(QStringLiteral("075BCD15"), QStringLiteral("artist"), utf8("Café"));
    // Closing saves the pending change and, once that worked, clears the modified flag.
    ASSERT_TRUE(file.close()) << qPrintable(file.errorString());
    EXPECT_EQ(readAll(path), "[075BCD15]\r\nartist=Caf\xE9\r\n");
    EXPECT_FALSE(file.isModified());

    const ProfileFile reopened = ProfileFile::open(path);
    EXPECT_EQ(reopened.readString(QStringLiteral("075bcd15"), QStringLiteral("ARTIST")),
              utf8("Café"));
}

TEST_F(ProfileFileOnDisk, SavesOnlyWhenSomethingChanged)
{
    const QString path = pathOf(QStringLiteral("cdplayer.ini"));
    ASSERT_TRUE(writeAll(path, "[A]\r\nk = \"v\"\r\n"));
    ProfileFile file = ProfileFile::open(path);
    // The value already reads as v without its quotes, so this write changes no line and leaves
    // the file unmodified.
    file.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_FALSE(file.isModified());

    // Another program rewrites the file meanwhile; a save with nothing to write leaves it.
    ASSERT_TRUE(writeAll(path, "[Other]\n"));
    // Returns true although nothing was written: having nothing to do counts as success.
    ASSERT_TRUE(file.save());
    EXPECT_EQ(readAll(path), "[Other]\n");
}

TEST_F(ProfileFileOnDisk, SaveWritesEveryChangeAtOnce)
{
    const QString path = pathOf(QStringLiteral("cdplayer.ini"));
    ASSERT_TRUE(writeAll(path, "[A]\r\nk=1\r\n"));
    ProfileFile file = ProfileFile::open(path);
    file.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"));
    file.writeString(QStringLiteral("B"), QStringLiteral("j"), QStringLiteral("3"));
    EXPECT_EQ(readAll(path), "[A]\r\nk=1\r\n") << "writes wait for the save";
    ASSERT_TRUE(file.save()) << qPrintable(file.errorString());
    EXPECT_EQ(readAll(path), "[A]\r\nk=2\r\n[B]\r\nj=3\r\n");

    // The same object goes on after a save. Its next save must build on the bytes just written and
    // keep section B.
    file.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("4"));
    ASSERT_TRUE(file.save());
    EXPECT_EQ(readAll(path), "[A]\r\nk=4\r\n[B]\r\nj=3\r\n");
}

TEST_F(ProfileFileOnDisk, SaveFailsWhenTheFolderCannotExist)
{
    // The path's parent is a regular file, which stops a write even for root.
    const QString blocker = pathOf(QStringLiteral("notafolder"));
    ASSERT_TRUE(writeAll(blocker, "x"));
    ProfileFile file = ProfileFile::open(blocker + QStringLiteral("/cdplayer.ini"));
    file.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    // The write itself raised no complaint, since it only changes memory; the save is where the
    // failure appears.
    EXPECT_FALSE(file.save());
    EXPECT_FALSE(file.errorString().isEmpty());
    EXPECT_TRUE(file.isModified()) << "the changes wait for another try";
    EXPECT_EQ(readAll(blocker), "x");
}

using test::FileSizeLimit;

TEST_F(ProfileFileOnDisk, FailedSaveLeavesTheOldFile)
{
    // A small file goes through Qt's write buffer and fails while it is emptied; a large one
    // fails in the write itself.
    for (const int discs : {200, 2000}) {
        const QString path = pathOf(QStringLiteral("cdplayer.ini"));
        QByteArray before;
        // A section takes 30 to 32 bytes, so 200 of them make about 6 KB and 2000 about 64 KB.
        // Both are well above the limit of 1024.
        for (int disc = 0; disc < discs; ++disc)
            before += "[" + QByteArray::number(disc, 16) + "]\r\nartist=Someone\r\ntitle=T\r\n";
        ASSERT_TRUE(writeAll(path, before));

        ProfileFile file = ProfileFile::open(path);
        file.writeString(QStringLiteral("0"), QStringLiteral("artist"), QStringLiteral("Other"));
        {
            // Holds only inside this block, so that the second save below can succeed.
            FileSizeLimit limit(1024);
            ASSERT_TRUE(limit.ok());
            EXPECT_FALSE(file.save()) << discs;
        }
        EXPECT_FALSE(file.errorString().isEmpty()) << discs;
        EXPECT_EQ(readAll(path), before) << discs;
        // Hidden files are included, as a temporary file might be one.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"cdplayer.ini"}))
            << "no temporary file left behind";

        // The changes are still there for another try.
        ASSERT_TRUE(file.save()) << qPrintable(file.errorString());
        QByteArray after = before;
        // Changes the first "Someone" alone, which is the one in section 0; 7 is its length.
        after.replace(after.indexOf("Someone"), 7, "Other");
        EXPECT_EQ(readAll(path), after) << discs;
    }
}

TEST_F(ProfileFileOnDisk, ASaveOnAFullDiskLeavesTheOldFile)
{
    test::SmallTmpfs disk;
    // Mounting the small disk may not be possible where the test runs; then there is nothing to
    // fill.
    if (!disk.mounted())
        GTEST_SKIP() << qPrintable(disk.reason());
    const QString path = disk.filePath(QStringLiteral("cdplayer.ini"));
    const QByteArray before = "[075BCD15]\r\nartist=Someone\r\n";
    ASSERT_TRUE(writeAll(path, before));
    ProfileFile file = ProfileFile::open(path);
    file.writeString(QStringLiteral("075BCD15"), QStringLiteral("artist"), QStringLiteral("Other"));
    // The disk is filled after the file was read and edited, so that the save alone meets the lack
    // of space.
    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(file.save());
    // Only the end is compared, because the message puts its own words before the system's reason.
    EXPECT_TRUE(file.errorString().endsWith(QStringLiteral("No space left on device")))
        << qPrintable(file.errorString());
    EXPECT_EQ(readAll(path), before);
}

TEST_F(ProfileFileOnDisk, OnlyARegularFileWithinTheLimitIsReadAndNoneOtherIsReplaced)
{
    // A FIFO would block the start for ever; /dev/zero would read until memory runs out.
    const QString fifo = pathOf(QStringLiteral("cdplayer.ini"));
    // Nothing writes to this FIFO, so an open that waited for a writer would hang here and the
    // test would not finish.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString large = pathOf(QStringLiteral("large.ini"));
    // 5 bytes for the section line and 104 for the key make 109, which is over the limit of 64
    // used for this file.
    ASSERT_TRUE(writeAll(large, "[A]\r\nk=" + QByteArray(100, 'v') + "\r\n"));
    struct Case
    {
        const char *name;
        QString path;
        qint64 limit;
        const char *reason;
    };
    const Case cases[] = {
        {"a FIFO", fifo, kDiscInfoFileLimit, "not a regular file"},
        {"a device", QStringLiteral("/dev/zero"), kDiscInfoFileLimit, "not a regular file"},
        {"over the limit", large, 64, "larger than 64 bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProfileFile file = ProfileFile::open(c.path, c.limit);
        // The message names the path and the reason, and the limit in it is the one given to open,
        // not a fixed number.
        EXPECT_EQ(file.errorString(), QStringLiteral("Cannot read %1: %2").arg(c.path, c.reason));
        EXPECT_TRUE(file.sectionNames().isEmpty());
        file.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
        // After a failed reading the object holds none of the file's contents, so saving is
        // refused although a change is waiting.
        EXPECT_FALSE(file.save());
    }
    // A replacement by renaming would have put a regular file in the FIFO's place.
    EXPECT_FALSE(QFileInfo(fifo).isFile()) << "the FIFO is still there";
}

TEST_F(ProfileFileOnDisk, UnreadableFileIsNeverOverwritten)
{
    // Saving would replace the whole file by the few keys written since it failed to read.
    // A folder where the file should be exists but cannot be read as a file.
    const QString folder = pathOf(QStringLiteral("cdplayer.ini"));
    // Creates a folder with the name of the file and another one inside it, which shows at the end
    // that nothing was replaced.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    ProfileFile notAFile = ProfileFile::open(folder);
    EXPECT_FALSE(notAFile.errorString().isEmpty());
    // Editing in memory still works after the failed reading; the refusal comes with the save.
    notAFile.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_FALSE(notAFile.save());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());
}

TEST_F(ProfileFileOnDisk, WriteOnlyFileIsNeverOverwritten)
{
    // A file that may be written but not read: only the refusal to save keeps it.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const QString path = pathOf(QStringLiteral("writeonly.ini"));
    ASSERT_TRUE(writeAll(path, "[A]\nk=1\n"));
    // The owner may write but not read, so opening for reading fails while writing to the file
    // would be allowed.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner));
    ProfileFile writeOnly = ProfileFile::open(path);
    EXPECT_FALSE(writeOnly.errorString().isEmpty());
    writeOnly.writeString(QStringLiteral("B"), QStringLiteral("j"), QStringLiteral("2"));
    EXPECT_FALSE(writeOnly.save());
    // Reading is allowed again for the comparison below, which would otherwise find the marker of
    // an unreadable file.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(readAll(path), "[A]\nk=1\n");
}

} // namespace
} // namespace quavelin
