#include "ui/HitArea.h"

namespace quavelin {

namespace {

uint8_t bitOf(MouseButton button)
{
    return uint8_t(1u << int(button));
}

QPoint localTo(const HitArea &area, QPoint point)
{
    return point - area.Rect.topLeft();
}

} // namespace

int HitAreaRouter::indexAt(QPoint point) const
{
    if (!m_client.contains(point))
        return -1;
    for (int i = 0; i < int(m_areas.size()); ++i)
        if (m_areas[i].Visible && m_areas[i].Rect.contains(point))
            return i;
    return -1;
}

HitArea *HitAreaRouter::areaAt(QPoint point) const
{
    const int index = indexAt(point);
    return index < 0 ? nullptr : &m_areas[index];
}

HitArea *HitAreaRouter::captured() const
{
    return m_captured < 0 ? nullptr : &m_areas[m_captured];
}

void HitAreaRouter::pressArea(int index, MouseButton button, QPoint local, bool armsClick)
{
    if (m_held == 0) {
        m_captured = index;
        m_clickArmed = armsClick && button == MouseButton::Left;
    } else {
        // A second button during a hold goes to the holding area and spoils the click.
        m_clickArmed = false;
    }
    m_held |= bitOf(button);
    if (HitArea *area = captured(); area && area->OnMouseDown)
        area->OnMouseDown(button, local.x(), local.y());
}

void HitAreaRouter::press(MouseButton button, QPoint point)
{
    const int index = m_held == 0 ? indexAt(point) : m_captured;
    const QPoint local = index < 0 ? point : localTo(m_areas[index], point);
    pressArea(index, button, local, true);
}

void HitAreaRouter::doubleClick(MouseButton button, QPoint point)
{
    const int index = m_held == 0 ? indexAt(point) : m_captured;
    if (index < 0 || button != MouseButton::Left || !m_areas[index].OnDblClick) {
        press(button, point);
        return;
    }
    // The press that follows gets the point as it was before the double click ran: the
    // handler may move the area (the title strip does).
    const QPoint local = localTo(m_areas[index], point);
    m_areas[index].OnDblClick();
    pressArea(index, button, local, false);
}

void HitAreaRouter::move(QPoint point)
{
    HitArea *area = m_held != 0 ? captured() : areaAt(point);
    if (!area || !area->OnMouseMove)
        return;
    const QPoint local = localTo(*area, point);
    area->OnMouseMove(local.x(), local.y());
}

void HitAreaRouter::release(MouseButton button, QPoint point)
{
    if ((m_held & bitOf(button)) == 0)
        return;
    HitArea *area = captured();
    const bool clicks =
        m_clickArmed && button == MouseButton::Left && area && area->Rect.contains(point);
    // The capture ends before the handlers run: one of them may open a menu or a dialog whose
    // own loop delivers further mouse events.
    m_held &= uint8_t(~bitOf(button));
    if (m_held == 0) {
        m_captured = -1;
        m_clickArmed = false;
    }
    if (!area)
        return;
    const QPoint local = localTo(*area, point);
    if (area->OnMouseUp)
        area->OnMouseUp(button, local.x(), local.y());
    if (clicks && area->OnClick)
        area->OnClick();
}

HintTracker::Request HintTracker::moved(const HitArea *area)
{
    if (area == m_current)
        return {};
    m_current = area;
    if (!area || area->Hint.isEmpty()) {
        m_showing = false;
        return {true, {}, 0};
    }
    return {true, area->Hint, m_showing ? ShortDelay : RestDelay};
}

HintTracker::Request HintTracker::cancelled()
{
    m_current = nullptr;
    m_showing = false;
    return {true, {}, 0};
}

} // namespace quavelin
