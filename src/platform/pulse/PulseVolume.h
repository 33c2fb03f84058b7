#pragma once

#include <cstdint>
#include <pulse/channelmap.h>
#include <pulse/volume.h>

namespace quavelin {

// A mixer level of 0..65535 is a linear share of the server's normal volume: 65535 is
// PA_VOLUME_NORM, and a level survives the trip to the server and back unchanged.
[[nodiscard]] constexpr pa_volume_t toPaVolume(uint16_t level)
{
    return static_cast<pa_volume_t>((uint64_t(level) * PA_VOLUME_NORM + 65535 / 2) / 65535);
}

// Volumes above the normal one (the server allows them) read as the highest level.
[[nodiscard]] constexpr uint16_t fromPaVolume(pa_volume_t volume)
{
    if (volume >= PA_VOLUME_NORM)
        return 65535;
    return static_cast<uint16_t>((uint64_t(volume) * 65535 + PA_VOLUME_NORM / 2) / PA_VOLUME_NORM);
}

// A packed level (right << 16 | left) as the volume of a device with channels `map`: the left
// level goes to the channels on the left, the right one to those on the right, the louder one
// to the others (centre, bass, mono).
[[nodiscard]] pa_cvolume toCvolume(uint32_t packed, const pa_channel_map &map);
// The packed level of a device's volume: the loudest channel of each side; a device with
// neither side (mono) gives its loudest channel to both.
[[nodiscard]] uint32_t fromCvolume(const pa_cvolume &volume, const pa_channel_map &map);

} // namespace quavelin
