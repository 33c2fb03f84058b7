#include "platform/qt/QtTimers.h"

namespace quavelin {

QtTimer::QtTimer()
{
    // A precise timer: the info bar scrolls every few tens of ms, and a coarse timer's 5 % slack
    // shows as uneven steps.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // A copy: the handler may replace OnTimer or destroy this timer.
        const std::function<void()> onTimer = OnTimer;
        if (onTimer)
            onTimer();
    });
}

void QtTimer::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return; // an enabled timer keeps its phase
    m_enabled = enabled;
    update();
}

void QtTimer::SetInterval(int ms)
{
    if (ms == m_interval)
        return;
    m_interval = ms;
    update();
}

void QtTimer::update()
{
    if (m_enabled && m_interval > 0)
        m_timer.start(m_interval); // a full period from now
    else
        m_timer.stop();
}

} // namespace quavelin
