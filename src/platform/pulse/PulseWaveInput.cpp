#include "platform/pulse/PulseWaveInput.h"

#include "platform/MainThread.h"
#include "platform/Timers.h"
#include "platform/pulse/PulseOutput.h"

#include <array>

namespace quavelin {

PulseWaveInput::PulseWaveInput(PulseOutput &output, Timers &timers, MainThread &mainThread)
    : m_output(output)
    , m_mainThread(mainThread)
    , m_timer(timers.createTimer())
    , m_self(std::make_shared<PulseWaveInput *>(this))
{
    m_timer->SetInterval(kTimerInterval);
    m_timer->OnTimer = [this] { tick(); };
}

PulseWaveInput::~PulseWaveInput()
{
    close();
    m_self.reset();
}

bool PulseWaveInput::open()
{
    if (m_open)
        return true;
    if (!m_output.connection().hasMainLoop())
        return false;
    m_open = true;
    m_started = m_queued = false;
    return true;
}

void PulseWaveInput::start()
{
    m_started = m_open;
    enableWhenQueued();
}

void PulseWaveInput::addBuffer()
{
    if (m_open)
        m_queued = true;
    enableWhenQueued();
}

void PulseWaveInput::reset()
{
    const bool handBack = m_queued;
    m_started = m_queued = false;
    m_timer->SetEnabled(false);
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
    m_open = m_started = m_queued = false;
    m_timer->SetEnabled(false);
}

void PulseWaveInput::toWaveBytes(std::span<const int16_t> stereo, std::span<uint8_t> bytes)
{
    for (size_t i = 0; i < bytes.size() && 2 * i + 1 < stereo.size(); ++i) {
        const int mono = (stereo[2 * i] + stereo[2 * i + 1]) >> 1;
        bytes[i] = static_cast<uint8_t>((mono >> 8) + 128);
    }
}

void PulseWaveInput::enableWhenQueued()
{
    if (m_started && m_queued)
        m_timer->SetEnabled(true); // an enabled timer keeps its phase
}

void PulseWaveInput::tick()
{
    if (!m_started || !m_queued) {
        m_timer->SetEnabled(false);
        return;
    }
    std::array<int16_t, kWaveBufferSize * 2> stereo;
    std::array<uint8_t, kWaveBufferSize> bytes;
    m_output.copyHeard(stereo);
    toWaveBytes(stereo, bytes);
    m_queued = false;
    // A copy, called last: the handler may queue again, reset, close or replace OnData.
    const auto onData = OnData;
    if (onData)
        onData(bytes);
}

} // namespace quavelin
