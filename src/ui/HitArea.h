#pragma once

#include "ui/Controls.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace quavelin {

// A transparent control over a window's picture that only catches the mouse: its rectangle in
// window coordinates, whether it reacts, its tooltip and its handlers. The handlers get points in
// the area's own coordinates, relative to the top-left corner of Rect.
struct HitArea
{
    QString Name; // the area's name, such as "play1" or "pk7"
    QRect Rect;
    bool Visible = true; // a hidden area neither reacts nor covers what lies under it
    QString Hint; // the tooltip; empty for none
    // The area does something with the right button. Where it does not, a view may open the
    // window's menu on a right click instead.
    bool UsesRightButton = true;
    std::function<void(MouseButton, int, int)> OnMouseDown;
    std::function<void(MouseButton, int, int)> OnMouseUp;
    std::function<void(int, int)> OnMouseMove;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
};

// The mouse of one window, routed to its hit areas the way the platform routes it to controls.
// A press goes to the topmost visible area under the point inside the client area and captures
// the mouse for it until every button is up: meanwhile moves and releases go to that area
// wherever the pointer is, in its coordinates, which may then lie outside it. Without a button
// held, moves go to the area under the pointer. A left press and a left release over the same
// area make a click, which runs after the release's handler. A double click on an area with a
// double-click handler runs it and then counts as a press that makes no click; on any other
// area it is an ordinary press.
//
// The router keeps indices into the vector, which must not change its size while a button is
// held. Main thread only.
class HitAreaRouter
{
public:
    explicit HitAreaRouter(std::vector<HitArea> &areas)
        : m_areas(areas)
    { }

    // The window's client area in its own coordinates; presses outside it hit nothing.
    void setClientRect(const QRect &rect) { m_client = rect; }
    [[nodiscard]] QRect clientRect() const { return m_client; }

    // The topmost visible area at `point`; null off every area and outside the client area.
    [[nodiscard]] HitArea *areaAt(QPoint point) const;
    // The area that holds the mouse while a button is down; null otherwise.
    [[nodiscard]] HitArea *captured() const;
    [[nodiscard]] bool buttonHeld() const { return m_held != 0; }

    void press(MouseButton button, QPoint point);
    void doubleClick(MouseButton button, QPoint point);
    void move(QPoint point);
    void release(MouseButton button, QPoint point);

private:
    [[nodiscard]] int indexAt(QPoint point) const;
    void pressArea(int index, MouseButton button, QPoint local, bool armsClick);

    std::vector<HitArea> &m_areas;
    QRect m_client {0, 0, 314, 91};
    int m_captured = -1;
    uint8_t m_held = 0; // one bit per MouseButton
    bool m_clickArmed = false;
};

// When a window's tooltips show: after the pointer rests RestDelay ms on an area with a hint,
// or ShortDelay ms when it moves straight on from an area whose hint was showing. A press, an
// area without a hint and leaving the window hide the tooltip. The view runs the delays, draws
// the tooltip and says when it showed one.
class HintTracker
{
public:
    static constexpr int RestDelay = 1000; // ms
    static constexpr int ShortDelay = 100; // ms

    // What the view does after an event: hide the tooltip and drop a pending one, then, when
    // `text` is not empty, show it after `delayMs`.
    struct Request
    {
        bool hide = false;
        QString text;
        int delayMs = 0;
        bool operator==(const Request &) const = default;
    };

    // The pointer is over `area` (null: over no area). Nothing changes while it stays on one.
    [[nodiscard]] Request moved(const HitArea *area);
    // A button went down, or the pointer left the window, or tooltips were switched off.
    [[nodiscard]] Request cancelled();
    // The view has shown the pending tooltip.
    void shown() { m_showing = true; }
    [[nodiscard]] bool showing() const { return m_showing; }

private:
    const HitArea *m_current = nullptr;
    bool m_showing = false;
};

} // namespace quavelin
