#pragma once

#include "platform/AuxAudio.h"
#include "platform/CdAudioDevice.h"
#include "platform/WaveInput.h"

namespace quavelin {

// Stand-ins for a machine without CD drives, mixer devices or wave input: the player starts,
// finds no drive and idles.
class NoCdDevice : public CdAudioDevice
{
public:
    QStringList drives() override { return {}; }
    int open(const QString &) override { return 0; }
    void close(int, CloseWait) override { }
    void setTimeFormatMilliseconds(int) override { }
    uint32_t status(int, CdStatusItem) override { return 0; }
    uint32_t trackStatus(int, CdStatusItem, int) override { return 0; }
    QString mediaIdentity(int) override { return {}; }
    void play(int, int32_t, int32_t, Notify) override { }
    void stop(int, Notify) override { }
    void setDoor(int, Door) override { }
};

class NoAuxAudio : public AuxAudio
{
public:
    int count() override { return 0; }
    std::optional<AuxCaps> caps(int) override { return std::nullopt; }
    std::optional<uint32_t> volume(int) override { return std::nullopt; }
    bool setVolume(int, uint32_t) override { return false; }
};

class NoWaveInput : public WaveInput
{
public:
    bool open() override { return false; }
    void start() override { }
    void addBuffer() override { }
    void reset() override { }
    void close() override { }
    bool isOpen() const override { return false; }
};

} // namespace quavelin
