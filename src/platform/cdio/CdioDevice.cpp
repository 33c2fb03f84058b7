#include "platform/cdio/CdioDevice.h"

#include "platform/cdio/CdioSupport.h"
#include "platform/cdio/MediaWatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cdio/cdio.h>
#include <climits>
#include <cstdlib>

namespace quavelin {

using cdio::DiscState;
using cdio::DiscToc;

namespace {

constexpr int kIdentityChars = 15; // what the caller's 16-byte buffer holds
// How long a tray waits for a slow read of the play that was stopped before it moves.
constexpr std::chrono::seconds kReaderGrace {3};

std::string localPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// The machine's drives as libcdio lists them, in its order, each device once.
std::vector<std::string> machineDrivePaths()
{
    std::vector<std::string> paths;
    std::vector<std::string> seen; // canonical paths: /dev/cdrom and /dev/sr0 are one drive
    char **devices = cdio_get_devices(DRIVER_DEVICE);
    for (char **device = devices; device && *device; ++device) {
        char resolved[PATH_MAX];
        const std::string canonical = ::realpath(*device, resolved) ? resolved : *device;
        if (std::find(seen.begin(), seen.end(), canonical) != seen.end())
            continue;
        seen.push_back(canonical);
        paths.emplace_back(*device);
    }
    if (devices)
        cdio_free_device_list(devices);
    return paths;
}

} // namespace

QStringList findDiscImages(const QStringList &dataFolders)
{
    QStringList names;
    QStringList paths;
    QSet<QString> seen;
    for (const QString &folder : dataFolders) {
        const QDir discs(folder + QStringLiteral("/Discs"));
        for (const QFileInfo &file : discs.entryInfoList(QDir::Files | QDir::Readable)) {
            const QString name = file.fileName();
            if (cdio::imageKindOf(localPath(name)) == cdio::ImageKind::None || seen.contains(name))
                continue;
            seen.insert(name);
            names.append(name);
            paths.append(file.absoluteFilePath());
        }
    }
    std::vector<qsizetype> order(size_t(names.size()));
    for (qsizetype k = 0; k < names.size(); ++k)
        order[size_t(k)] = k;
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int folded = names[a].compare(names[b], Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : names[a] < names[b];
    });
    QStringList sorted;
    for (const qsizetype k : order)
        sorted.append(paths[k]);
    return sorted;
}

CdioDevice::CdioDevice(MainThread &mainThread, PcmOutput &output, const QStringList &dataFolders)
    : CdioDevice(mainThread, output, dataFolders, Options {})
{ }

CdioDevice::CdioDevice(MainThread &mainThread, PcmOutput &output, const QStringList &dataFolders,
                       Options options)
    : m_mainThread(mainThread)
    , m_output(output)
    , m_options(std::move(options))
{
    cdio::ensureLibcdioReady();
    std::vector<std::string> machinePaths;
    if (!m_options.machineDrives) {
        machinePaths = machineDrivePaths();
    } else {
        for (const QString &path : *m_options.machineDrives)
            machinePaths.push_back(localPath(path));
    }
    for (const std::string &path : machinePaths) {
        Drive drive;
        drive.name = QFile::decodeName(path.c_str());
        drive.path = path;
        m_drives.push_back(std::move(drive));
    }
    m_machineDriveCount = machinePaths.size();
    for (const QString &image : findDiscImages(dataFolders)) {
        Drive drive;
        drive.name = QFileInfo(image).fileName();
        drive.path = localPath(image);
        drive.image = true;
        m_drives.push_back(std::move(drive));
    }

    m_waker = m_mainThread.createWaker([this] { settle(); });
    m_engine = std::make_unique<cdio::PlaybackEngine>(
        m_output, [this] { m_waker->wake(); }, m_options.readLimits);
    if (!machinePaths.empty()) {
        m_watcher = std::make_unique<cdio::MediaWatcher>(
            machinePaths, [this] { m_waker->wake(); },
            [this] { (void)m_engine->waitForReaders(kReaderGrace); });
    }
}

CdioDevice::~CdioDevice()
{
    // The threads go first: they raise the waker.
    m_watcher.reset();
    m_engine.reset();
    m_waker.reset();
}

// --- the device -------------------------------------------------------------------------------

QStringList CdioDevice::drives()
{
    QStringList names;
    for (const Drive &drive : m_drives)
        names.append(drive.name);
    return names;
}

QString CdioDevice::driveFor(const QString &target)
{
    for (const Drive &drive : m_drives) {
        if (drive.name == target || drive.path == localPath(target))
            return drive.name;
    }
    const QFileInfo file(target);
    if (!file.isFile() || cdio::imageKindOf(localPath(file.fileName())) == cdio::ImageKind::None)
        return {};
    // The same file under another path (a link, "..") is the same drive.
    const QString canonical = file.canonicalFilePath();
    for (const Drive &drive : m_drives) {
        if (drive.image
            && QFileInfo(QFile::decodeName(drive.path.c_str())).canonicalFilePath() == canonical)
            return drive.name;
    }
    Drive drive;
    drive.name = file.fileName();
    if (std::any_of(m_drives.begin(), m_drives.end(),
                    [&](const Drive &d) { return d.name == drive.name; }))
        drive.name = canonical;
    drive.path = localPath(canonical);
    drive.image = true;
    m_drives.push_back(std::move(drive));
    return m_drives.back().name;
}

int CdioDevice::open(const QString &drive)
{
    const auto found = std::find_if(m_drives.begin(), m_drives.end(), [&](const Drive &d) {
        return drive.isEmpty() || d.name == drive;
    });
    if (found == m_drives.end())
        return 0;
    m_devices[++m_lastId] = size_t(found - m_drives.begin());
    return m_lastId;
}

void CdioDevice::close(int deviceId, CloseWait)
{
    if (!driveOf(deviceId))
        return;
    settle();
    // The disc plays on, but nobody is left to tell when it ends.
    if (m_play && m_play->senderId == deviceId)
        m_play->notify = false;
    m_devices.erase(deviceId);
}

void CdioDevice::setTimeFormatMilliseconds(int)
{
    // Positions and lengths are always ms here.
}

uint32_t CdioDevice::status(int deviceId, CdStatusItem item)
{
    Drive *drive = driveOf(deviceId);
    if (!drive)
        return 0;
    settle();
    const DiscToc *toc = readyToc(*drive);
    switch (item) {
    case CdStatusItem::Mode:
        return modeOf(*drive);
    case CdStatusItem::Position:
        return toc ? uint32_t(positionOf(*drive)) : 0;
    case CdStatusItem::CurrentTrack:
        return toc ? uint32_t(toc->trackAtMs(positionOf(*drive))) : 0;
    case CdStatusItem::MediaPresent: {
        const bool looked = drive->image || drive->known;
        return looked && kindOf(*drive) != DiscState::Kind::Open ? 1 : 0;
    }
    case CdStatusItem::NumberOfTracks:
        return toc ? uint32_t(toc->trackCount()) : 0;
    case CdStatusItem::Length:
        return toc ? uint32_t(toc->lengthMs()) : 0;
    }
    return 0;
}

uint32_t CdioDevice::trackStatus(int deviceId, CdStatusItem item, int track)
{
    Drive *drive = driveOf(deviceId);
    if (!drive)
        return 0;
    settle();
    const DiscToc *toc = readyToc(*drive);
    if (!toc)
        return 0;
    switch (item) {
    case CdStatusItem::Position:
        return uint32_t(toc->trackStartMs(track));
    case CdStatusItem::Length:
        return uint32_t(toc->trackLengthMs(track));
    default:
        return 0;
    }
}

QString CdioDevice::mediaIdentity(int deviceId)
{
    Drive *drive = driveOf(deviceId);
    if (!drive)
        return {};
    settle();
    const DiscToc *toc = readyToc(*drive);
    return toc ? cdio::mediaIdentity(*toc).left(kIdentityChars) : QString();
}

void CdioDevice::play(int deviceId, int32_t from, int32_t to, Notify notify)
{
    Drive *drive = driveOf(deviceId);
    if (!drive)
        return;
    settle();
    const DiscToc *toc = readyToc(*drive);
    // Without a ready disc the command fails, and a failed command notifies nobody.
    if (!toc)
        return;
    endPlay();
    from = std::clamp(from, toc->firstMs(), toc->leadOutMs());
    to = std::clamp(to, toc->firstMs(), toc->leadOutMs());
    const int32_t firstFrame = cdio::frameAtOrAfterMs(from);
    const int32_t endFrame = std::min(cdio::frameAtOrAfterMs(to), toc->leadOut);
    if (from >= to || firstFrame >= endFrame) {
        // Nothing to play: the play has ended as soon as it began.
        drive->position = std::max(from, to);
        if (notify == Notify::Yes)
            queueNotify();
        return;
    }
    const size_t index = size_t(drive - m_drives.data());
    const uint64_t serial = m_engine->start(requestFor(*drive, *toc, firstFrame, endFrame));
    m_play = Play {index, from, to, firstFrame, notify == Notify::Yes, deviceId, serial};
}

void CdioDevice::stop(int deviceId, Notify notify)
{
    Drive *drive = driveOf(deviceId);
    if (!drive)
        return;
    settle();
    endPlayOn(*drive);
    if (notify == Notify::Yes)
        queueNotify();
}

void CdioDevice::setDoor(int deviceId, Door door)
{
    Drive *drive = driveOf(deviceId);
    if (!drive)
        return;
    settle();
    // The command interrupts the device even when the tray is already where it was sent.
    endPlayOn(*drive);
    if (drive->image) {
        const bool moved = drive->trayOpen != (door == Door::Open);
        moveImageTray(*drive, door == Door::Open);
        queueNotify();
        if (moved)
            queueDeviceChange();
        return;
    }
    // The tray moves on the watcher's thread; the change comes when the watcher sees it.
    m_watcher->moveTray(size_t(drive - m_drives.data()), door);
    queueNotify();
}

bool CdioDevice::isPlaying()
{
    settle();
    return m_play.has_value();
}

// --- inside -----------------------------------------------------------------------------------

CdioDevice::Drive *CdioDevice::driveOf(int deviceId)
{
    const auto device = m_devices.find(deviceId);
    return device == m_devices.end() ? nullptr : &m_drives[device->second];
}

const DiscState &CdioDevice::discOf(Drive &drive)
{
    if (drive.image && !drive.known) {
        // The image is read when the disc is first needed, and again each time the tray closes.
        drive.known = true;
        CdIo_t *cdio = cdio::openImage(drive.path);
        std::optional<DiscToc> toc = cdio::readToc(cdio);
        if (cdio)
            cdio_destroy(cdio);
        drive.disc = toc ? DiscState {DiscState::Kind::Ready, std::move(*toc)}
                         : DiscState {DiscState::Kind::NotReady, {}};
        drive.position = drive.disc.kind == DiscState::Kind::Ready ? drive.disc.toc.firstMs() : 0;
    }
    return drive.disc;
}

DiscState::Kind CdioDevice::kindOf(Drive &drive)
{
    if (drive.image && drive.trayOpen)
        return DiscState::Kind::Open;
    if (!drive.image && !drive.known)
        return DiscState::Kind::NotReady; // not looked at yet
    return discOf(drive).kind;
}

const DiscToc *CdioDevice::readyToc(Drive &drive)
{
    return kindOf(drive) == DiscState::Kind::Ready ? &drive.disc.toc : nullptr;
}

uint32_t CdioDevice::modeOf(Drive &drive)
{
    switch (kindOf(drive)) {
    case DiscState::Kind::Open:
        return uint32_t(CdMode::Open);
    case DiscState::Kind::NotReady:
        return uint32_t(CdMode::NotReady);
    case DiscState::Kind::Ready:
        break;
    }
    return uint32_t(playsOn(drive) ? CdMode::Playing : CdMode::Stopped);
}

bool CdioDevice::playsOn(const Drive &drive) const
{
    return m_play && &m_drives[m_play->drive] == &drive;
}

int32_t CdioDevice::positionOf(Drive &drive)
{
    if (!playsOn(drive))
        return drive.position;
    const cdio::PlaybackEngine::Progress progress = m_engine->progress(m_play->serial);
    const int64_t frame =
        int64_t(m_play->firstFrame) * cdio::kSamplesPerFrame + int64_t(progress.framesHeard);
    const auto heard = int32_t(frame * 1000 / PcmOutput::kRate);
    return std::clamp(heard, m_play->from, m_play->to);
}

cdio::PlayRequest CdioDevice::requestFor(const Drive &drive, const DiscToc &toc, int32_t firstFrame,
                                         int32_t endFrame) const
{
    cdio::PlayRequest request;
    request.first = firstFrame;
    request.end = endFrame;
    for (int n = 1; n <= toc.trackCount(); ++n) {
        if (!toc.tracks[size_t(n) - 1].audio)
            request.silent.emplace_back(toc.tracks[size_t(n) - 1].start, toc.trackEnd(n));
    }
    const std::string path = drive.path;
    const bool image = drive.image;
    request.openSource = [path, image, wrap = m_options.wrapSource] {
        std::unique_ptr<cdio::SectorSource> source =
            image ? cdio::openImageSource(path) : cdio::openDriveSource(path);
        return wrap ? wrap(std::move(source)) : std::move(source);
    };
    return request;
}

void CdioDevice::settle()
{
    takeMachineDriveStates();
    if (m_play && !m_engine->progress(m_play->serial).running)
        endPlayAt(m_play->to); // heard to its end, or its reading gave up
}

void CdioDevice::takeMachineDriveStates()
{
    if (!m_watcher || m_watcher->changes() == m_changesTaken)
        return;
    m_changesTaken = m_watcher->changes();
    for (size_t k = 0; k < m_machineDriveCount; ++k) {
        const std::optional<DiscState> seen = m_watcher->state(k);
        Drive &drive = m_drives[k];
        if (!seen || (drive.known && drive.disc == *seen))
            continue;
        // Another disc, or none: a play here ends, and a new handle reads the new one.
        endPlayOn(drive);
        drive.known = true;
        drive.disc = *seen;
        drive.position = drive.disc.kind == DiscState::Kind::Ready ? drive.disc.toc.firstMs() : 0;
        queueDeviceChange();
    }
}

void CdioDevice::endPlay()
{
    if (m_play)
        endPlayAt(positionOf(m_drives[m_play->drive]));
}

void CdioDevice::endPlayOn(const Drive &drive)
{
    if (playsOn(drive))
        endPlay();
}

void CdioDevice::endPlayAt(int32_t position)
{
    const bool notify = m_play->notify;
    m_drives[m_play->drive].position = position;
    m_play.reset();
    m_engine->stop();
    if (notify)
        queueNotify();
    queuePlayEnded();
}

void CdioDevice::moveImageTray(Drive &drive, bool open)
{
    if (drive.trayOpen == open)
        return;
    drive.trayOpen = open;
    drive.position = 0;
    // The disc that comes back in is read again, from its start.
    if (!open)
        drive.known = false;
}

void CdioDevice::queueNotify()
{
    m_mainThread.post([this, alive = std::weak_ptr<int>(m_alive)] {
        if (!alive.expired() && OnNotify)
            OnNotify();
    });
}

void CdioDevice::queueDeviceChange()
{
    m_mainThread.post([this, alive = std::weak_ptr<int>(m_alive)] {
        if (!alive.expired() && OnDeviceChange)
            OnDeviceChange();
    });
}

void CdioDevice::queuePlayEnded()
{
    m_mainThread.post([this, alive = std::weak_ptr<int>(m_alive)] {
        if (!alive.expired() && OnPlayEnded)
            OnPlayEnded();
    });
}

} // namespace quavelin
