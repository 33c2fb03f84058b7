// Preset files: New, Open, Append and Save of the "Presets" menu.

#include "player/PresetFile.h"

#include "platform/AtomicWrite.h"
#include "platform/Dialogs.h"
#include "platform/FileRead.h"
#include "player/QvMain.h"
#include "ui/StringGrid.h"

#include <QFile>
#include <optional>

namespace quavelin {

namespace presetfile {

namespace {

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QList<QByteArrayView> splitLines(QByteArrayView bytes, int maxLines)
{
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes = bytes.first(nul);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);

    QList<QByteArrayView> lines;
    qsizetype begin = 0;
    while (begin < bytes.size() && lines.size() < maxLines) {
        qsizetype end = begin;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        lines.append(bytes.sliced(begin, end - begin));
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size()
            && bytes[end + 1] == '\n')
            ++end;
        begin = end + 1;
    }
    return lines;
}

std::optional<int32_t> parseValue(QByteArrayView line)
{
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n && line[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (line[i] == '+' || line[i] == '-')) {
        negative = line[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && (line[i] == '$' || line[i] == 'x' || line[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && line[i] == '0' && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == n)
        return std::nullopt;

    // Decimal digits may reach 2^31 for the most negative number; hexadecimal ones any 32 bits.
    const uint64_t limit = base == 16 ? 0xFFFF'FFFFu : (negative ? 0x8000'0000u : 0x7FFF'FFFFu);
    uint64_t value = 0;
    for (; i < n; ++i) {
        const int digit = digitValue(line[i]);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * uint64_t(base) + uint64_t(digit);
        if (value > limit)
            return std::nullopt;
    }
    const uint32_t bits = uint32_t(value);
    return int32_t(negative ? 0u - bits : bits);
}

QByteArray format(const StringGrid &prest)
{
    QByteArray out;
    for (int row = 0; row < prest.RowCount(); ++row) {
        for (int col = 0; col < 2; ++col) {
            out += prest.Cell(col, row).toUtf8();
            out += "\r\n";
        }
    }
    return out;
}

} // namespace presetfile

namespace {

const QString kPresetFilter = QStringLiteral("Quavelin preset *.qvp|*.qvp|All files *.*|*.*");
const QString kPresetExtension = QStringLiteral("qvp");

constexpr int kMaxOpenPosition = 4'440'000; // 74 minutes

// The 40 lines of a preset file, read whole before any cell changes.
using PresetLines = QList<QByteArray>;

// Asks for a preset file and reads it. Nothing when the user cancelled, when the file could not
// be read (the error is shown) or when it does not hold exactly 40 lines (silently).
std::optional<PresetLines> readPresetFile(Dialogs &dialogs, QString &lastFile, const QString &title)
{
    const std::optional<QString> path =
        dialogs.openFile(FileDialogOptions {title, kPresetFilter, {}, {}, lastFile, true});
    if (!path)
        return std::nullopt;
    lastFile = *path;

    const FileContents in = readRegularFile(*path, kSmallTextFileLimit);
    if (!in.ok()) {
        dialogs.showError(QStringLiteral("Cannot open file \"%1\". %2").arg(*path, in.error));
        return std::nullopt;
    }
    const QList<QByteArrayView> lines =
        presetfile::splitLines(in.bytes, presetfile::kLineCount + 1);
    if (lines.size() != presetfile::kLineCount)
        return std::nullopt;
    PresetLines file;
    for (QByteArrayView line : lines)
        file.append(line.toByteArray());
    return file;
}

} // namespace

void TQvMainForm::NewClick()
{
    for (int row = 0; row < prest.RowCount(); ++row) {
        prest.SetCell(0, row, QStringLiteral("0"));
        prest.SetCell(1, row, QStringLiteral("0"));
    }
}

// Replaces every preset; a value that is not a position on a 74-minute disc becomes 0.
void TQvMainForm::LoadPreset1Click()
{
    const std::optional<PresetLines> file =
        readPresetFile(*m_platform.dialogs, presetOpenFile, QStringLiteral("Open preset"));
    if (!file)
        return;
    for (int row = 0; row < prest.RowCount(); ++row) {
        for (int col = 0; col < 2; ++col) {
            const std::optional<int32_t> value = presetfile::parseValue((*file)[2 * row + col]);
            const bool usable = value && *value >= 0 && *value <= kMaxOpenPosition;
            prest.SetIntCell(col, row, usable ? *value : 0);
        }
    }
}

// Fills the empty presets from the file's preset of the same number; used ones keep theirs.
void TQvMainForm::AppendPreset2Click()
{
    const std::optional<PresetLines> file =
        readPresetFile(*m_platform.dialogs, presetOpenFile, QStringLiteral("Append presets"));
    if (!file)
        return;
    const QString empty = QStringLiteral("0");
    for (int row = 0; row < prest.RowCount(); ++row) {
        if (prest.Cell(0, row) != empty || prest.Cell(1, row) != empty)
            continue;
        for (int col = 0; col < 2; ++col) {
            const std::optional<int32_t> value = presetfile::parseValue((*file)[2 * row + col]);
            if (value && *value >= 0)
                prest.SetIntCell(col, row, *value);
        }
    }
}

// The file is replaced as a whole or not at all: a failed save leaves the previous file.
void TQvMainForm::SavePreset1Click()
{
    Dialogs &dialogs = *m_platform.dialogs;
    const std::optional<QString> path = dialogs.saveFile(FileDialogOptions {
        QStringLiteral("Save preset"), kPresetFilter, kPresetExtension, {}, presetSaveFile});
    if (!path)
        return;
    presetSaveFile = *path;

    const QByteArray bytes = presetfile::format(prest);
    QString reason;
    if (!writeFileAtomically(*path, bytes, &reason)) {
        dialogs.showError(QStringLiteral("Cannot create file \"%1\". %2").arg(*path, reason));
    }
}

} // namespace quavelin
