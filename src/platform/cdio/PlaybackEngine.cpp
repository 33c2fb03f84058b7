#include "platform/cdio/PlaybackEngine.h"

#include "platform/ThreadName.h"
#include "platform/cdio/DiscToc.h"

#include <algorithm>

namespace quavelin::cdio {

namespace {

// The engine's thread tops up the output, then comes back once half of what the output holds
// has been heard, so that it never runs dry between two rounds, and at least this often. Into the
// sound server's large buffer that is a round a second; each round wakes this thread and now and
// then the reader, so rounds are made no more often than that. Once all of a play is written, the
// engine wakes when its last frame is due to be heard instead.
constexpr std::chrono::milliseconds kLongestRound {1000};
// A reader whose ring is full reads on once this much has room in it: a block of reads every
// other round of the engine, rather than a chunk after each.
constexpr size_t kRefillFrames = 2 * PcmOutput::kRate;
static_assert(kRefillFrames <= PlaybackEngine::kRingFrames);
// A reader that waits for room in the ring is woken when a block has room or when its play is
// cancelled; it looks at its cancel flag at least this often all the same.
constexpr std::chrono::milliseconds kSpaceWait {5000};

struct Stretch
{
    int32_t silentEnd; // above `frame` when the frame is in a silent range: where it ends
    int32_t audioEnd; // where the audio from `frame` ends: the next silent range or the end
};

Stretch stretchAt(const PlayRequest &request, int32_t frame)
{
    for (const auto &[begin, end] : request.silent) {
        if (frame < begin)
            return {frame, std::min(begin, request.end)};
        if (frame < end)
            return {std::min(end, request.end), request.end};
    }
    return {frame, request.end};
}

} // namespace

struct PlaybackEngine::Session
{
    Session(uint64_t serial, PlayRequest request)
        : serial(serial)
        , request(std::move(request))
        , ring(kRingFrames)
    { }

    const uint64_t serial;
    const PlayRequest request;
    PcmRing ring;
    std::thread reader;

    std::atomic<bool> cancel = false;
    std::atomic<bool> readDone = false; // all the reader will push is in the ring
    std::atomic<bool> gaveUp = false;
    std::atomic<bool> flushed = false; // the output counts frames from this play's start
    std::atomic<bool> finished = false; // heard to its end
    // The engine's thread found the ring empty: the reader wakes it with the next frames, at the
    // start of the play and after a slow read, rather than leaving it to its next round.
    std::atomic<bool> starving = true;
    std::atomic<bool> dataArrived = false;
    std::atomic<uint64_t> written = 0; // frames the output has taken
    bool readerExited = false; // guarded by the engine's m_mutex

    std::mutex spaceMutex;
    std::condition_variable spaceFreed;
};

PlaybackEngine::PlaybackEngine(PcmOutput &output, std::function<void()> onFinished,
                               ReadBackoff::Limits limits)
    : m_output(output)
    , m_onFinished(std::move(onFinished))
    , m_limits(limits)
{
    m_streamer = std::thread([this] {
        nameThisThread("qv-engine");
        streamerMain();
    });
}

PlaybackEngine::~PlaybackEngine()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        if (m_current)
            retire(std::move(m_current));
    }
    m_changed.notify_all();
    m_streamer.join();
    for (const std::shared_ptr<Session> &session : m_retired)
        session->reader.join();
}

uint64_t PlaybackEngine::start(PlayRequest request)
{
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(m_mutex);
        session = std::make_shared<Session>(++m_lastSerial, std::move(request));
        if (m_current)
            retire(std::move(m_current));
        m_current = session;
        reapReaders();
    }
    session->reader = std::thread([this, s = session.get()] {
        nameThisThread("qv-reader");
        readerMain(*s);
    });
    m_changed.notify_all();
    return session->serial;
}

void PlaybackEngine::stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_current)
            retire(std::move(m_current));
        m_current.reset();
        reapReaders();
    }
    m_changed.notify_all();
}

PlaybackEngine::Progress PlaybackEngine::progress(uint64_t serial) const
{
    std::lock_guard lock(m_mutex);
    const Session *session = m_current.get();
    if (!session || session->serial != serial)
        return {};
    Progress progress;
    progress.running = !session->finished;
    progress.gaveUp = session->gaveUp;
    // Until the output has dropped the previous play, nothing of this one has been heard.
    if (session->flushed)
        progress.framesHeard = std::min(m_output.framesHeard(), session->written.load());
    return progress;
}

bool PlaybackEngine::waitForReaders(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_readerEnded.wait_for(lock, timeout, [this] {
        reapReaders();
        return m_retired.empty() && (!m_current || m_current->readerExited);
    });
}

size_t PlaybackEngine::bytesPerPlay()
{
    return kRingFrames * PcmRing::kChannels * sizeof(int16_t)
        + size_t(ReadBackoff::Limits {}.chunkSectors) * SectorSource::kSamplesPerSector
        * sizeof(int16_t);
}

// --- the reader -------------------------------------------------------------------------------

namespace {

// Puts frames (null: silence) into the play's ring, waiting for room. False when the play was
// cancelled meanwhile.
template<typename Session>
bool pushFramesToRing(Session &s, const int16_t *samples, size_t frames)
{
    size_t done = 0;
    while (!s.cancel) {
        done += s.ring.push(samples ? samples + done * PcmRing::kChannels : nullptr, frames - done);
        if (done == frames)
            return true;
        // The ring is full.
        std::unique_lock lock(s.spaceMutex);
        s.spaceFreed.wait_for(lock, kSpaceWait,
                              [&] { return s.cancel || s.ring.space() >= kRefillFrames; });
    }
    return false;
}

} // namespace

bool PlaybackEngine::pushFrames(Session &s, const int16_t *samples, size_t frames)
{
    const bool pushed = pushFramesToRing(s, samples, frames);
    if (frames > 0 && s.starving.exchange(false)) {
        {
            std::lock_guard lock(m_mutex);
            s.dataArrived = true;
        }
        m_changed.notify_all();
    }
    return pushed;
}

void PlaybackEngine::readerMain(Session &s)
{
    const PlayRequest &request = s.request;
    std::unique_ptr<SectorSource> source = request.openSource ? request.openSource() : nullptr;
    if (!source)
        s.gaveUp = true;
    ReadBackoff backoff(m_limits);
    std::vector<int16_t> buffer(size_t(std::max(m_limits.chunkSectors, 1))
                                * SectorSource::kSamplesPerSector);
    const int maxSectors = int(buffer.size() / SectorSource::kSamplesPerSector);
    int32_t frame = request.first;
    while (source && frame < request.end && !s.cancel) {
        const Stretch stretch = stretchAt(request, frame);
        if (stretch.silentEnd > frame) {
            const int sectors = std::min(stretch.silentEnd - frame, maxSectors);
            if (!pushFrames(s, nullptr, size_t(sectors) * kSamplesPerFrame))
                break;
            frame += sectors;
            continue;
        }
        const ReadBackoff::Request next = backoff.next(stretch.audioEnd - frame);
        if (next.step == ReadBackoff::Step::GiveUp) {
            s.gaveUp = true;
            break;
        }
        if (next.step == ReadBackoff::Step::Skip) {
            if (!pushFrames(s, nullptr, size_t(next.sectors) * kSamplesPerFrame))
                break;
            frame += next.sectors;
            backoff.skipped();
            continue;
        }
        const int asked = std::min(next.sectors, maxSectors);
        const int good = std::clamp(source->read(frame, asked, buffer.data()), 0, asked);
        if (!pushFrames(s, buffer.data(), size_t(good) * kSamplesPerFrame))
            break;
        frame += good;
        backoff.readDone(asked, good);
    }
    source.reset(); // the drive or image is let go on this thread, before the play counts as read
    s.readDone = true;
    {
        std::lock_guard lock(m_mutex);
        s.readerExited = true;
    }
    m_readerEnded.notify_all();
}

// --- the engine's thread ----------------------------------------------------------------------

void PlaybackEngine::streamerMain()
{
    std::shared_ptr<Session> served;
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (served != m_current) {
            // A new play, or none: what the output still holds belongs to the one before. With
            // no play, the output rests.
            served = m_current;
            lock.unlock();
            if (served)
                m_output.flush();
            else
                m_output.rest();
            if (served)
                served->flushed = true;
            lock.lock();
            continue;
        }
        if (!served || served->finished) {
            m_changed.wait(lock, [&] { return m_quit || served != m_current; });
            continue;
        }
        lock.unlock();
        const bool heardToItsEnd = feed(*served);
        if (heardToItsEnd) {
            served->finished = true;
            m_onFinished();
        }
        const auto wait = heardToItsEnd ? std::chrono::microseconds(0) : nextRound(*served);
        lock.lock();
        if (!heardToItsEnd)
            m_changed.wait_for(lock, wait, [&] {
                return m_quit || served != m_current || served->dataArrived.exchange(false);
            });
    }
}

bool PlaybackEngine::feed(Session &s)
{
    bool took = false;
    for (;;) {
        const std::span<const int16_t> piece = s.ring.front();
        const size_t frames = piece.size() / PcmRing::kChannels;
        if (frames == 0)
            break;
        const size_t taken = std::min(m_output.write(piece.data(), frames), frames);
        if (taken == 0)
            break;
        s.ring.pop(taken);
        s.written += taken;
        took = true;
        if (taken < frames)
            break;
    }
    if (took && s.ring.space() >= kRefillFrames) {
        {
            std::lock_guard lock(s.spaceMutex);
        }
        s.spaceFreed.notify_one();
    }
    // readDone first: once it is set, the ring holds all the play will ever have.
    const bool allRead = s.readDone;
    const bool empty = s.ring.filled() == 0;
    if (empty && !allRead)
        s.starving = true;
    return allRead && empty && m_output.framesHeard() >= s.written;
}

std::chrono::microseconds PlaybackEngine::nextRound(Session &s)
{
    using namespace std::chrono_literals;
    const uint64_t pending = m_output.framesPending();
    if (!s.readDone || s.ring.filled() > 0)
        return std::clamp<std::chrono::microseconds>(m_output.timeToHear(pending / 2), 1ms,
                                                     kLongestRound);
    // A little after the last frame is due, so that the output has heard it by then.
    return std::min<std::chrono::microseconds>(m_output.timeToHear(pending), kLongestRound - 1ms)
        + 1ms;
}

void PlaybackEngine::retire(std::shared_ptr<Session> session)
{
    session->cancel = true;
    {
        std::lock_guard lock(session->spaceMutex);
    }
    session->spaceFreed.notify_all();
    m_retired.push_back(std::move(session));
}

void PlaybackEngine::reapReaders()
{
    std::erase_if(m_retired, [](const std::shared_ptr<Session> &session) {
        if (!session->readerExited)
            return false;
        session->reader.join();
        return true;
    });
}

} // namespace quavelin::cdio
