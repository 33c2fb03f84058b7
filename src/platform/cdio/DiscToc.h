#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace quavelin::cdio {

// Addresses of a disc, on the absolute scale: frame (sector) f lasts 1/75 s and starts at
// f * 1000 / 75 ms; the first track of a pressed disc normally starts at frame 150 (2000 ms),
// after the lead-in. libcdio calls these LBAs; its LSNs are 150 lower.
constexpr int32_t kFramesPerSecond = 75;
constexpr int32_t kLeadInFrames = 150;
constexpr int kSamplesPerFrame = 588; // stereo sample pairs in a 2352-byte sector

// The start of frame f in ms, rounded down.
[[nodiscard]] constexpr int32_t msOfFrame(int32_t frame)
{
    return int32_t(int64_t(frame) * 1000 / kFramesPerSecond);
}

// The first frame that starts at or after `ms`: the inverse of msOfFrame, so that a play from a
// track's start in ms begins with its first sector.
[[nodiscard]] constexpr int32_t frameAtOrAfterMs(int32_t ms)
{
    const int64_t scaled = int64_t(ms) * kFramesPerSecond;
    return int32_t(scaled >= 0 ? (scaled + 999) / 1000 : scaled / 1000);
}

struct TocTrack
{
    int32_t start = 0; // absolute frame
    bool audio = true; // false for a data track, which plays as silence

    friend bool operator==(const TocTrack &, const TocTrack &) = default;
};

// A disc's table of contents: tracks in order, numbered 1.. in the order they are listed, and
// the lead-out, all in absolute frames.
struct DiscToc
{
    std::vector<TocTrack> tracks;
    int32_t leadOut = 0;

    // A table as a drive or an image reports it, made consistent: tracks must start after the
    // one before and before the lead-out. A bin that is shorter than its cue says puts the
    // lead-out (which libcdio takes from the file's size) before the tracks it does not hold;
    // those are left out, so that the disc is the part that can be read. Nothing when no track
    // is left.
    [[nodiscard]] static std::optional<DiscToc> fromTable(std::vector<TocTrack> tracks,
                                                          int32_t leadOut);

    [[nodiscard]] int trackCount() const { return int(tracks.size()); }
    // Start and length in ms of track n (1-based); 0 for a track that is not there. A track runs
    // to the next one's start, the last one to the lead-out.
    [[nodiscard]] int32_t trackStartMs(int track) const;
    [[nodiscard]] int32_t trackLengthMs(int track) const;
    [[nodiscard]] int32_t firstMs() const { return msOfFrame(tracks.front().start); }
    [[nodiscard]] int32_t leadOutMs() const { return msOfFrame(leadOut); }
    // Lead-out - start(1), in ms.
    [[nodiscard]] int32_t lengthMs() const { return leadOutMs() - firstMs(); }
    // The 1-based track that holds the position: the last one starting at or before it.
    [[nodiscard]] int trackAtMs(int32_t ms) const;
    // The end (one past the last frame) of track n.
    [[nodiscard]] int32_t trackEnd(int track) const;

    friend bool operator==(const DiscToc &, const DiscToc &) = default;
};

// The disc's identity, the key of its entry in the disc-information file: the unsigned 32-bit
// sum of M * 65536 + S * 256 + F over the absolute start (lead-in included) of every track,
// data tracks included; a disc of fewer than 3 tracks adds track 1's F and the number of frames
// from track 1 to the lead-out. In decimal.
[[nodiscard]] QString mediaIdentity(const DiscToc &toc);

// What a drive holds, as far as the device tells.
struct DiscState
{
    enum class Kind {
        Open, // tray open, or no disc in it
        NotReady, // a disc that spins up, or that cannot be read
        Ready,
    };
    Kind kind = Kind::NotReady;
    DiscToc toc; // only when Ready

    friend bool operator==(const DiscState &, const DiscState &) = default;
};

} // namespace quavelin::cdio
