#include "platform/cdio/PcmRing.h"

#include <algorithm>
#include <cstring>

namespace quavelin::cdio {

size_t PcmRing::push(const int16_t *samples, size_t frames)
{
    const uint64_t pushed = m_pushed.load(std::memory_order_relaxed);
    const size_t n = std::min(frames, space());
    size_t done = 0;
    while (done < n) {
        const size_t at = size_t((pushed + done) % capacity());
        const size_t piece = std::min(n - done, capacity() - at);
        int16_t *to = m_samples.data() + at * kChannels;
        if (samples)
            std::memcpy(to, samples + done * kChannels, piece * kChannels * sizeof(int16_t));
        else
            std::memset(to, 0, piece * kChannels * sizeof(int16_t));
        done += piece;
    }
    m_pushed.store(pushed + n, std::memory_order_release);
    return n;
}

std::span<const int16_t> PcmRing::front() const
{
    const uint64_t popped = m_popped.load(std::memory_order_relaxed);
    const size_t ready = size_t(m_pushed.load(std::memory_order_acquire) - popped);
    const size_t at = size_t(popped % capacity());
    const size_t piece = std::min(ready, capacity() - at);
    return {m_samples.data() + at * kChannels, piece * kChannels};
}

} // namespace quavelin::cdio
