#include "platform/ProfileFile.h"

#include "platform/AtomicWrite.h"
#include "platform/FileRead.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quavelin {

namespace {

// What a value read can hold at most, as a 2048-character buffer with its terminating NUL.
constexpr qsizetype maxValueLength = 2047;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isBlankLine(QByteArrayView line)
{
    return std::all_of(line.begin(), line.end(), isBlank);
}

QByteArrayView trimBlanks(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(begin, end - begin);
}

// A name or value as it can stand on one line: line breaks become spaces, so that nothing a
// caller writes can start a line of its own.
QString oneLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

QString cleanName(const QString &name)
{
    return trimBlanks(oneLine(name));
}

QString fold(QString name)
{
    return std::move(name).toCaseFolded();
}

// The name of a section line, or nothing when the line is not one. The name ends at the first
// "]", or at the line's end when there is none.
std::optional<QByteArrayView> sectionName(QByteArrayView line)
{
    qsizetype open = 0;
    while (open < line.size() && isBlank(line[open]))
        ++open;
    if (open == line.size() || line[open] != '[')
        return std::nullopt;
    qsizetype close = line.indexOf(']', open + 1);
    if (close < 0)
        close = line.size();
    return trimBlanks(line.sliced(open + 1, close - open - 1));
}

bool hasNonAscii(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
}

constexpr QByteArrayView utf16LeBom("\xFF\xFE", 2);
constexpr QByteArrayView utf16BeBom("\xFE\xFF", 2);

// The text of a UTF-16 file after its byte-order mark. What is not well-formed (a lone
// surrogate, a last half code unit) becomes U+FFFD: a file that starts with the mark is
// UTF-16, so that what is written into it stays so.
QString decodeUtf16(QByteArrayView units, bool bigEndian)
{
    QString text((units.size() + 1) / 2, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (2 * i + 1 >= units.size()) {
            out[i] = QChar::ReplacementCharacter;
            break;
        }
        const auto low = uchar(units[2 * i + (bigEndian ? 1 : 0)]);
        const auto high = uchar(units[2 * i + (bigEndian ? 0 : 1)]);
        out[i] = char16_t(high << 8 | low);
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return text;
}

QByteArray encodeUtf16(const QString &text, bool bigEndian)
{
    QByteArray bytes = (bigEndian ? utf16BeBom : utf16LeBom).toByteArray();
    bytes.reserve(bytes.size() + 2 * text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        const char high = char(unit >> 8), low = char(unit & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

struct KeyLine
{
    QByteArrayView name; // without blanks around it; never empty
    QByteArrayView value; // without blanks around it; quotes kept
};

// The key and value of a line inside a section, or nothing when the line is not a key.
std::optional<KeyLine> parseKeyLine(QByteArrayView line)
{
    qsizetype begin = 0;
    while (begin < line.size() && isBlank(line[begin]))
        ++begin;
    if (begin == line.size() || line[begin] == ';')
        return std::nullopt;
    const qsizetype equals = line.indexOf('=', begin);
    if (equals < 0)
        return std::nullopt;
    const QByteArrayView name = trimBlanks(line.sliced(begin, equals - begin));
    if (name.isEmpty())
        return std::nullopt;
    return KeyLine {name, trimBlanks(line.sliced(equals + 1))};
}

// A value between a matching pair of quotes, without them.
QByteArrayView unquoted(QByteArrayView value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

QString capped(QString value)
{
    if (value.size() <= maxValueLength)
        return value;
    // Never keep half of a surrogate pair.
    const qsizetype length =
        value[maxValueLength - 1].isHighSurrogate() ? maxValueLength - 1 : maxValueLength;
    value.truncate(length);
    return value;
}

int digitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Integer reading of the private-profile functions: the leading number of the text, in
// decimal or, after "0x", in hexadecimal, accumulated in 32 bits as they do.
int leadingInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    uint32_t base = 10;
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i].unicode());
        if (digit < 0 || uint32_t(digit) >= base)
            break;
        value = value * base + uint32_t(digit);
    }
    return int(int32_t(negative ? 0U - value : value));
}

// One line of a byte range: where its text ends and where the next line starts.
struct LineSpan
{
    qsizetype begin = 0;
    qsizetype textEnd = 0;
    qsizetype end = 0;
    int endKind = 0; // a ProfileFile::LineEnd value
};

// Splits bytes into lines ending in CR LF, LF or a lone CR. Linear even for files that end
// their lines in CR only: the next LF is looked for once and remembered.
class LineScanner
{
public:
    LineScanner(QByteArrayView data, qsizetype pos)
        : m_data(data)
        , m_pos(pos)
    { }

    [[nodiscard]] bool atEnd() const { return m_pos >= m_data.size(); }

    // Kinds as in ProfileFile::LineEnd.
    enum Kind { None, Lf, CrLf, Cr };

    LineSpan next()
    {
        const char *data = m_data.data();
        const qsizetype size = m_data.size();
        if (m_nextLf < m_pos) {
            const void *lf = std::memchr(data + m_pos, '\n', size_t(size - m_pos));
            m_nextLf = lf ? static_cast<const char *>(lf) - data : size;
        }
        LineSpan line {m_pos, m_nextLf, m_nextLf, None};
        const void *cr = std::memchr(data + m_pos, '\r', size_t(m_nextLf - m_pos));
        if (cr) {
            line.textEnd = static_cast<const char *>(cr) - data;
            const bool crLf = line.textEnd + 1 == m_nextLf && m_nextLf < size;
            line.endKind = crLf ? CrLf : Cr;
            line.end = crLf ? m_nextLf + 1 : line.textEnd + 1;
        } else if (m_nextLf < size) {
            line.endKind = Lf;
            line.end = m_nextLf + 1;
        }
        m_pos = line.end;
        return line;
    }

private:
    QByteArrayView m_data;
    qsizetype m_pos;
    qsizetype m_nextLf = -1;
};

} // namespace

ProfileFile ProfileFile::open(const QString &path, qint64 maxBytes)
{
    ProfileFile file;
    file.m_path = path;
    FileContents in = readRegularFile(path, maxBytes);
    if (in.ok()) {
        file.setBytes(std::move(in.bytes));
    } else if (in.status != FileContents::Status::Missing) {
        file.m_readFailed = true;
        file.m_error = QStringLiteral("Cannot read %1: %2").arg(path, in.error);
    }
    file.parse();
    return file;
}

ProfileFile ProfileFile::fromBytes(const QByteArray &bytes, const QString &path)
{
    ProfileFile file;
    file.m_path = path;
    file.setBytes(bytes);
    file.parse();
    return file;
}

// A UTF-16 file is held as UTF-8 text, and turned back into UTF-16 when it is written out.
void ProfileFile::setBytes(QByteArray bytes)
{
    m_utf16.reset();
    m_unchangedUtf16.clear();
    for (const bool bigEndian : {false, true}) {
        if (!bytes.startsWith(bigEndian ? utf16BeBom : utf16LeBom))
            continue;
        m_utf16 = bigEndian ? Encoding::Utf16Be : Encoding::Utf16Le;
        m_bytes = decodeUtf16(QByteArrayView(bytes).sliced(utf16LeBom.size()), bigEndian).toUtf8();
        m_unchangedUtf16 = std::move(bytes);
        return;
    }
    m_bytes = std::move(bytes);
}

// Where the line holding `pos` starts, when only blanks stand between that start and `pos`;
// -1 otherwise.
qsizetype ProfileFile::lineStartBefore(qsizetype pos) const
{
    const char *data = m_bytes.constData();
    while (pos > m_textBegin && isBlank(data[pos - 1]))
        --pos;
    if (pos > m_textBegin && data[pos - 1] != '\n' && data[pos - 1] != '\r')
        return -1;
    return pos;
}

// Indexes the sections. Key lines are left as bytes until their section is used, and section
// lines are found by their "[" rather than by walking every line, so that opening a file of many
// thousand sections costs little more than reading it.
void ProfileFile::parse()
{
    m_blocks.clear();
    m_sections.clear();
    m_newLineEnd.reset();
    const QByteArrayView all(m_bytes);
    const char *data = all.data();
    const qsizetype size = all.size();
    m_textBegin = all.startsWith(utf8Bom) ? utf8Bom.size() : 0;
    // A file of plain ASCII is taken as Windows-1252, as Windows programs that share it read
    // it; a byte-order mark says UTF-8, and a UTF-16 file holds any character.
    const QByteArrayView text = all.sliced(m_textBegin);
    m_encoding = m_utf16 || (isValidUtf8(text) && (m_textBegin > 0 || hasNonAscii(text)))
        ? Encoding::Utf8
        : Encoding::Windows1252;
    m_firstBlock = size;

    std::vector<QByteArrayView> names;
    for (qsizetype from = m_textBegin; from < size;) {
        const void *hit = std::memchr(data + from, '[', size_t(size - from));
        if (!hit)
            break;
        const qsizetype bracket = static_cast<const char *>(hit) - data;
        from = bracket + 1;
        const qsizetype lineBegin = lineStartBefore(bracket);
        if (lineBegin < 0)
            continue;
        qsizetype lineEnd = bracket + 1;
        while (lineEnd < size && data[lineEnd] != '\n' && data[lineEnd] != '\r')
            ++lineEnd;
        from = lineEnd;
        const std::optional<QByteArrayView> name =
            sectionName(all.sliced(lineBegin, lineEnd - lineBegin));
        if (!name)
            continue;
        if (m_blocks.empty())
            m_firstBlock = lineBegin;
        else
            m_blocks.back().end = lineBegin;
        Block &block = m_blocks.emplace_back();
        block.begin = lineBegin;
        names.push_back(*name);
    }
    if (!m_blocks.empty())
        m_blocks.back().end = size;

    // From the last section to the first, so that the first of two same-named ones stays.
    m_sections.reserve(qsizetype(names.size()));
    for (qsizetype i = qsizetype(names.size()) - 1; i >= 0; --i)
        m_sections.insert(foldedName(names[size_t(i)]), i);

    // UTF-8 validity holds line by line (no sequence spans a line end), so the parts can be
    // followed one by one as writes change them.
    m_invalidUtf8Parts = 0;
    m_nonAsciiParts = 0;
    if (m_encoding == Encoding::Windows1252) {
        const QByteArrayView top = all.sliced(m_textBegin, m_firstBlock - m_textBegin);
        m_invalidUtf8Parts += !isValidUtf8(top);
        m_nonAsciiParts += hasNonAscii(top);
        for (Block &block : m_blocks) {
            const QByteArrayView part = all.sliced(block.begin, block.end - block.begin);
            block.invalidUtf8 = !isValidUtf8(part);
            block.nonAscii = hasNonAscii(part);
            m_invalidUtf8Parts += block.invalidUtf8;
            m_nonAsciiParts += block.nonAscii;
        }
    }
}

// New lines end as most lines of the file do. A file without any line end (a new one
// included) gets CR LF, as Windows writes them. Counted when first needed: most writes replace
// lines and need no line end of their own.
ProfileFile::LineEnd ProfileFile::newLineEnd() const
{
    if (m_newLineEnd)
        return *m_newLineEnd;
    const char *data = m_bytes.constData();
    qsizetype lfs = 0;
    qsizetype crs = 0;
    qsizetype crLfs = 0;
    for (qsizetype i = m_textBegin; i < m_bytes.size(); ++i) {
        lfs += data[i] == '\n';
        crs += data[i] == '\r';
        crLfs += data[i] == '\n' && i > m_textBegin && data[i - 1] == '\r';
    }
    const qsizetype loneLfs = lfs - crLfs;
    const qsizetype loneCrs = crs - crLfs;
    LineEnd end = LineEnd::Lf;
    if (lfs == 0 && crs == 0)
        end = LineEnd::CrLf;
    else if (crLfs > 0 && crLfs >= loneLfs && crLfs >= loneCrs)
        end = LineEnd::CrLf;
    else if (loneCrs > loneLfs)
        end = LineEnd::Cr;
    m_newLineEnd = end;
    return end;
}

// The section's name, from its section line.
QString ProfileFile::nameOf(const Block &block) const
{
    QByteArrayView line;
    if (block.body) {
        line = block.body->lines.front().text;
    } else {
        const qsizetype end = qsizetype(std::find_if(m_bytes.constBegin() + block.begin,
                                                     m_bytes.constBegin() + block.end,
                                                     [](char c) { return c == '\n' || c == '\r'; })
                                        - m_bytes.constBegin());
        line = QByteArrayView(m_bytes).sliced(block.begin, end - block.begin);
    }
    return decode(sectionName(line).value_or(QByteArrayView()));
}

// fold(decode(bytes)), quicker for the plain ASCII names most files have.
QString ProfileFile::foldedName(QByteArrayView bytes) const
{
    QString name(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(name.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (uchar(c) >= 0x80)
            return fold(decode(bytes));
        out[i] = c >= 'A' && c <= 'Z' ? char16_t(c - 'A' + 'a') : char16_t(c);
    }
    return name;
}

QString ProfileFile::decode(QByteArrayView bytes) const
{
    return m_encoding == Encoding::Utf8 ? decodeUtf8(bytes) : decodeWindows1252(bytes);
}

std::optional<QByteArray> ProfileFile::encode(const QString &text) const
{
    return encodeText(text, m_encoding);
}

QByteArray ProfileFile::lineEndBytes() const
{
    switch (newLineEnd()) {
    case LineEnd::CrLf:
        return QByteArrayLiteral("\r\n");
    case LineEnd::Cr:
        return QByteArrayLiteral("\r");
    case LineEnd::Lf:
    case LineEnd::None:
        break;
    }
    return QByteArrayLiteral("\n");
}

const ProfileFile::Block *ProfileFile::findBlock(const QString &section) const
{
    const qsizetype index = m_sections.value(fold(cleanName(section)), -1);
    return index < 0 ? nullptr : &m_blocks[size_t(index)];
}

ProfileFile::Block *ProfileFile::findBlock(const QString &section)
{
    return const_cast<Block *>(std::as_const(*this).findBlock(section));
}

ProfileFile::Body &ProfileFile::bodyOf(const Block &block) const
{
    if (block.body)
        return *block.body;
    static_assert(int(LineEnd::None) == LineScanner::None && int(LineEnd::Lf) == LineScanner::Lf
                  && int(LineEnd::CrLf) == LineScanner::CrLf
                  && int(LineEnd::Cr) == LineScanner::Cr);
    Body &body = block.body.emplace();
    const QByteArrayView range = QByteArrayView(m_bytes).first(block.end);
    LineScanner scanner(range, block.begin);
    while (!scanner.atEnd()) {
        const LineSpan span = scanner.next();
        body.lines.push_back(
            Line {m_bytes.sliced(span.begin, span.textEnd - span.begin), LineEnd(span.endKind)});
    }
    indexKeys(body);
    return body;
}

void ProfileFile::indexKeys(Body &body) const
{
    body.keys.clear();
    for (qsizetype i = 1; i < qsizetype(body.lines.size()); ++i) {
        if (const std::optional<KeyLine> key = parseKeyLine(body.lines[size_t(i)].text)) {
            const QString name = foldedName(key->name);
            if (!body.keys.contains(name))
                body.keys.insert(name, i);
        }
    }
}

std::optional<QByteArray> ProfileFile::rawValue(const QString &section, const QString &key) const
{
    const Block *block = findBlock(section);
    if (!block)
        return std::nullopt;
    const Body &body = bodyOf(*block);
    const qsizetype index = body.keys.value(fold(cleanName(key)), -1);
    if (index < 0)
        return std::nullopt;
    const std::optional<KeyLine> line = parseKeyLine(body.lines[size_t(index)].text);
    return unquoted(line->value).toByteArray();
}

QString ProfileFile::readString(const QString &section, const QString &key,
                                const QString &defaultValue) const
{
    const std::optional<QByteArray> value = rawValue(section, key);
    return value ? capped(decode(*value)) : defaultValue;
}

int ProfileFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    // An empty value reads as the default too: the integer reading only sees the text.
    const std::optional<QByteArray> value = rawValue(section, key);
    if (!value || value->isEmpty())
        return defaultValue;
    return leadingInteger(capped(decode(*value)));
}

bool ProfileFile::hasSection(const QString &section) const
{
    return findBlock(section) != nullptr;
}

QStringList ProfileFile::sectionNames() const
{
    QStringList names;
    for (qsizetype i = 0; i < qsizetype(m_blocks.size()); ++i) {
        const Block &block = m_blocks[size_t(i)];
        if (block.erased)
            continue;
        QString name = nameOf(block);
        if (m_sections.value(fold(name), -1) == i)
            names.append(std::move(name));
    }
    return names;
}

QStringList ProfileFile::keys(const QString &section) const
{
    QStringList names;
    const Block *block = findBlock(section);
    if (!block)
        return names;
    const Body &body = bodyOf(*block);
    for (qsizetype i = 1; i < qsizetype(body.lines.size()); ++i) {
        if (const std::optional<KeyLine> key = parseKeyLine(body.lines[size_t(i)].text)) {
            const QString name = decode(key->name);
            if (body.keys.value(fold(name), -1) == i)
                names.append(name);
        }
    }
    return names;
}

void ProfileFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString keyName = cleanName(key);
    // A key that the next reading would not find as such is not written.
    if (keyName.isEmpty() || keyName.contains(u'=') || keyName.startsWith(u';')
        || keyName.startsWith(u'['))
        return;
    const QString sectionName = cleanName(section);

    Block *block = findBlock(sectionName);
    Body *body = block ? &bodyOf(*block) : nullptr;
    const qsizetype index = body ? body->keys.value(fold(keyName), -1) : -1;

    // The line keeps the key as the file spells it; only what is new must be encoded.
    std::optional<QByteArray> keyBytes = index >= 0
        ? parseKeyLine(body->lines[size_t(index)].text)->name.toByteArray()
        : encode(keyName);
    const std::optional<QByteArray> valueBytes = encode(oneLine(value));
    const std::optional<QByteArray> sectionBytes = block ? QByteArray() : encode(sectionName);
    if (!keyBytes || !valueBytes || !sectionBytes) {
        convertToUtf8();
        writeString(section, key, value);
        return;
    }

    const QByteArray line = *keyBytes + '=' + *valueBytes;
    if (index >= 0)
        replaceLine(*block, index, line);
    else if (block)
        appendKey(*block, line);
    else
        appendSection('[' + *sectionBytes + ']', line, sectionName);
    keepMeaning();
}

void ProfileFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void ProfileFile::replaceLine(Block &block, qsizetype index, const QByteArray &text)
{
    Line &line = bodyOf(block).lines[size_t(index)];
    if (unquoted(parseKeyLine(line.text)->value) == unquoted(parseKeyLine(text)->value))
        return;
    line.text = text;
    // The line is written whole, with its line end, as Windows writes it: a last line that
    // had none gets one.
    if (line.end == LineEnd::None)
        line.end = LineEnd::CrLf;
    noteEdited(block);
}

// After the section's last non-blank line, so that blank lines between sections stay between
// them.
void ProfileFile::appendKey(Block &block, const QByteArray &text)
{
    Body &body = bodyOf(block);
    size_t last = body.lines.size() - 1;
    while (last > 0 && isBlankLine(body.lines[last].text))
        --last;
    if (body.lines[last].end == LineEnd::None)
        body.lines[last].end = newLineEnd();
    const qsizetype index = qsizetype(last) + 1;
    body.lines.insert(body.lines.begin() + index, Line {text, newLineEnd()});
    for (qsizetype &keyIndex : body.keys) {
        if (keyIndex >= index)
            ++keyIndex;
    }
    body.keys.insert(foldedName(parseKeyLine(text)->name), index);
    noteEdited(block);
}

void ProfileFile::appendSection(const QByteArray &header, const QByteArray &line,
                                const QString &name)
{
    Block block;
    block.body.emplace().lines.push_back(Line {header, newLineEnd()});
    m_sections.insert(fold(name), qsizetype(m_blocks.size()));
    m_blocks.push_back(std::move(block));
    appendKey(m_blocks.back(), line);
}

void ProfileFile::deleteKey(const QString &section, const QString &key)
{
    Block *block = findBlock(section);
    if (!block)
        return;
    Body &body = bodyOf(*block);
    const QString name = fold(cleanName(key));
    if (!body.keys.contains(name))
        return;
    const auto isThisKey = [&](const Line &line) {
        const std::optional<KeyLine> keyLine = parseKeyLine(line.text);
        return keyLine && fold(decode(keyLine->name)) == name;
    };
    // The section line is never a key line, so it stays.
    body.lines.erase(std::remove_if(body.lines.begin() + 1, body.lines.end(), isThisKey),
                     body.lines.end());
    indexKeys(body);
    noteEdited(*block);
    keepMeaning();
}

void ProfileFile::eraseSection(const QString &section)
{
    const QString name = fold(cleanName(section));
    if (!m_sections.remove(name))
        return;
    for (Block &block : m_blocks) {
        if (!block.erased && fold(nameOf(block)) == name) {
            block.erased = true;
            block.body.reset();
            m_invalidUtf8Parts -= block.invalidUtf8;
            m_nonAsciiParts -= block.nonAscii;
        }
    }
    m_modified = true;
    keepMeaning();
}

void ProfileFile::noteEdited(Block &block)
{
    block.edited = true;
    m_modified = true;
    if (m_encoding != Encoding::Windows1252)
        return;
    const bool invalid = std::any_of(block.body->lines.begin(), block.body->lines.end(),
                                     [](const Line &line) { return !isValidUtf8(line.text); });
    m_invalidUtf8Parts += qsizetype(invalid) - qsizetype(block.invalidUtf8);
    block.invalidUtf8 = invalid;
    const bool nonAscii = std::any_of(block.body->lines.begin(), block.body->lines.end(),
                                      [](const Line &line) { return hasNonAscii(line.text); });
    m_nonAsciiParts += qsizetype(nonAscii) - qsizetype(block.nonAscii);
    block.nonAscii = nonAscii;
}

// A Windows-1252 file that writes have made valid UTF-8 would read as UTF-8 next time, and
// its non-ASCII bytes would change their meaning; so it becomes UTF-8 now. A file of plain
// ASCII reads the same either way and stays as it is.
void ProfileFile::keepMeaning()
{
    if (m_encoding == Encoding::Windows1252 && m_invalidUtf8Parts == 0 && m_nonAsciiParts > 0)
        convertToUtf8();
}

// Rewrites the whole file as UTF-8, once, when a write brings a character that the file's
// Windows-1252 cannot hold. The lines keep their bytes' meaning; only their encoding changes.
void ProfileFile::convertToUtf8()
{
    const QByteArray bytes = textBytes();
    m_bytes = bytes.first(m_textBegin)
        + decodeWindows1252(QByteArrayView(bytes).sliced(m_textBegin)).toUtf8();
    parse();
    // A file of plain ASCII reads as Windows-1252; once turned, it takes UTF-8 from now on.
    m_encoding = Encoding::Utf8;
    m_invalidUtf8Parts = m_nonAsciiParts = 0;
    m_modified = true;
}

QByteArray ProfileFile::toBytes() const
{
    if (!m_utf16)
        return textBytes();
    if (!m_modified && !m_unchangedUtf16.isEmpty())
        return m_unchangedUtf16;
    return encodeUtf16(decodeUtf8(textBytes()), m_utf16 == Encoding::Utf16Be);
}

QByteArray ProfileFile::textBytes() const
{
    QByteArray out;
    out.reserve(m_bytes.size() + 1024);
    // Sections that no write touched are copied as they stand, many at a time.
    qsizetype copyFrom = 0;
    for (const Block &block : m_blocks) {
        const bool added = block.begin < 0;
        if (!added && !block.edited && !block.erased)
            continue;
        const qsizetype copyTo = added ? m_bytes.size() : block.begin;
        out.append(QByteArrayView(m_bytes).sliced(copyFrom, copyTo - copyFrom));
        copyFrom = added ? m_bytes.size() : block.end;
        if (block.erased)
            continue;
        if (added && out.size() > m_textBegin && !out.endsWith('\n') && !out.endsWith('\r'))
            out.append(lineEndBytes());
        for (const Line &line : block.body->lines) {
            out.append(line.text);
            switch (line.end) {
            case LineEnd::None:
                break;
            case LineEnd::Lf:
                out.append('\n');
                break;
            case LineEnd::CrLf:
                out.append("\r\n");
                break;
            case LineEnd::Cr:
                out.append('\r');
                break;
            }
        }
    }
    out.append(QByteArrayView(m_bytes).sliced(copyFrom));
    return out;
}

bool ProfileFile::save()
{
    if (!m_modified) {
        m_error.clear();
        return true;
    }
    if (m_readFailed) {
        m_error = QStringLiteral("Cannot save %1: the file could not be read").arg(m_path);
        return false;
    }
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("Cannot save: the file has no name");
        return false;
    }
    QString reason;
    if (!writeFileAtomically(m_path, toBytes(), &reason)) {
        m_error = QStringLiteral("Cannot save %1: %2").arg(m_path, reason);
        return false;
    }
    m_modified = false;
    m_unchangedUtf16.clear(); // the file now holds what toBytes() makes
    m_error.clear();
    return true;
}

} // namespace quavelin
