#include "platform/cdio/DiscToc.h"

namespace quavelin::cdio {

namespace {

// An absolute frame as minutes, seconds and frames, packed as the identity sums them.
uint32_t packedMsf(int32_t frame)
{
    const auto f = uint32_t(frame);
    const uint32_t minutes = f / (60 * kFramesPerSecond);
    const uint32_t seconds = f / kFramesPerSecond % 60;
    return minutes * 65536 + seconds * 256 + f % kFramesPerSecond;
}

} // namespace

std::optional<DiscToc> DiscToc::fromTable(std::vector<TocTrack> tracks, int32_t leadOut)
{
    DiscToc toc;
    toc.leadOut = leadOut;
    for (const TocTrack &track : tracks) {
        const bool inOrder = toc.tracks.empty() || track.start > toc.tracks.back().start;
        if (track.start < 0 || track.start >= leadOut || !inOrder)
            break;
        toc.tracks.push_back(track);
    }
    if (toc.tracks.empty())
        return std::nullopt;
    return toc;
}

int32_t DiscToc::trackStartMs(int track) const
{
    if (track < 1 || track > trackCount())
        return 0;
    return msOfFrame(tracks[size_t(track) - 1].start);
}

int32_t DiscToc::trackLengthMs(int track) const
{
    if (track < 1 || track > trackCount())
        return 0;
    return msOfFrame(trackEnd(track)) - trackStartMs(track);
}

int32_t DiscToc::trackEnd(int track) const
{
    return track < trackCount() ? tracks[size_t(track)].start : leadOut;
}

int DiscToc::trackAtMs(int32_t ms) const
{
    int track = tracks.empty() ? 0 : 1;
    for (int n = 2; n <= trackCount() && trackStartMs(n) <= ms; ++n)
        track = n;
    return track;
}

QString mediaIdentity(const DiscToc &toc)
{
    if (toc.tracks.empty())
        return {};
    uint32_t sum = 0;
    for (const TocTrack &track : toc.tracks)
        sum += packedMsf(track.start);
    if (toc.tracks.size() < 3) {
        const int32_t first = toc.tracks.front().start;
        sum += uint32_t(first % kFramesPerSecond) + uint32_t(toc.leadOut - first);
    }
    return QString::number(sum);
}

} // namespace quavelin::cdio
