#include "platform/pulse/PulseAux.h"

#include "platform/pulse/PulseOutput.h"
#include "platform/pulse/PulseVolume.h"

namespace quavelin {

namespace {

const QString kCdStreamName = QStringLiteral("Quavelin CD audio");

void sinkListed(pa_context *, const pa_sink_info *info, int eol, void *userdata)
{
    if (eol != 0 || !info)
        return;
    static_cast<std::vector<PulseAux::Sink> *>(userdata)->push_back(PulseAux::Sink {
        info->index, QString::fromUtf8(info->description ? info->description : info->name)});
}

struct SinkVolume
{
    std::optional<pa_cvolume> volume;
    pa_channel_map map {};
};

void sinkRead(pa_context *, const pa_sink_info *info, int eol, void *userdata)
{
    if (eol != 0 || !info)
        return;
    auto *read = static_cast<SinkVolume *>(userdata);
    read->volume = info->volume;
    read->map = info->channel_map;
}

void succeeded(pa_context *, int success, void *userdata)
{
    *static_cast<bool *>(userdata) = success != 0;
}

// The sink's volume and channels, when the server answers in time.
SinkVolume readSink(PulseConnection &connection, uint32_t index)
{
    SinkVolume read;
    pa_context *context = connection.readyContext();
    if (!context)
        return read;
    if (!connection.finish(pa_context_get_sink_info_by_index(context, index, &sinkRead, &read),
                           PulseAux::kAnswerWait))
        read.volume.reset();
    return read;
}

} // namespace

PulseAux::PulseAux(PulseOutput &output, MainThread *mainThread)
    : m_output(output)
{
    if (!mainThread)
        return;
    m_changed = mainThread->createWaker([this] {
        if (OnChange)
            OnChange();
    });
    m_output.setOnOutsideVolumeChange([waker = m_changed.get()] { waker->wake(); });
}

PulseAux::~PulseAux()
{
    if (m_changed)
        m_output.setOnOutsideVolumeChange(nullptr);
}

int PulseAux::count()
{
    listSinks();
    return kCdDevice + static_cast<int>(m_sinks.size());
}

std::optional<AuxCaps> PulseAux::caps(int device)
{
    if (device == kCdDevice)
        return AuxCaps {kCdStreamName, AuxTechnology::CdAudio};
    if (const auto sink = sinkOf(device))
        return AuxCaps {sink->name, AuxTechnology::Other};
    return std::nullopt;
}

std::optional<uint32_t> PulseAux::volume(int device)
{
    if (device == kCdDevice)
        return m_output.cdLevel();
    const auto sink = sinkOf(device);
    if (!sink)
        return std::nullopt;
    PulseConnection &connection = m_output.connection();
    PulseConnection::Lock lock(connection);
    const SinkVolume read = readSink(connection, sink->index);
    if (!read.volume)
        return std::nullopt;
    return fromCvolume(*read.volume, read.map);
}

bool PulseAux::setVolume(int device, uint32_t volume)
{
    if (device == kCdDevice) {
        m_output.setCdLevel(volume);
        return true;
    }
    const auto sink = sinkOf(device);
    if (!sink)
        return false;
    PulseConnection &connection = m_output.connection();
    PulseConnection::Lock lock(connection);
    // The sink's own channels say where each side's level goes.
    const SinkVolume read = readSink(connection, sink->index);
    pa_context *context = connection.readyContext();
    if (!read.volume || !context)
        return false;
    const pa_cvolume levels = toCvolume(volume, read.map);
    bool done = false;
    return connection.finish(pa_context_set_sink_volume_by_index(context, sink->index, &levels,
                                                                 &succeeded, &done),
                             kAnswerWait)
        && done;
}

void PulseAux::listSinks()
{
    m_listed = true;
    m_sinks.clear();
    PulseConnection &connection = m_output.connection();
    PulseConnection::Lock lock(connection);
    pa_context *context = connection.readyContext();
    if (!context) {
        connection.reconnectIfLost();
        return;
    }
    std::vector<Sink> sinks;
    if (connection.finish(pa_context_get_sink_info_list(context, &sinkListed, &sinks), kAnswerWait))
        m_sinks = std::move(sinks);
}

std::optional<PulseAux::Sink> PulseAux::sinkOf(int device)
{
    if (!m_listed)
        listSinks();
    if (device <= kCdDevice || device > kCdDevice + static_cast<int>(m_sinks.size()))
        return std::nullopt;
    return m_sinks[static_cast<size_t>(device - kCdDevice - 1)];
}

} // namespace quavelin
