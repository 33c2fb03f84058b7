#pragma once

#include "platform/Timers.h"

#include <QTimer>

namespace quavelin {

// A message-queue timer over a QTimer of the thread that makes it (the main thread). Qt gives
// the semantics the interface promises: a tick that falls due while the thread is busy comes
// once, late, and the next one follows a full interval after it. OnTimer may destroy the timer.
class QtTimer : public PlatformTimer
{
public:
    QtTimer();

    bool Enabled() const override { return m_enabled; }
    void SetEnabled(bool enabled) override;
    int Interval() const override { return m_interval; }
    void SetInterval(int ms) override;

    // Milliseconds until the next tick; -1 while the timer does not tick.
    [[nodiscard]] int remainingMs() const { return m_timer.remainingTime(); }

private:
    void update();

    QTimer m_timer;
    bool m_enabled = false;
    int m_interval = 1000;
};

class QtTimers : public Timers
{
public:
    std::unique_ptr<PlatformTimer> createTimer() override { return std::make_unique<QtTimer>(); }
};

} // namespace quavelin
