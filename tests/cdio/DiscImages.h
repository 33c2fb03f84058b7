#pragma once

#include "platform/cdio/DiscToc.h"
#include "platform/cdio/SectorSource.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace quavelin::test {

// Waits until `done` holds, looking every millisecond; false after the timeout.
inline bool spinWait(const std::function<bool()> &done,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

constexpr int kSectorBytes = 2352;

// The samples of the test discs: frame i of a bin (from its first byte) holds a left sample
// from i's low 16 bits and a right one from its high bits, so that any slip or gap shows.
inline int16_t leftSampleOf(int64_t frame)
{
    return int16_t(uint16_t(frame));
}
inline int16_t rightSampleOf(int64_t frame)
{
    return int16_t(uint16_t(uint64_t(frame) >> 16) ^ 0x5a5a);
}

// The samples of frames [first, end) of a disc (absolute frames), as a play sends them;
// `silent` frames are zero.
inline std::vector<int16_t> discSamples(int32_t first, int32_t end,
                                        std::vector<std::pair<int32_t, int32_t>> silent = {})
{
    std::vector<int16_t> samples;
    for (int32_t sector = first; sector < end; ++sector) {
        bool quiet = false;
        for (const auto &[b, e] : silent)
            quiet = quiet || (sector >= b && sector < e);
        for (int k = 0; k < cdio::kSamplesPerFrame; ++k) {
            const int64_t frame =
                int64_t(sector - cdio::kLeadInFrames) * cdio::kSamplesPerFrame + k;
            samples.push_back(quiet ? 0 : leftSampleOf(frame));
            samples.push_back(quiet ? 0 : rightSampleOf(frame));
        }
    }
    return samples;
}

// Little-endian bytes of `sectors` sectors of the test pattern, plus `extraBytes` of the next.
inline QByteArray binBytes(int sectors, int extraBytes = 0)
{
    QByteArray bytes;
    bytes.reserve(sectors * kSectorBytes + extraBytes);
    const int64_t frames = int64_t(sectors) * cdio::kSamplesPerFrame + extraBytes / 4 + 1;
    for (int64_t frame = 0; frame < frames; ++frame) {
        for (const int16_t sample : {leftSampleOf(frame), rightSampleOf(frame)}) {
            bytes.append(char(uint16_t(sample) & 0xff));
            bytes.append(char(uint16_t(sample) >> 8));
        }
    }
    bytes.truncate(sectors * kSectorBytes + extraBytes);
    return bytes;
}

// A data folder in a temporary directory, with a Discs folder to write images into.
class DiscFolder
{
public:
    DiscFolder() { QDir(m_dir.path()).mkpath(QStringLiteral("Discs")); }

    [[nodiscard]] QString path() const { return m_dir.path(); }
    [[nodiscard]] QString discPath(const QString &name) const
    {
        return m_dir.path() + QStringLiteral("/Discs/") + name;
    }

    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(discPath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
    void writeText(const QString &name, const char *text) const { write(name, QByteArray(text)); }
    void remove(const QString &name) const { QFile::remove(discPath(name)); }

private:
    QTemporaryDir m_dir;
};

// How the test read layers below fail.
struct ReadScript
{
    std::atomic<int> failures = 0; // how many reads fail from now on...
    int32_t badFrame = -1; // ...of those that reach this frame (-1: of any read)
    bool alwaysFail = false;
    std::atomic<int> reads = 0;

    // How many of `count` sectors from `frame` read well.
    int good(int32_t frame, int count)
    {
        ++reads;
        if (alwaysFail)
            return 0;
        const bool reaches = badFrame < 0 || (badFrame >= frame && badFrame < frame + count);
        if (failures <= 0 || !reaches)
            return count;
        --failures;
        return badFrame < 0 ? 0 : badFrame - frame;
    }
};

// A read layer that makes the test pattern for any frame.
class PatternSource : public cdio::SectorSource
{
public:
    explicit PatternSource(ReadScript &script)
        : m_script(script)
    { }

    int read(int32_t frame, int count, int16_t *out) override
    {
        const int good = m_script.good(frame, count);
        const std::vector<int16_t> samples = discSamples(frame, frame + good);
        std::copy(samples.begin(), samples.end(), out);
        return good;
    }

private:
    ReadScript &m_script;
};

// Wraps a real read layer and makes its reads fail as scripted.
class FailingSource : public cdio::SectorSource
{
public:
    FailingSource(std::unique_ptr<cdio::SectorSource> inner, ReadScript &script)
        : m_inner(std::move(inner))
        , m_script(script)
    { }

    int read(int32_t frame, int count, int16_t *out) override
    {
        const int good = m_script.good(frame, count);
        return good == 0 ? 0 : m_inner->read(frame, good, out);
    }

private:
    std::unique_ptr<cdio::SectorSource> m_inner;
    ReadScript &m_script;
};

} // namespace quavelin::test
