#include "views/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>

namespace quavelin {

KeyPreview::KeyPreview(QWidget &window, Handler onKeyDown)
    : QObject(&window)
    , m_window(&window)
    , m_onKeyDown(std::move(onKeyDown))
{
    // On the application: a widget that gets the focus later is watched as well.
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_window || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_window)
        return false;
    // A key the focused widget ignores goes on to its parents: only its first stop counts.
    const QWidget *focus = QApplication::focusWidget();
    const QWidget *first = focus && focus->window() == m_window ? focus : m_window.data();
    if (widget != first)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    m_onKeyDown(key->key(), key->modifiers());
    return false;
}

} // namespace quavelin
