#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quavelin {

// The mouse button of a press or release; handlers take it with the point in the control's own
// coordinates.
enum class MouseButton { Left, Right, Middle };

// The small models that the forms hold in place of real controls. A view mirrors them into
// widgets; setting a value from code never runs the control's change handler, as with the
// original controls. `Changed` tells a view to refresh.

struct Control
{
    QString Caption;
    QString Hint;
    bool Visible = true;
    bool Enabled = true;
    uint32_t Color = 0xFFFFFF; // 0xRRGGBB, the control's face
    QRect Bounds; // in the window's client coordinates, where a form lays its controls out
    std::function<void()> Changed; // for views: the model changed
    void notify() const
    {
        if (Changed)
            Changed();
    }
};

struct Label : Control
{
    void SetCaption(const QString &text)
    {
        if (Caption != text) {
            Caption = text;
            notify();
        }
    }
};

struct Button : Control
{
    bool Down = false; // the mouse button is held on it
    void SetDown(bool down)
    {
        if (Down != down) {
            Down = down;
            notify();
        }
    }
};

struct CheckBox : Control
{
    bool Checked = false;
};

// A list box or a drop-down list: items and one selected index (-1 for none). A list box in
// multiple selection keeps a selected flag per line; ItemIndex is then the line with the focus.
struct ListBox : Control
{
    QStringList Items;
    int ItemIndex = -1;
    bool MultiSelect = false;
    int ItemHeight = 13; // pixels; the view reports the real one

    void Clear()
    {
        Items.clear();
        ItemIndex = -1;
        m_selected.clear();
        notify();
    }
    // The items at once, nothing selected.
    void SetItems(QStringList items)
    {
        Items = std::move(items);
        ItemIndex = -1;
        m_selected.clear();
        notify();
    }
    void Add(const QString &item)
    {
        Items.append(item);
        notify();
    }
    [[nodiscard]] int Count() const { return static_cast<int>(Items.size()); }
    void SetItem(int index, const QString &item)
    {
        if (index >= 0 && index < Count() && Items.at(index) != item) {
            Items[index] = item;
            notify();
        }
    }
    void SetItemIndex(int index)
    {
        ItemIndex = (index >= 0 && index < Count()) ? index : -1;
        if (MultiSelect) {
            m_selected.assign(Items.size(), false);
            if (ItemIndex >= 0)
                m_selected[ItemIndex] = true;
        }
        notify();
    }
    // The selected item's text; empty without a selection.
    [[nodiscard]] QString Text() const { return ItemIndex >= 0 ? Items.at(ItemIndex) : QString(); }

    // Single selection selects ItemIndex alone.
    [[nodiscard]] bool Selected(int index) const
    {
        if (!MultiSelect)
            return index >= 0 && index == ItemIndex;
        return index >= 0 && index < static_cast<int>(m_selected.size()) && m_selected[index];
    }
    // Without multiple selection, selecting a line makes it ItemIndex and deselecting
    // ItemIndex leaves no line selected.
    void SetSelected(int index, bool selected)
    {
        if (index < 0 || index >= Count())
            return;
        if (!MultiSelect) {
            if (selected)
                ItemIndex = index;
            else if (ItemIndex == index)
                ItemIndex = -1;
        } else {
            m_selected.resize(Items.size(), false);
            m_selected[index] = selected;
        }
        notify();
    }
    [[nodiscard]] int SelCount() const
    {
        int count = 0;
        for (int i = 0; i < Count(); ++i)
            count += Selected(i) ? 1 : 0;
        return count;
    }
    // Switched on, the line that was selected stays selected.
    void SetMultiSelect(bool on)
    {
        if (MultiSelect == on)
            return;
        m_selected.assign(Items.size(), false);
        if (on && ItemIndex >= 0)
            m_selected[ItemIndex] = true;
        MultiSelect = on;
        notify();
    }
    // Lines a and b change places; their selection and the focus go with them.
    void Exchange(int a, int b)
    {
        Items.swapItemsAt(a, b);
        if (MultiSelect) {
            m_selected.resize(Items.size(), false);
            std::vector<bool>::swap(m_selected[a], m_selected[b]);
        }
        if (ItemIndex == a)
            ItemIndex = b;
        else if (ItemIndex == b)
            ItemIndex = a;
        notify();
    }
    // Takes line `from` out and puts it in at `to`; its selection goes with it.
    void Move(int from, int to)
    {
        if (from == to)
            return;
        const bool wasSelected = Selected(from);
        const bool hadFocus = ItemIndex == from;
        Items.move(from, to);
        if (MultiSelect) {
            m_selected.resize(Items.size(), false);
            m_selected.erase(m_selected.begin() + from);
            m_selected.insert(m_selected.begin() + to, wasSelected);
        }
        if (hadFocus)
            ItemIndex = to;
        else if (ItemIndex > from && ItemIndex <= to)
            --ItemIndex;
        else if (ItemIndex < from && ItemIndex >= to)
            ++ItemIndex;
        notify();
    }
    // Removes a line; the focus stays on the line it was on, or none when that one goes.
    void Delete(int index)
    {
        if (index < 0 || index >= Count())
            return;
        Items.removeAt(index);
        if (index < static_cast<int>(m_selected.size()))
            m_selected.erase(m_selected.begin() + index);
        if (ItemIndex == index)
            ItemIndex = -1;
        else if (ItemIndex > index)
            --ItemIndex;
        notify();
    }

private:
    std::vector<bool> m_selected; // multiple selection only; missing flags are false
};

using ComboBox = ListBox;

// A read-only text of lines.
struct Memo : Control
{
    QStringList Lines;
    void SetLines(const QStringList &lines)
    {
        if (Lines != lines) {
            Lines = lines;
            notify();
        }
    }
};

// Holds a control's change notices back while it lives, and gives one at its end: a view then
// refreshes once for a whole series of changes.
class ChangesHeld
{
public:
    explicit ChangesHeld(Control &control)
        : m_control(control)
        , m_changed(std::exchange(control.Changed, nullptr))
    { }
    ~ChangesHeld()
    {
        m_control.Changed = std::move(m_changed);
        m_control.notify();
    }
    ChangesHeld(const ChangesHeld &) = delete;
    ChangesHeld &operator=(const ChangesHeld &) = delete;

private:
    Control &m_control;
    std::function<void()> m_changed;
};

struct Edit : Control
{
    QString Text;
    void SetText(const QString &text)
    {
        if (Text != text) {
            Text = text;
            notify();
        }
    }
};

// A slider or a spin box: a position within Min..Max.
struct Slider : Control
{
    int Min = 0;
    int Max = 10;
    int Position = 0;
    void SetMax(int max)
    {
        Max = max;
        Position = std::clamp(Position, Min, std::max(Min, Max));
        notify();
    }
    void SetPosition(int position)
    {
        Position = std::clamp(position, Min, std::max(Min, Max));
        notify();
    }
};

using SpinEdit = Slider;

// A menu item with its check mark, its enabling and its submenu.
struct MenuItem : Control
{
    QString Name; // the entry's name, such as "Repeat1"
    QString ShortCut; // a label only
    int Tag = 0;
    bool Checked = false;
    bool RadioItem = false; // a checked radio item shows a bullet rather than a check mark
    bool Default = false; // the entry a double click on the tray icon runs
    bool Separator = false;
    std::function<void()> OnClick;
    std::vector<std::unique_ptr<MenuItem>> Items;

    MenuItem *add(const QString &name, const QString &caption)
    {
        auto item = std::make_unique<MenuItem>();
        item->Name = name;
        item->Caption = caption;
        Items.push_back(std::move(item));
        return Items.back().get();
    }
    void addSeparator()
    {
        auto item = std::make_unique<MenuItem>();
        item->Separator = true;
        item->Caption = QStringLiteral("-");
        Items.push_back(std::move(item));
    }
    void SetChecked(bool checked)
    {
        if (Checked != checked) {
            Checked = checked;
            notify();
        }
    }
    void Click() const
    {
        if (OnClick)
            OnClick();
    }
};

} // namespace quavelin

namespace quavelin {

// A window of the program, shown and hidden, never destroyed before the exit.
struct FormWindow
{
    bool Visible = false;
    std::function<void()> VisibilityChanged; // for the view
    std::function<void()> RaiseRequested; // for the view: bring the shown window to the front

    // Shows the window, or brings it to the front when it shows already.
    void Show()
    {
        if (Visible && RaiseRequested)
            RaiseRequested();
        SetVisible(true);
    }
    void Hide() { SetVisible(false); }
    void SetVisible(bool visible)
    {
        if (Visible != visible) {
            Visible = visible;
            if (VisibilityChanged)
                VisibilityChanged();
        }
    }
};

} // namespace quavelin
