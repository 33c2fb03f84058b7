// Editing the record in the playlist window: the track selector, the name editor's keys and the
// three letter-case commands.

#include "discinfo/TrackLine.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"

namespace quavelin {

namespace {

// Only a to z and A to Z change case; accented letters and everything else stay.
QChar asciiUpper(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}

QChar asciiLower(QChar c)
{
    return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
}

QString convertedFrom(const QString &text, qsizetype from, QChar (*convert)(QChar))
{
    QString result = text;
    for (qsizetype i = from; i < result.size(); ++i)
        result[i] = convert(result[i]);
    return result;
}

// A capital after every space or "(", from the second character to the one before the last.
void capitaliseWords(QString &text)
{
    for (qsizetype p = 1; p + 1 < text.size(); ++p)
        if (text[p - 1] == u' ' || text[p - 1] == u'(')
            text[p] = asciiUpper(text[p]);
}

// Every line converted after its first `kept` characters, with one notice for the list.
template<typename Convert>
void convertLines(ListBox &list, qsizetype kept, Convert convert)
{
    const ChangesHeld held(list);
    for (qsizetype i = 0; i < list.Items.size(); ++i)
        list.Items[i] = convert(list.Items.at(i), kept);
}

// A track line's label part of 12 characters kept, the rest lower case with capitals.
QString titleCaseLine(const QString &line, qsizetype kept)
{
    QString rest = convertedFrom(line.mid(kept), 0, asciiLower);
    capitaliseWords(rest);
    return line.left(kept) + rest;
}

// The artist and the title keep their capitals; a leading space makes the first word count.
QString titleCaseText(const QString &text)
{
    QString spaced = u' ' + text;
    capitaliseWords(spaced);
    return spaced.mid(1);
}

// UPPER CASE and lower case: the lines after their labels, the artist and the title whole. The
// 12th and 13th characters of a line are never letters, so both lists come out alike.
void changeCase(TQvListForm &form, QChar (*convert)(QChar))
{
    auto line = [convert](const QString &text, qsizetype kept) {
        return convertedFrom(text, kept, convert);
    };
    convertLines(form.SrcList, 13, line);
    convertLines(form.DstList, 12, line);
    form.ed1.SetText(line(form.ed1.Text, 0));
    form.ed2.SetText(line(form.ed2.Text, 0));
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

void TQvListForm::tb1Change()
{
    if (SrcList.Count() == 0)
        return;
    EditRow = int16_t(tb1.ItemIndex);
    pedit();
}

void TQvListForm::pedit()
{
    ed3.SetText(TrackNameOf(SrcList.Items.value(EditRow)));
    tb1.SetItemIndex(EditRow);
}

void TQvListForm::ed3KeyDown(int key, Qt::KeyboardModifiers)
{
    const int count = SrcList.Count();
    if (count == 0)
        return;
    const bool editing = EditRow >= 0 && EditRow < count;
    if (isEnter(key) && editing) {
        const int track = EditRow + 1;
        const QString line = FormatTrackLine(track, ed3.Text, m_main.TrackLength(track));
        SrcList.SetItem(EditRow, line);
        {
            const ChangesHeld held(DstList);
            for (int i = 0; i < DstList.Count(); ++i)
                if (TrackNumberOf(DstList.Items.at(i)) == track)
                    DstList.SetItem(i, line);
        }
        key = Qt::Key_Down;
    }
    switch (key) {
    case Qt::Key_Escape:
        if (editing)
            pedit();
        break;
    case Qt::Key_Down:
        EditRow = int16_t(EditRow + 1 >= count ? 0 : EditRow + 1);
        pedit();
        break;
    case Qt::Key_Up:
        EditRow = int16_t(EditRow - 1 < 0 ? count - 1 : EditRow - 1);
        pedit();
        break;
    default:
        break;
    }
}

void TQvListForm::Uppercase2Click()
{
    changeCase(*this, asciiUpper);
}

void TQvListForm::lowercase1Click()
{
    changeCase(*this, asciiLower);
}

void TQvListForm::Titlecase1Click()
{
    convertLines(SrcList, 12, titleCaseLine);
    convertLines(DstList, 12, titleCaseLine);
    ed1.SetText(titleCaseText(ed1.Text));
    ed2.SetText(titleCaseText(ed2.Text));
}

} // namespace quavelin
