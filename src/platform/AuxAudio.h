#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace quavelin {

enum class AuxTechnology { Other, CdAudio };

struct AuxCaps
{
    QString name;
    AuxTechnology technology = AuxTechnology::Other;
};

// The auxiliary audio devices of the mixer, numbered 1..count(). One of them carries the CD
// audio. Volumes are two channels of 0..65535 packed as right << 16 | left.
// Main thread only.
class AuxAudio
{
public:
    virtual ~AuxAudio() = default;

    [[nodiscard]] virtual int count() = 0;
    // Empty when the device does not answer.
    [[nodiscard]] virtual std::optional<AuxCaps> caps(int device) = 0;
    [[nodiscard]] virtual std::optional<uint32_t> volume(int device) = 0;
    virtual bool setVolume(int device, uint32_t volume) = 0;

    // A volume may have changed from outside the player (the desktop's mixer). Always queued on
    // the main thread, never from inside a call of the player's.
    std::function<void()> OnChange;
};

} // namespace quavelin
