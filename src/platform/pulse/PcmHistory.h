#pragma once

#include "platform/PcmOutput.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace quavelin {

// The stereo frames written since the last flush, kept by frame number in a ring: frame n sits
// at n modulo kCapacity until frame n + kCapacity overwrites it. The owner keeps the frames it
// reads within the last kCapacity written.
class PcmHistory
{
public:
    static constexpr size_t kCapacity = size_t(1) << 18; // frames, about 6 s

    // Stores `frames` frames as frames first, first + 1, ...
    void put(uint64_t first, const int16_t *samples, size_t frames)
    {
        while (frames > 0) {
            const size_t at = first % kCapacity;
            const size_t n = std::min(frames, kCapacity - at);
            std::copy_n(samples, n * PcmOutput::kChannels,
                        m_samples.begin() + at * PcmOutput::kChannels);
            first += n;
            samples += n * PcmOutput::kChannels;
            frames -= n;
        }
    }

    // Copies frames first .. first + frames - 1 into `out`; frames before frame 0 are silence.
    void copy(int64_t first, size_t frames, int16_t *out) const
    {
        for (size_t i = 0; i < frames; ++i, out += PcmOutput::kChannels) {
            const int64_t frame = first + static_cast<int64_t>(i);
            if (frame < 0) {
                std::fill_n(out, PcmOutput::kChannels, int16_t(0));
                continue;
            }
            const size_t at = static_cast<size_t>(frame) % kCapacity * PcmOutput::kChannels;
            std::copy_n(m_samples.begin() + at, PcmOutput::kChannels, out);
        }
    }

    // The longest run of stored frames from `first` on, up to `frames`, that lies in one piece.
    [[nodiscard]] std::span<const int16_t> run(uint64_t first, size_t frames) const
    {
        const size_t at = first % kCapacity;
        const size_t n = std::min(frames, kCapacity - at);
        return {m_samples.data() + at * PcmOutput::kChannels, n * PcmOutput::kChannels};
    }

private:
    std::vector<int16_t> m_samples = std::vector<int16_t>(kCapacity * PcmOutput::kChannels);
};

} // namespace quavelin
