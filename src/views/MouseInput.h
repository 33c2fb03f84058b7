#pragma once

#include "ui/Controls.h"

#include <QMouseEvent>
#include <cmath>
#include <optional>

namespace quavelin {

// The form's button for a Qt one; nothing for the buttons the forms do not know.
[[nodiscard]] inline std::optional<MouseButton> buttonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        return std::nullopt;
    }
}

// The event's point in whole pixels of the widget it came to.
[[nodiscard]] inline QPoint pointOf(const QMouseEvent *event)
{
    const QPointF p = event->position();
    return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

} // namespace quavelin
