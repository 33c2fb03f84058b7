#pragma once

#include <functional>
#include <memory>

namespace quavelin {

// A message-queue timer: ticks on the main thread while enabled, every Interval() ms; a tick
// that falls due while the main thread is busy comes late and only once. Main thread only.
class PlatformTimer
{
public:
    virtual ~PlatformTimer() = default;

    [[nodiscard]] virtual bool Enabled() const = 0;
    // Enabling an enabled timer keeps its phase; enabling starts a full interval.
    virtual void SetEnabled(bool enabled) = 0;
    [[nodiscard]] virtual int Interval() const = 0;
    // A new interval restarts an enabled timer's period; 0 stops the ticks.
    virtual void SetInterval(int ms) = 0;

    std::function<void()> OnTimer;
};

class Timers
{
public:
    virtual ~Timers() = default;
    // A new timer, disabled, with an interval of 1000 ms.
    [[nodiscard]] virtual std::unique_ptr<PlatformTimer> createTimer() = 0;
};

} // namespace quavelin
