#include "discinfo/TrackLine.h"

#include <algorithm>
#include <cstdint>

namespace quavelin {

namespace {

const QString kShortLabel = QStringLiteral("CD Track "); // tracks 1 to 9
const QString kLongLabel = QStringLiteral("CDTrack "); // tracks 10 on

// Blanks and control characters, as trimming a line or an identity drops them.
bool isBlankOrControl(QChar c)
{
    return c.unicode() <= u' ';
}

QString trimmedBlanksAndControls(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && isBlankOrControl(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString trackLabel(int n)
{
    return (n < 10 ? kShortLabel : kLongLabel) + QString::number(n);
}

QString FormatTrackLine(int n, const QString &name, int lengthMs)
{
    const int seconds = lengthMs / 1000;
    const int minutes = seconds < 0 ? 0 : seconds / 60;
    int rest = seconds - 60 * minutes;
    if (rest > 59 || rest < 0)
        rest = 0;
    const QString dash = n < 10 ? QStringLiteral("  - ") : QStringLiteral(" - ");
    return trackLabel(n) + dash + name + QStringLiteral(" [") + QString::number(minutes) + u':'
        + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0')) + u']';
}

int TrackNumberOf(const QString &line)
{
    QStringView rest(line);
    if (rest.startsWith(u"CDT"))
        rest = rest.sliced(std::min<qsizetype>(8, rest.size()));
    else if (rest.startsWith(u"CD "))
        rest = rest.sliced(std::min<qsizetype>(9, rest.size()));
    rest = rest.first(std::min<qsizetype>(3, rest.size()));
    int number = 0;
    for (QChar c : rest) {
        if (!isDigit(c))
            break;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

QString TrackNameOf(const QString &line)
{
    if (line.size() <= 13)
        return {};
    QStringView rest(line);
    if (rest.startsWith(u"CDT"))
        rest = rest.sliced(13);
    else if (rest.startsWith(u"CD "))
        rest = rest.sliced(14);
    // Only the bracket that opens the length is cut at, so a "[" inside the name stays.
    const qsizetype tail = std::min<qsizetype>(9, rest.size());
    const qsizetype bracket = rest.sliced(rest.size() - tail).lastIndexOf(u'[');
    if (bracket >= 0)
        rest = rest.first(rest.size() - tail + bracket);
    return trimmedBlanksAndControls(rest);
}

std::optional<QString> discIdFromIdentity(const QString &identity)
{
    QStringView text(identity);
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text = text.first(nul);
    const QString digits = trimmedBlanksAndControls(text);
    if (digits.isEmpty())
        return std::nullopt;

    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok, 10);
    if (!ok || value < INT32_MIN || value > UINT32_MAX)
        return std::nullopt;
    const QString hex = QString::number(uint32_t(value), 16).toUpper();
    return hex.rightJustified(digits.size() - 1, u'0');
}

std::optional<QString> unpaddedDiscId(const QString &discId)
{
    qsizetype zeros = 0;
    while (zeros + 1 < discId.size() && discId[zeros] == u'0')
        ++zeros;
    if (zeros == 0)
        return std::nullopt;
    return discId.sliced(zeros);
}

std::vector<int> parseOrder(const QString &value)
{
    std::vector<int> indices;
    qsizetype i = 0;
    while (i < value.size()) {
        if (!isDigit(value[i])) {
            ++i;
            continue;
        }
        const qsizetype begin = i;
        while (i < value.size() && isDigit(value[i]))
            ++i;
        bool ok = false;
        const int index = QStringView(value).sliced(begin, i - begin).toInt(&ok, 10);
        if (ok)
            indices.push_back(index);
    }
    return indices;
}

} // namespace quavelin
