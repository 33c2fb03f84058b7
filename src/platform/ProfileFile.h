#pragma once

#include "platform/FileRead.h"
#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quavelin {

// An initialisation file of sections and keys, read and written with the rules that Windows'
// private-profile functions follow, so that a file shared with Windows programs stays theirs:
//
//   [Section]
//   Key=value
//
// Reading:
// - Section and key names match without regard to case. Of two sections with the same name the
//   first wins, and so does the first of two same-named keys in that section; later ones are
//   kept in the file but never read.
// - Blanks (spaces and tabs) around names and values are dropped. A value between a matching
//   pair of double or single quotes loses them. A value read is at most 2047 characters.
// - A section line starts with "[" (after blanks) and its name runs to the first "]" of the
//   line; text after that "]" is ignored. A "[" line without "]" names a section too, to the
//   line's end.
// - Lines before the first section, lines starting with ";", lines without "=" and lines with
//   nothing before the "=" are not keys.
// - Lines end in CR LF, LF or a lone CR.
// - Text is UTF-8 when the file is valid UTF-8 with some non-ASCII byte or a UTF-8 byte-order
//   mark, else Windows-1252 (a plain ASCII file included, as Windows programs read it). A UTF-8
//   byte-order mark at the start is skipped (and kept). A file that starts with a UTF-16
//   byte-order mark (little or big endian), as Windows' Unicode profile functions write it, is
//   UTF-16 (what is not well-formed reads as U+FFFD), and is written back in it.
// - Names a caller passes in lose their blanks too, and match as names in the file do.
// - A missing file reads as empty.
//
// Writing changes only the lines it must; every other byte of the file stays as it was:
// - A key that exists has its line replaced by "<key as the file spells it>=<value>", with the
//   line's own line end. A write that would not change what the key reads leaves the line alone.
// - A new key goes after the last non-blank line of its section; a new section, "[Section]" and
//   "Key=value", goes at the end of the file (after a line end, if the file lacked a final one).
//   New lines end the way most lines of the file end, or in CR LF when it has no line end yet
//   (a new file included). A replaced last line that had no line end gets CR LF.
// - Line breaks inside a written name or value become spaces: a value can never start a line.
// - A value written into a Windows-1252 file is written in Windows-1252 when every character has
//   a byte there; otherwise the whole file becomes UTF-8, so a file never mixes the two. It also
//   becomes UTF-8 when writes replace the last bytes that kept it from reading as UTF-8, so that
//   its other lines keep their meaning when it is read again. A plain ASCII file (a new one
//   included) takes Windows-1252 values the same way, and stays Windows-1252 while it can.
//
// The file is read once, by open(); writes are kept in memory and reach the disk only through
// save(), which replaces the file atomically: afterwards the disk holds either the old file or
// the new one. Reads see the writes made before them. Main thread only (reads fill caches).
class ProfileFile
{
public:
    // Reads the whole file. A missing file gives an empty ProfileFile; a file that exists but
    // cannot be read gives an empty one whose errorString() says why, and which refuses to save
    // (saving would replace the file by the few keys written since). Only a regular file of at
    // most `maxBytes` is read; anything else (a FIFO, a device, a larger file) is such a file.
    [[nodiscard]] static ProfileFile open(const QString &path,
                                          qint64 maxBytes = kDiscInfoFileLimit);
    // A ProfileFile over bytes already in memory, as if read from `path` (which may be empty when
    // the result is never saved).
    [[nodiscard]] static ProfileFile fromBytes(const QByteArray &bytes, const QString &path = {});

    ProfileFile() = default;

    [[nodiscard]] QString path() const { return m_path; }
    [[nodiscard]] Encoding encoding() const { return m_utf16.value_or(m_encoding); }
    // Why the last open or save failed; empty after a successful one.
    [[nodiscard]] QString errorString() const { return m_error; }
    // True when writes changed what the file holds since it was opened or last saved.
    [[nodiscard]] bool isModified() const { return m_modified; }

    // The value of `key` in `section`, or `defaultValue` when either is missing. A key present
    // with an empty value reads as empty.
    [[nodiscard]] QString readString(const QString &section, const QString &key,
                                     const QString &defaultValue = {}) const;
    // The value read as an integer: `defaultValue` when the key is missing or its value empty;
    // otherwise, after blanks and an optional sign, the decimal digits at the start of the value
    // (or hexadecimal ones after "0x"), up to the first other character, taken modulo 2^32 as a
    // signed number. A value with no digits there reads as 0.
    [[nodiscard]] int readInteger(const QString &section, const QString &key,
                                  int defaultValue = 0) const;
    [[nodiscard]] bool hasSection(const QString &section) const;
    // The names of the sections in file order, as the file spells them; one per name.
    [[nodiscard]] QStringList sectionNames() const;
    // The names of the section's keys in file order, as the file spells them; one per name.
    [[nodiscard]] QStringList keys(const QString &section) const;

    // Creates the section and the key when needed. A key name that its own line would not give
    // back (empty, holding "=", or starting with ";" or "[") writes nothing.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    // Removes every line of the key from the section, so that the key reads as missing.
    void deleteKey(const QString &section, const QString &key);
    // Removes every section of that name with all its lines.
    void eraseSection(const QString &section);

    // Writes the changes to the file atomically; creates the file (and its folder) when it does
    // not exist yet. Does nothing when nothing changed. On failure the file on disk is as it was,
    // errorString() says why, and the changes stay in memory for another try.
    [[nodiscard]] bool save();
    // The same as save(): ends a use of the file. The object may still be read afterwards.
    [[nodiscard]] bool close() { return save(); }

    // The bytes that save() would write.
    [[nodiscard]] QByteArray toBytes() const;

private:
    enum class LineEnd : quint8 { None, Lf, CrLf, Cr };

    struct Line
    {
        QByteArray text; // without its line end
        LineEnd end = LineEnd::None;
    };

    // A section's lines, split out of the file the first time the section is used.
    struct Body
    {
        std::vector<Line> lines; // lines[0] is the section line
        // Case-folded key name -> index in `lines` of its first occurrence.
        QHash<QString, qsizetype> keys;
    };

    // A section line and every line after it up to the next section line.
    struct Block
    {
        qsizetype begin = -1; // byte range in m_bytes; -1 for a section added by a write
        qsizetype end = -1;
        bool edited = false; // written from `body`, not from m_bytes
        bool erased = false;
        bool invalidUtf8 = false; // in a Windows-1252 file: whether its bytes are not UTF-8
        bool nonAscii = false; // in a Windows-1252 file: whether it has bytes above 0x7F
        mutable std::optional<Body> body; // filled by the first use of the section
    };

    void setBytes(QByteArray bytes);
    void parse();
    [[nodiscard]] QByteArray textBytes() const;
    [[nodiscard]] qsizetype lineStartBefore(qsizetype pos) const;
    [[nodiscard]] LineEnd newLineEnd() const;
    [[nodiscard]] const Block *findBlock(const QString &section) const;
    [[nodiscard]] Block *findBlock(const QString &section);
    Body &bodyOf(const Block &block) const;
    [[nodiscard]] std::optional<QByteArray> rawValue(const QString &section,
                                                     const QString &key) const;
    [[nodiscard]] QString nameOf(const Block &block) const;
    [[nodiscard]] QString foldedName(QByteArrayView bytes) const;
    [[nodiscard]] QString decode(QByteArrayView bytes) const;
    [[nodiscard]] std::optional<QByteArray> encode(const QString &text) const;
    [[nodiscard]] QByteArray lineEndBytes() const;
    void convertToUtf8();
    void noteEdited(Block &block);
    void keepMeaning();
    void replaceLine(Block &block, qsizetype index, const QByteArray &text);
    void appendKey(Block &block, const QByteArray &line);
    void appendSection(const QByteArray &header, const QByteArray &line, const QString &name);
    void indexKeys(Body &body) const;

    QString m_path;
    QString m_error;
    QByteArray m_bytes; // the file as read (or as last converted to UTF-8)
    qsizetype m_textBegin = 0; // after the byte-order mark, if any
    qsizetype m_firstBlock = 0; // where the first section line starts
    Encoding m_encoding = Encoding::Windows1252; // as for an empty file
    mutable std::optional<LineEnd> m_newLineEnd; // see newLineEnd()
    bool m_modified = false;
    bool m_readFailed = false;
    // In a Windows-1252 file: how many sections (and the lines before the first) are not valid
    // UTF-8. When writes bring it to 0, the file would read as UTF-8 next time.
    qsizetype m_invalidUtf8Parts = 0;
    qsizetype m_nonAsciiParts = 0; // the same parts that hold bytes above 0x7F
    // A UTF-16 file (m_bytes holds its text as UTF-8): which byte order to write it back in.
    std::optional<Encoding> m_utf16;
    QByteArray m_unchangedUtf16; // its bytes as read, which an untouched file keeps
    std::vector<Block> m_blocks;
    // Case-folded section name -> index in m_blocks of its first live occurrence.
    QHash<QString, qsizetype> m_sections;
};

} // namespace quavelin
