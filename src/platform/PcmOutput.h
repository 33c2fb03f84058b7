#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace quavelin {

// Where the CD device's digital playback goes: 44100 Hz, 16-bit signed, interleaved stereo.
// Not seen by the core; the CD adapter writes into it and the sound adapter plays it.
//
// Frames are counted from the last flush(). write(), flush() and rest() come from the engine's own
// thread; framesHeard() from any thread.
class PcmOutput
{
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    virtual ~PcmOutput() = default;

    // Drops everything queued and not yet heard, and starts counting frames from 0 again.
    virtual void flush() = 0;
    // Drops everything queued, as flush() does, and lets the output rest until the next write:
    // the sound stops at once and nothing is kept busy meanwhile.
    virtual void rest() { flush(); }
    // Queues up to `frames` frames; returns how many were taken (fewer when the output's own
    // buffer is full: write the rest later). Never blocks for long.
    virtual size_t write(const int16_t *samples, size_t frames) = 0;
    // How many of the frames written since the last flush have been heard by now, the output's
    // latency included. Moves in real time while frames are queued, whether a sound server
    // answers or not.
    [[nodiscard]] virtual uint64_t framesHeard() = 0;
    // Frames written since the last flush and not yet heard.
    [[nodiscard]] virtual uint64_t framesPending() = 0;
    // The real time the output takes to hear `frames` of what it holds, once it plays them.
    // The writer times its rounds by it.
    [[nodiscard]] virtual std::chrono::microseconds timeToHear(uint64_t frames)
    {
        return std::chrono::microseconds(frames * 1000000 / kRate);
    }
};

} // namespace quavelin
