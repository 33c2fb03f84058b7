#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quavelin::cdio {

// A ring of stereo 16-bit frames between one producer thread and one consumer thread, without
// locks: each side moves only its own counter.
class PcmRing
{
public:
    static constexpr int kChannels = 2;

    explicit PcmRing(size_t capacityFrames)
        : m_samples(capacityFrames * kChannels)
    { }

    [[nodiscard]] size_t capacity() const { return m_samples.size() / kChannels; }
    [[nodiscard]] size_t filled() const
    {
        return size_t(m_pushed.load(std::memory_order_acquire)
                      - m_popped.load(std::memory_order_acquire));
    }
    [[nodiscard]] size_t space() const { return capacity() - filled(); }

    // Producer: copies as many of the frames as fit; returns how many. Null samples: silence.
    size_t push(const int16_t *samples, size_t frames);

    // Consumer: the frames that are ready, as one piece (the rest follows after pop()).
    [[nodiscard]] std::span<const int16_t> front() const;
    void pop(size_t frames) { m_popped.fetch_add(frames, std::memory_order_release); }

private:
    std::vector<int16_t> m_samples;
    std::atomic<uint64_t> m_pushed = 0; // frames, ever
    std::atomic<uint64_t> m_popped = 0;
};

} // namespace quavelin::cdio
