#include "platform/pulse/PulseWaveInput.h"

#include "platform/MainThread.h"
#include "platform/pulse/PulseOutput.h"

#include <system_error>

namespace quavelin {

PulseWaveInput::PulseWaveInput(PulseOutput &output, MainThread &mainThread)
    : m_output(output)
    , m_mainThread(mainThread)
    , m_waker(mainThread.createWaker([this] { deliver(); }))
    , m_self(std::make_shared<PulseWaveInput *>(this))
{ }

PulseWaveInput::~PulseWaveInput()
{
    close();
    m_self.reset();
    m_waker.reset();
}

bool PulseWaveInput::open()
{
    if (m_open)
        return true;
    if (!m_output.connection().hasMainLoop())
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
        m_started = m_queued = m_full = false;
    }
    try {
        m_recorder = std::thread([this] { record(); });
    } catch (const std::system_error &) {
        return false;
    }
    m_open = true;
    return true;
}

void PulseWaveInput::start()
{
    std::lock_guard lock(m_mutex);
    m_started = m_open;
}

void PulseWaveInput::addBuffer()
{
    std::lock_guard lock(m_mutex);
    if (m_open && !m_full)
        m_queued = true;
}

void PulseWaveInput::reset()
{
    bool handBack = false;
    {
        std::lock_guard lock(m_mutex);
        handBack = m_queued || m_full;
        m_started = m_queued = m_full = false;
    }
    if (!handBack)
        return;
    std::weak_ptr<PulseWaveInput *> self = m_self;
    m_mainThread.post([self] {
        if (const auto input = self.lock(); input && (*input)->OnData)
            (*input)->OnData({});
    });
}

void PulseWaveInput::close()
{
    if (!m_open)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_started = m_queued = m_full = false;
    }
    m_stopRequested.notify_all();
    m_recorder.join();
    m_open = false;
}

void PulseWaveInput::toWaveBytes(std::span<const int16_t> stereo, std::span<uint8_t> bytes)
{
    for (size_t i = 0; i < bytes.size() && 2 * i + 1 < stereo.size(); ++i) {
        const int mono = (stereo[2 * i] + stereo[2 * i + 1]) >> 1;
        bytes[i] = static_cast<uint8_t>((mono >> 8) + 128);
    }
}

void PulseWaveInput::record()
{
    std::array<int16_t, kWaveBufferSize * 2> stereo;
    std::array<uint8_t, kWaveBufferSize> bytes;
    auto next = std::chrono::steady_clock::now() + kPeriod;
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_stopRequested.wait_until(lock, next, [this] { return m_stop; }))
            break;
        const auto now = std::chrono::steady_clock::now();
        next += kPeriod;
        // A late tick does not bring a burst of them.
        if (next < now)
            next = now + kPeriod;
        if (!m_started || !m_queued)
            continue;
        lock.unlock();
        m_output.copyHeard(stereo);
        toWaveBytes(stereo, bytes);
        lock.lock();
        if (!m_started || !m_queued)
            continue;
        m_buffer = bytes;
        m_queued = false;
        m_full = true;
        m_waker->wake();
    }
}

void PulseWaveInput::deliver()
{
    std::array<uint8_t, kWaveBufferSize> bytes;
    {
        std::lock_guard lock(m_mutex);
        if (!m_full)
            return;
        m_full = false;
        bytes = m_buffer;
    }
    if (OnData)
        OnData(bytes);
}

} // namespace quavelin
