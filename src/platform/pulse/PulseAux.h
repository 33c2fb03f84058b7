#pragma once

#include "platform/AuxAudio.h"

#include <chrono>
#include <optional>
#include <vector>

namespace quavelin {

class PulseOutput;

// The mixer's devices: the server's sinks, numbered 1..n in the server's order, then the
// player's own CD stream (device n + 1, of CD-audio technology), so that the automatic choice of
// the CD volume device finds the stream. The numbering is taken anew by count() and kept until
// the next count(). Main thread only; a question to the server waits at most kAnswerWait, and
// none is asked while there is no server (the CD stream is then device 1 and keeps its level).
class PulseAux : public AuxAudio
{
public:
    static constexpr std::chrono::milliseconds kAnswerWait {200};

    explicit PulseAux(PulseOutput &output);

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
    [[nodiscard]] int cdDevice();
    // The sink behind a device number, or empty for the CD stream and numbers out of range.
    [[nodiscard]] std::optional<Sink> sinkOf(int device);

    PulseOutput &m_output;
    std::vector<Sink> m_sinks;
    bool m_listed = false;
};

} // namespace quavelin
