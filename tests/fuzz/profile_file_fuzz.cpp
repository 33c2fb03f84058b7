// Feeds arbitrary bytes to the initialisation-file reader and writer. Besides not crashing, it
// holds them to their promises: an untouched file gives back its exact bytes, reads after writes
// agree with a fresh reading of the written bytes, a written plain value reads back as written,
// and a write leaves what the other sections read as it was.
//
//   scripts/run-fuzzers 60 profile_file_fuzz
//   (new inputs go to a scratch folder; keep a crasher in tests/fuzz/profile_file_fuzz/)

#include "platform/ProfileFile.h"

#include <QHash>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using quavelin::ProfileFile;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

// Everything a reader can see, section by section.
using Contents = QHash<QString, QHash<QString, QString>>;

Contents contentsOf(const ProfileFile &file)
{
    Contents contents;
    for (const QString &section : file.sectionNames()) {
        check(file.hasSection(section), "a listed section exists");
        QHash<QString, QString> &values = contents[section.toCaseFolded()];
        for (const QString &key : file.keys(section)) {
            values.insert(key.toCaseFolded(), file.readString(section, key));
            (void)file.readInteger(section, key, 7);
        }
    }
    return contents;
}

void checkAgreesWithRereading(const ProfileFile &file)
{
    const ProfileFile reread = ProfileFile::fromBytes(file.toBytes());
    check(contentsOf(file) == contentsOf(reread), "reads after writes agree with a rereading");
    check(file.sectionNames() == reread.sectionNames(), "section lists agree with a rereading");
}

// A name or value made of plain letters from the input, which every file can hold as it is.
QString plainText(const uint8_t *data, size_t size, size_t from, size_t length)
{
    QString text;
    for (size_t i = from; i < size && size_t(text.size()) < length; ++i)
        text.append(QChar(u'a' + data[i] % 26));
    return text.isEmpty() ? QStringLiteral("x") : text;
}

// One of the file's own names (chosen by `pick`), or a new one.
QString pickName(const QStringList &names, uint8_t pick, const QString &fresh)
{
    if (names.isEmpty() || pick % 4 == 0)
        return fresh;
    return names[pick % names.size()];
}

Contents without(Contents contents, const QString &section)
{
    contents.remove(section.toCaseFolded());
    return contents;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ProfileFile file = ProfileFile::fromBytes(bytes);
    check(file.toBytes() == bytes, "an untouched file keeps its bytes");
    const Contents before = contentsOf(file);
    if (size < 4)
        return 0;

    const QStringList sections = file.sectionNames();
    const QString section = pickName(sections, data[0], plainText(data, size, 1, 6));
    const QStringList keys = file.keys(section);
    QString key = pickName(keys, data[1], plainText(data, size, 2, 5));
    // Keys that their own line would not give back are not written (see writeString).
    if (key.startsWith(u'['))
        key = plainText(data, size, 2, 5);

    // A plain value reads back exactly; the other sections read as before.
    const QString plain = plainText(data, size, 3, 12);
    file.writeString(section, key, plain);
    check(file.readString(section, key) == plain, "a written value reads back");
    check(without(contentsOf(file), section) == without(before, section),
          "a write leaves the other sections alone");
    checkAgreesWithRereading(file);

    // Any value, whatever it holds: reads agree with a rereading, even after the file has
    // turned to UTF-8 for it.
    const QString any = QString::fromUtf8(bytes.sliced(qsizetype(size / 2)));
    file.writeString(section, key, any);
    checkAgreesWithRereading(file);
    file.writeString(section, key + u'2',
                     QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()),
                                        qsizetype(size / 2)));
    checkAgreesWithRereading(file);

    switch (data[2] % 3) {
    case 0:
        file.deleteKey(section, key);
        check(file.readString(section, key, QStringLiteral("<none>")) == u"<none>",
              "a deleted key is gone");
        break;
    case 1:
        file.eraseSection(section);
        check(!file.hasSection(section), "an erased section is gone");
        check(contentsOf(file) == without(before, section),
              "erasing leaves the other sections alone");
        break;
    default:
        break;
    }
    checkAgreesWithRereading(file);
    return 0;
}
