#pragma once

#include "platform/Timers.h"

#include <memory>
#include <utility>

namespace quavelin {

// A message-queue timer whose ticks can rest while they would change nothing. Resting holds
// back the ticks of the timer underneath until wake(); Enabled() and Interval() keep telling
// how the timer was set, so whoever switches it on and off need not know. A timer switched on
// again ticks: its first tick decides whether it rests again.
class RestingTimer final : public PlatformTimer
{
public:
    explicit RestingTimer(std::unique_ptr<PlatformTimer> inner)
        : m_inner(std::move(inner))
    {
        m_inner->OnTimer = [this] {
            // A copy: the handler may replace OnTimer.
            const std::function<void()> onTimer = OnTimer;
            if (onTimer)
                onTimer();
        };
        apply();
    }
    ~RestingTimer() override { m_inner->OnTimer = nullptr; }
    RestingTimer(const RestingTimer &) = delete;
    RestingTimer &operator=(const RestingTimer &) = delete;

    [[nodiscard]] bool Enabled() const override { return m_enabled; }
    void SetEnabled(bool enabled) override
    {
        if (enabled && !m_enabled)
            m_resting = false;
        m_enabled = enabled;
        apply();
    }
    [[nodiscard]] int Interval() const override { return m_inner->Interval(); }
    void SetInterval(int ms) override { m_inner->SetInterval(ms); }

    // No ticks until wake(), or until the timer is switched off and on.
    void rest()
    {
        m_resting = true;
        apply();
    }
    // Ticks again, a full interval from now, if the timer is on and was resting.
    void wake()
    {
        if (!m_resting)
            return;
        m_resting = false;
        apply();
    }
    [[nodiscard]] bool resting() const { return m_resting; }
    [[nodiscard]] PlatformTimer &inner() { return *m_inner; }

private:
    void apply() { m_inner->SetEnabled(m_enabled && !m_resting); }

    std::unique_ptr<PlatformTimer> m_inner;
    bool m_enabled = false;
    bool m_resting = false;
};

} // namespace quavelin
