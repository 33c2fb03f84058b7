#include "platform/pulse/PulseVolume.h"

#include <algorithm>

namespace quavelin {

namespace {

enum class Side { Left, Right, Neither };

Side sideOf(pa_channel_position_t position)
{
    switch (position) {
    case PA_CHANNEL_POSITION_FRONT_LEFT:
    case PA_CHANNEL_POSITION_REAR_LEFT:
    case PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_LEFT:
    case PA_CHANNEL_POSITION_TOP_FRONT_LEFT:
    case PA_CHANNEL_POSITION_TOP_REAR_LEFT:
        return Side::Left;
    case PA_CHANNEL_POSITION_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_REAR_RIGHT:
    case PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_RIGHT:
    case PA_CHANNEL_POSITION_TOP_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_TOP_REAR_RIGHT:
        return Side::Right;
    default:
        return Side::Neither;
    }
}

uint32_t pack(uint16_t left, uint16_t right)
{
    return uint32_t(right) << 16 | left;
}

} // namespace

pa_cvolume toCvolume(uint32_t packed, const pa_channel_map &map)
{
    const pa_volume_t left = toPaVolume(static_cast<uint16_t>(packed & 0xffff));
    const pa_volume_t right = toPaVolume(static_cast<uint16_t>(packed >> 16));
    pa_cvolume volume;
    pa_cvolume_init(&volume);
    volume.channels = map.channels;
    for (unsigned i = 0; i < map.channels; ++i) {
        switch (sideOf(map.map[i])) {
        case Side::Left:
            volume.values[i] = left;
            break;
        case Side::Right:
            volume.values[i] = right;
            break;
        case Side::Neither:
            volume.values[i] = std::max(left, right);
            break;
        }
    }
    return volume;
}

uint32_t fromCvolume(const pa_cvolume &volume, const pa_channel_map &map)
{
    pa_volume_t left = PA_VOLUME_MUTED;
    pa_volume_t right = PA_VOLUME_MUTED;
    bool sided = false;
    for (unsigned i = 0; i < volume.channels && i < map.channels; ++i) {
        const Side side = sideOf(map.map[i]);
        if (side == Side::Left)
            left = std::max(left, volume.values[i]);
        else if (side == Side::Right)
            right = std::max(right, volume.values[i]);
        sided = sided || side != Side::Neither;
    }
    if (!sided)
        left = right = pa_cvolume_max(&volume);
    return pack(fromPaVolume(left), fromPaVolume(right));
}

} // namespace quavelin
