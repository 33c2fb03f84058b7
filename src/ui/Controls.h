#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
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
};

struct CheckBox : Control
{
    bool Checked = false;
};

// A list box or a drop-down list: items and one selected index (-1 for none).
struct ListBox : Control
{
    QStringList Items;
    int ItemIndex = -1;

    void Clear()
    {
        Items.clear();
        ItemIndex = -1;
        notify();
    }
    void Add(const QString &item)
    {
        Items.append(item);
        notify();
    }
    [[nodiscard]] int Count() const { return static_cast<int>(Items.size()); }
    void SetItemIndex(int index)
    {
        ItemIndex = (index >= 0 && index < Count()) ? index : -1;
        notify();
    }
    // The selected item's text; empty without a selection.
    [[nodiscard]] QString Text() const { return ItemIndex >= 0 ? Items.at(ItemIndex) : QString(); }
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
    QString Name; // the design name, such as "Repeat1"
    QString ShortCut; // a label only
    bool Checked = false;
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

    void Show() { SetVisible(true); }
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
