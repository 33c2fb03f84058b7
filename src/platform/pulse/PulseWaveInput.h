#pragma once

#include "platform/WaveInput.h"

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace quavelin {

class MainThread;
class MainThreadWaker;
class PulseOutput;

// Wave input of what the CD stream plays: each buffer holds the kWaveBufferSize frames that end
// at what is heard when it is taken, mixed to mono, as 8-bit unsigned samples. While the input
// is open a recorder thread takes the queued buffer about 40 times a second (a buffer lasts
// 1101 / 44100 s) and hands it to the main thread; with nothing playing it is silence (128).
class PulseWaveInput : public WaveInput
{
public:
    // One buffer's span of time, at which the recorder takes buffers.
    static constexpr std::chrono::microseconds kPeriod {kWaveBufferSize * 1000000LL / 44100};

    // Made on the main thread, which the buffers come to.
    PulseWaveInput(PulseOutput &output, MainThread &mainThread);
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
    void record(); // the recorder thread
    void deliver(); // main thread: hands a full buffer to OnData

    PulseOutput &m_output;
    MainThread &m_mainThread;
    std::unique_ptr<MainThreadWaker> m_waker;
    // Hand-backs posted by reset() run only while this input lives.
    std::shared_ptr<PulseWaveInput *> m_self;
    bool m_open = false; // main thread only

    std::mutex m_mutex; // guards what follows, shared with the recorder
    std::condition_variable m_stopRequested;
    bool m_stop = false;
    bool m_started = false;
    bool m_queued = false; // a buffer waits to be filled
    bool m_full = false; // the filled buffer waits for the main thread
    std::array<uint8_t, kWaveBufferSize> m_buffer {};

    std::thread m_recorder;
};

} // namespace quavelin
