// Building the program: adding and removing lines, playing a line, handing the program to the
// player, sorting, shuffling, dragging lines into place, and the status panes.

#include "discinfo/TrackLine.h"
#include "platform/Clock.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"

#include <algorithm>
#include <random>

namespace quavelin {

namespace {

// "<count> <wording> m:ss" for a total of `ms`.
QString totalText(int count, const QString &wording, int ms)
{
    // Part seconds are dropped and minutes do not roll over into hours: 185999 ms shows as 3:05
    // and 4440000 ms as 74:00.
    const int seconds = ms / 1000;
    const int minutes = seconds < 0 ? 0 : seconds / 60;
    return QStringLiteral("%1 %2 %3:%4")
        .arg(count)
        .arg(wording)
        .arg(minutes)
        .arg(seconds - 60 * minutes, 2, 10, QLatin1Char('0'));
}

// Half an item's height, rounded to the nearest whole pixel with halves to the even one (6
// for 13-pixel items); at least one pixel.
int halfItemHeight(int itemHeight)
{
    // Integer division has already dropped the half, so an odd result is the one to round up: 15
    // gives 7, then 8, while 13 stays at 6.
    int half = itemHeight / 2;
    if (itemHeight % 2 != 0 && half % 2 != 0)
        ++half;
    // With a step of 0 a pointer at rest would satisfy both tests in dstListMouseMove.
    return std::max(half, 1);
}

// Draws 0..count - 1 uniformly from a generator.
int drawBelow(std::mt19937_64 &generator, int count)
{
    // Scales the upper 32 bits to the range: half of their span with a count of 10 gives 5. The
    // product fits in 64 bits and the result stays below count.
    return static_cast<int>(((generator() >> 32) * static_cast<uint64_t>(count)) >> 32);
}

} // namespace

void TQvListForm::buton1Click()
{
    {
        const ChangesHeld held(DstList);
        // Lines are appended without a check for duplicates, so a track can stand in the program
        // several times.
        for (int i = 0; i < SrcList.Count(); ++i)
            if (SrcList.Selected(i))
                DstList.Add(SrcList.Items.at(i));
    }
    tot();
}

void TQvListForm::buton2Click()
{
    {
        const ChangesHeld held(DstList);
        for (const QString &line : SrcList.Items)
            DstList.Add(line);
    }
    tot();
}

void TQvListForm::buton3Click()
{
    {
        const ChangesHeld held(DstList);
        for (int i = DstList.Count() - 1; i >= 0; --i)
            if (DstList.Selected(i))
                DstList.Delete(i);
    }
    tot();
}

void TQvListForm::buton4Click()
{
    DstList.Clear();
    tot();
}

void TQvListForm::butonMouseDown(Button &button)
{
    button.SetDown(true);
}

void TQvListForm::butonMouseUp(Button &button)
{
    button.SetDown(false);
}

void TQvListForm::SrcListDblClick()
{
    playLine(SrcList, false);
}

void TQvListForm::DstListDblClick()
{
    playLine(DstList, true);
}

void TQvListForm::playLine(const ListBox &list, bool inProgram)
{
    const int line = list.ItemIndex;
    if (line < 0 || line >= list.Count())
        return;
    // Set only once a line is certain, because FormClose restarts the program when it finds this
    // flag.
    ListPlayPending = true;
    TQvMainForm &main = m_main;
    // The number comes from the line's text, since a row of DstList says nothing about the track.
    const int track = TrackNumberOf(list.Items.at(line));
    main.PlayParams.dwFrom = main.TrackStart(track);
    if (main.ProgramActive) {
        main.PlayParams.dwTo = main.PlayParams.dwFrom + main.TrackLength(track);
        // Kept equal to dwTo, because the player's stop and track bar code takes the end of an
        // entry from here.
        main.ProgramEntryEnd = main.PlayParams.dwTo;
        const TTrackList &order = main.ProgramOrder;
        // DstList may have been edited since the order was taken, so the row counts only if the
        // order holds the same track there. Otherwise the search decides: in 3, 5, 3 track 3 gives
        // index 2.
        if (inProgram && line < int(order.size()) && order[line] == track) {
            main.ProgramIndex = uint16_t(line);
        } else if (order.size() > 1) {
            // The last entry of the track wins; without one the index stays.
            for (size_t i = 0; i < order.size(); ++i)
                if (order[i] == track)
                    main.ProgramIndex = uint16_t(i);
        }
    } else {
        // To the end of the disc, its last sector included.
        main.PlayParams.dwTo = main.DiscEnd();
    }
    main.PlayRange();
}

void TQvListForm::takeProgramOrder()
{
    TTrackList &order = m_main.ProgramOrder;
    order.clear();
    order.reserve(DstList.Items.size());
    for (const QString &line : DstList.Items)
        order.push_back(uint8_t(TrackNumberOf(line)));
}

void TQvListForm::apply1Click()
{
    // An applied program replaces the double-clicked play, so closing the window must not start it
    // again.
    ListPlayPending = false;
    takeProgramOrder();
    m_main.ApplyProgram();
}

void TQvListForm::FormClose()
{
    // Taken before the restart, so that the program starts with the list as it stands now.
    takeProgramOrder();
    if (ListPlayPending)
        m_main.StartProgram();
}

void TQvListForm::Reloadlist1Click()
{
    // Sorted as a copy and put back in one call. The stable sort keeps lines that differ only in
    // letter case in their present order.
    QStringList lines = DstList.Items;
    // Ordinal and without letter case: a space orders before any digit or letter, so one-digit
    // tracks ("CD Track 3") come before two-digit ones ("CDTrack 12").
    std::stable_sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    DstList.SetItems(std::move(lines));
    tot();
}

void TQvListForm::RandomizetPlist1Click()
{
    const int count = DstList.Count();
    if (count < 2)
        return;
    std::mt19937_64 generator(static_cast<uint64_t>(m_main.platform().clock->nowMs()));
    {
        const ChangesHeld held(DstList);
        // The index names a place, not a line: each move shifts the lines between, so a line may
        // be moved more than once.
        for (int i = 0; i < count; ++i)
            DstList.Move(i, drawBelow(generator, count - 1));
        for (int j = 0; j < count; ++j)
            DstList.Move(count - 1 - j, drawBelow(generator, count - 1));
    }
    tot();
}

void TQvListForm::dstListMouseDown(MouseButton, int, int y)
{
    ReorderDragging = true;
    DragAnchorY = int16_t(y);
}

void TQvListForm::dstListMouseMove(int, int y)
{
    if (!ReorderDragging)
        return;
    const int h = halfItemHeight(DstList.ItemHeight);
    const int last = DstList.Count() - 1;
    const ChangesHeld held(DstList);
    // With a step of 6 and the anchor at 100, y = 94 moves the block once and the next step waits
    // for 88. One event makes at most one step, however far the pointer jumped.
    if (y <= DragAnchorY - h) {
        // The anchor stays put at the end of the list, so the way back is measured from the last
        // step made.
        if (DstList.Selected(0))
            return;
        for (int k = 1; k <= last; ++k)
            if (DstList.Selected(k))
                DstList.Exchange(k, k - 1);
        // Moves by one step, not to y, so travel beyond the step counts towards the next.
        DragAnchorY = int16_t(DragAnchorY - h);
    }
    if (y >= DragAnchorY + h) {
        if (DstList.Selected(last))
            return;
        // The mirror image: bottom up, to keep the block's own order.
        for (int k = last - 1; k >= 0; --k)
            if (DstList.Selected(k))
                DstList.Exchange(k, k + 1);
        DragAnchorY = int16_t(DragAnchorY + h);
    }
}

void TQvListForm::DstListMouseUp(MouseButton, int, int)
{
    ReorderDragging = false;
}

void TQvListForm::DstListKeyDown(int, Qt::KeyboardModifiers shift)
{
    if (ctrlAlone(shift))
        DstList.SetMultiSelect(true);
}

void TQvListForm::tot()
{
    const QString &wording = m_main.TotalTimeText;
    QString left = totalText(0, wording, 0);
    QString right = left;
    if (DstList.Count() > 0) {
        // Summed line by line, so a track listed twice counts twice.
        int total = 0;
        for (const QString &line : DstList.Items)
            total += m_main.TrackLength(TrackNumberOf(line));
        right = totalText(DstList.Count(), wording, total);
    }
    if (SrcList.Count() > 0)
        left = totalText(SrcList.Count(), wording, m_main.DiscLength());
    Panels1.SetCaption(left);
    Panels2.SetCaption(right);
}

} // namespace quavelin
