#pragma once

#include "platform/AuxAudio.h"
#include "platform/MainThread.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace quavelin {

class PulseOutput;

// The mixer's devices: the player's own CD stream is device 1 (of CD-audio technology), then
// come the server's sinks, 2..n + 1 in the server's order. So the first device, which a player
// uses when nothing else was chosen, and the automatic choice both mean the CD's own volume,
// never the whole machine's; a sink is reached only by choosing its number. The numbering is
// taken anew by count() and kept until the next count(). Main thread only; a question to the
// server waits at most kAnswerWait, and none is asked while there is no server (the CD stream
// alone is left and keeps its level).
class PulseAux : public AuxAudio
{
public:
    static constexpr std::chrono::milliseconds kAnswerWait {200};
    static constexpr int kCdDevice = 1;

    // With a main thread, OnChange tells of volumes changed from outside the player.
    explicit PulseAux(PulseOutput &output, MainThread *mainThread = nullptr);
    ~PulseAux() override;
    PulseAux(const PulseAux &) = delete;
    PulseAux &operator=(const PulseAux &) = delete;

    [[nodiscard]] int count() override;
    [[nodiscard]] std::optional<AuxCaps> caps(int device) override;
    [[nodiscard]] std::optional<uint32_t> volume(int device) override;
    bool setVolume(int device, uint32_t volume) override;

    struct Sink
    {
        uint32_t index; // the server's
        QString name;
    };

private:
    void listSinks();
    // The sink behind a device number, or empty for the CD stream and numbers out of range.
    [[nodiscard]] std::optional<Sink> sinkOf(int device);

    PulseOutput &m_output;
    std::vector<Sink> m_sinks;
    bool m_listed = false;
    std::unique_ptr<MainThreadWaker> m_changed;
};

} // namespace quavelin
