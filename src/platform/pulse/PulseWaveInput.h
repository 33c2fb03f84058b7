#pragma once

#include "platform/WaveInput.h"

#include <chrono>
#include <memory>

namespace quavelin {

class MainThread;
class PlatformTimer;
class PulseOutput;
class Timers;

// Wave input of what the CD stream plays: each buffer holds the kWaveBufferSize frames that end
// at what is heard when it is taken, mixed to mono, as 8-bit unsigned samples; with nothing
// playing it is silence (128). A message-queue timer takes the queued buffer every kPeriod (a
// buffer's span, about 40 times a second) and hands it to OnData from the same tick, so that a
// buffer costs the process one wake-up and no thread. The timer runs only while a buffer is
// queued on a started input (and for one idle tick after a buffer that was not queued again), so
// a closed or idle input does not wake the process. Main thread only.
class PulseWaveInput : public WaveInput
{
public:
    // One buffer's span of time, at which the timer takes buffers.
    static constexpr std::chrono::microseconds kPeriod {kWaveBufferSize * 1000000LL / 44100};
    // kPeriod to the timer's whole milliseconds.
    static constexpr int kTimerInterval =
        static_cast<int>(std::chrono::round<std::chrono::milliseconds>(kPeriod).count());

    PulseWaveInput(PulseOutput &output, Timers &timers, MainThread &mainThread);
    ~PulseWaveInput() override;
    PulseWaveInput(const PulseWaveInput &) = delete;
    PulseWaveInput &operator=(const PulseWaveInput &) = delete;

    bool open() override;
    void start() override;
    void addBuffer() override;
    void reset() override;
    void close() override;
    [[nodiscard]] bool isOpen() const override { return m_open; }

    // A stereo history as 8-bit mono: (left + right) / 2, then s >> 8 offset by 128.
    static void toWaveBytes(std::span<const int16_t> stereo, std::span<uint8_t> bytes);

private:
    void tick();
    // Starts the timer when a buffer waits to be taken. It stops at the first tick that finds
    // none, not when a buffer is taken: a handler that queues the next one keeps its phase.
    void enableWhenQueued();

    PulseOutput &m_output;
    MainThread &m_mainThread;
    std::unique_ptr<PlatformTimer> m_timer;
    // Hand-backs posted by reset() run only while this input lives.
    std::shared_ptr<PulseWaveInput *> m_self;
    bool m_open = false;
    bool m_started = false;
    bool m_queued = false; // a buffer waits to be filled
};

} // namespace quavelin
