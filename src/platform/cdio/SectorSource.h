#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quavelin::cdio {

// The read layer of a play: audio sectors of one disc, as 16-bit stereo samples in the host's
// byte order. Made, used and destroyed on the play's reader thread.
class SectorSource
{
public:
    static constexpr int kSamplesPerSector = 1176; // 588 stereo frames

    virtual ~SectorSource() = default;

    // Reads `count` sectors from the absolute frame `frame` into `out` (count * 1176 samples).
    // Returns how many of them, from the first, were read well: fewer than `count` means that
    // the next one failed. What `out` holds past the good ones is undefined.
    [[nodiscard]] virtual int read(int32_t frame, int count, int16_t *out) = 0;
};

// Makes the read layer of one play; null when the disc cannot be read at all.
using SectorSourceFactory = std::function<std::unique_ptr<SectorSource>()>;

// Plain reads of a disc image. Null when the image cannot be opened.
[[nodiscard]] std::unique_ptr<SectorSource> openImageSource(const std::string &imagePath);

// Reads of a real drive through libcdio-paranoia, which corrects jitter and retries bad reads,
// at a quiet speed of at most 4x. Null when the drive or its disc cannot be opened.
[[nodiscard]] std::unique_ptr<SectorSource> openDriveSource(const std::string &devicePath);

} // namespace quavelin::cdio
