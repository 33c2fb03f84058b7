#include "ui/Controls.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace quavelin::test {
namespace {

// A list of five lines "a" .. "e" and what became of it: its lines, the selected ones and the
// focus.
struct Outcome
{
    QString lines;
    std::vector<int> selected;
    int itemIndex;
};

Outcome outcomeOf(const ListBox &list)
{
    Outcome outcome {list.Items.join(QString()), {}, list.ItemIndex};
    for (int i = 0; i < list.Count(); ++i)
        if (list.Selected(i))
            outcome.selected.push_back(i);
    return outcome;
}

TEST(ListBoxLines, MovesExchangesAndDeletionsTakeTheSelectionAndTheFocusAlong)
{
    struct Case
    {
        const char *name;
        bool multi;
        std::vector<int> selected; // in multiple selection; the focus is the last one
        std::function<void(ListBox &)> change;
        Outcome expected;
    };
    const Case cases[] = {
        {"a move down carries the line's selection",
         true,
         {1, 3},
         [](ListBox &l) { l.Move(1, 4); },
         {"acdeb", {2, 4}, 2}},
        {"a move up past the focus shifts the focus",
         true,
         {0, 2},
         [](ListBox &l) { l.Move(4, 0); },
         {"eabcd", {1, 3}, 3}},
        {"an exchange swaps the flags",
         true,
         {0},
         [](ListBox &l) { l.Exchange(0, 1); },
         {"bacde", {1}, 1}},
        {"a deletion before the focus moves it up",
         true,
         {1, 4},
         [](ListBox &l) { l.Delete(2); },
         {"abde", {1, 3}, 3}},
        {"deleting the focused line leaves no focus",
         false,
         {2},
         [](ListBox &l) { l.Delete(2); },
         {"abde", {}, -1}},
        {"single selection follows an exchange",
         false,
         {3},
         [](ListBox &l) { l.Exchange(3, 4); },
         {"abced", {4}, 4}},
        {"switching multiple selection on keeps the selected line",
         false,
         {2},
         [](ListBox &l) { l.SetMultiSelect(true); },
         {"abcde", {2}, 2}},
        {"new items clear the selection",
         true,
         {0, 1},
         [](ListBox &l) {
             l.SetItems({"x", "y"});
         },
         {"xy", {}, -1}},
    };
    for (const Case &c : cases) {
        ListBox list;
        list.Items = {"a", "b", "c", "d", "e"};
        list.SetMultiSelect(c.multi);
        for (int line : c.selected)
            list.SetSelected(line, true);
        if (c.multi)
            list.ItemIndex = c.selected.back();
        int notices = 0;
        list.Changed = [&] { ++notices; };
        c.change(list);
        const Outcome got = outcomeOf(list);
        EXPECT_EQ(got.lines, c.expected.lines) << c.name;
        EXPECT_EQ(got.selected, c.expected.selected) << c.name;
        EXPECT_EQ(got.itemIndex, c.expected.itemIndex) << c.name;
        EXPECT_GT(notices, 0) << c.name << ": the view hears of it";
    }
}

TEST(ListBoxLines, HeldChangesNotifyOnce)
{
    ListBox list;
    int notices = 0;
    list.Changed = [&] { ++notices; };
    {
        const ChangesHeld held(list);
        for (int i = 0; i < 99; ++i)
            list.Add(QString::number(i));
        EXPECT_EQ(notices, 0);
    }
    EXPECT_EQ(notices, 1);
    list.Add(QStringLiteral("after"));
    EXPECT_EQ(notices, 2) << "the handler is back";
}

} // namespace
} // namespace quavelin::test
