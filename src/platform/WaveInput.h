#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace quavelin {

// Wave input of what the player is playing: 44100 Hz, 8-bit unsigned mono (128 is silence),
// one buffer of kWaveBufferSize bytes queued at a time. Main thread only.
class WaveInput
{
public:
    static constexpr int kWaveBufferSize = 1101;

    virtual ~WaveInput() = default;

    // False when no input can be had.
    [[nodiscard]] virtual bool open() = 0;
    virtual void start() = 0;
    // Queues the one buffer; when it is full, OnData brings its bytes to the main thread.
    virtual void addBuffer() = 0;
    // Hands a queued buffer back unfilled (OnData with no bytes) and stops recording.
    virtual void reset() = 0;
    virtual void close() = 0;
    [[nodiscard]] virtual bool isOpen() const = 0;

    // A full buffer (kWaveBufferSize bytes), or an empty span for a buffer handed back by reset.
    std::function<void(std::span<const uint8_t> recorded)> OnData;
};

} // namespace quavelin
