#include "views/InputWatch.h"

#include <QCoreApplication>
#include <QEvent>

namespace quavelin {

InputWatch::InputWatch(QObject *parent, std::function<void()> onInput)
    : QObject(parent)
    , m_onInput(std::move(onInput))
{
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool InputWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        m_onInput();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quavelin
