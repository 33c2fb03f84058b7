#pragma once

#include <cstdint>

namespace quavelin {

// The system clock. Core code never reads time by itself.
class Clock
{
public:
    virtual ~Clock() = default;

    // Milliseconds since the epoch (random seeds, time of day).
    [[nodiscard]] virtual int64_t nowMs() = 0;
};

} // namespace quavelin
