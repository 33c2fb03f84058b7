#pragma once

#include "platform/PcmOutput.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace quavelin {

// A sink that hears what it is given at the sample rate, in real time, and waits when it has
// heard everything. No thread: what has been heard follows from the time since it started.
class SilentSink
{
public:
    using Clock = std::chrono::steady_clock;

    // Hears frame `frame` and the ones after it from `now` on.
    void start(uint64_t frame, Clock::time_point now)
    {
        m_startFrame = frame;
        m_startTime = now;
    }

    // Frames heard by `now`, never more than the `written` ones it was given.
    [[nodiscard]] uint64_t heard(uint64_t written, Clock::time_point now) const
    {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(now - m_startTime);
        const uint64_t played = elapsed.count() <= 0
            ? 0
            : static_cast<uint64_t>(elapsed.count()) * PcmOutput::kRate / 1000000;
        return std::min(written, m_startFrame + played);
    }

    // Called before more frames are given: a sink that ran dry hears the new ones from now,
    // not from when it would have reached them had they come in time.
    void beforeWrite(uint64_t written, Clock::time_point now)
    {
        if (heard(written, now) >= written)
            start(written, now);
    }

private:
    uint64_t m_startFrame = 0;
    Clock::time_point m_startTime;
};

} // namespace quavelin
