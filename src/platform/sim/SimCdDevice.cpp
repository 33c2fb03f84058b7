#include "platform/sim/SimCdDevice.h"

#include <algorithm>
#include <stdexcept>

namespace quavelin::sim {

namespace {

constexpr int kIdentityChars = 15; // what fits the classic 16-byte buffer

QString statusName(CdStatusItem item)
{
    switch (item) {
    case CdStatusItem::Mode:
        return QStringLiteral("mode");
    case CdStatusItem::Position:
        return QStringLiteral("position");
    case CdStatusItem::CurrentTrack:
        return QStringLiteral("track");
    case CdStatusItem::MediaPresent:
        return QStringLiteral("media");
    case CdStatusItem::NumberOfTracks:
        return QStringLiteral("tracks");
    case CdStatusItem::Length:
        return QStringLiteral("length");
    }
    return QStringLiteral("?");
}

} // namespace

SimDisc SimDisc::fromLengths(const std::vector<int32_t> &lengths, QString identity)
{
    SimDisc disc;
    int32_t start = kLeadIn;
    for (const int32_t length : lengths) {
        disc.tracks.push_back(SimTrack {start, length});
        start += length;
    }
    if (identity.isEmpty()) {
        // Every start and the lead-out, summed: a decimal number of at most nine digits that
        // differs for discs that differ in any track.
        int64_t sum = start;
        for (const SimTrack &track : disc.tracks)
            sum += track.start;
        identity = QString::number(sum % 1000000000);
    }
    disc.identity = std::move(identity);
    return disc;
}

int32_t SimDisc::firstStart() const
{
    return tracks.empty() ? 0 : tracks.front().start;
}

int32_t SimDisc::leadOut() const
{
    return tracks.empty() ? 0 : tracks.back().start + tracks.back().length;
}

int SimDisc::trackAt(int32_t position) const
{
    int track = tracks.empty() ? 0 : 1;
    for (size_t k = 1; k < tracks.size() && tracks[k].start <= position; ++k)
        track = int(k) + 1;
    return track;
}

SimCdDevice::SimCdDevice(FakeMainThread &mainThread, VirtualClock &clock)
    : m_mainThread(mainThread)
    , m_clock(clock)
{
    m_clockSubscription = m_clock.subscribe([this] { settle(); });
}

SimCdDevice::~SimCdDevice()
{
    m_clock.unsubscribe(m_clockSubscription);
}

// --- the device -------------------------------------------------------------------------------

QStringList SimCdDevice::drives()
{
    m_queryLog.append(QStringLiteral("drives"));
    QStringList names;
    for (const Drive &drive : m_drives)
        names.append(drive.name);
    return names;
}

QString SimCdDevice::driveFor(const QString &target)
{
    m_queryLog.append(QStringLiteral("drive for ") + target);
    const bool known = std::any_of(m_drives.begin(), m_drives.end(),
                                   [&](const Drive &d) { return d.name == target; });
    return known ? target : QString();
}

int SimCdDevice::open(const QString &drive)
{
    m_commandLog.append(QStringLiteral("open ") + drive);
    const auto found = std::find_if(m_drives.begin(), m_drives.end(), [&](const Drive &d) {
        return drive.isEmpty() || d.name == drive;
    });
    if (found == m_drives.end() || found->failsOpen)
        return 0;
    m_devices[++m_lastId] = Device {size_t(found - m_drives.begin())};
    return m_lastId;
}

void SimCdDevice::close(int deviceId, CloseWait wait)
{
    m_commandLog.append(wait == CloseWait::Yes ? QStringLiteral("close wait")
                                               : QStringLiteral("close"));
    Drive *drive = driveOf(deviceId);
    if (!drive)
        return;
    settle();
    // The disc plays on, but nobody is left to tell when it ends.
    if (drive->play && drive->play->senderId == deviceId)
        drive->play->notify = false;
    m_devices.erase(deviceId);
}

void SimCdDevice::setTimeFormatMilliseconds(int deviceId)
{
    m_commandLog.append(QStringLiteral("time format ms"));
    if (const auto device = m_devices.find(deviceId); device != m_devices.end())
        device->second.timeFormatMs = true;
}

uint32_t SimCdDevice::status(int deviceId, CdStatusItem item)
{
    m_queryLog.append(QStringLiteral("status ") + statusName(item));
    settle();
    const Drive *drive = driveOf(deviceId);
    return drive ? statusOf(*drive, item) : 0;
}

uint32_t SimCdDevice::trackStatus(int deviceId, CdStatusItem item, int track)
{
    m_queryLog.append(QStringLiteral("track %1 %2").arg(statusName(item)).arg(track));
    const Drive *drive = driveOf(deviceId);
    if (!drive || !isReady(*drive) || track < 1 || size_t(track) > drive->disc->tracks.size())
        return 0;
    const SimTrack &t = drive->disc->tracks[size_t(track) - 1];
    switch (item) {
    case CdStatusItem::Position:
        return uint32_t(t.start);
    case CdStatusItem::Length:
        return uint32_t(t.length);
    default:
        return 0;
    }
}

QString SimCdDevice::mediaIdentity(int deviceId)
{
    m_queryLog.append(QStringLiteral("identity"));
    const Drive *drive = driveOf(deviceId);
    if (!drive || !isReady(*drive))
        return {};
    return drive->disc->identity.left(kIdentityChars);
}

void SimCdDevice::play(int deviceId, int32_t from, int32_t to, Notify notify)
{
    m_commandLog.append(QStringLiteral("play %1 %2%3")
                            .arg(from)
                            .arg(to)
                            .arg(notify == Notify::Yes ? QStringLiteral(" notify") : QString()));
    Drive *drive = driveOf(deviceId);
    // Without a ready disc the command fails, and a failed command notifies nobody.
    if (!drive || !isReady(*drive) || drive->disc->tracks.empty())
        return;
    settle();
    endPlay(*drive);
    const int32_t first = drive->disc->firstStart();
    const int32_t last = drive->disc->leadOut();
    from = std::clamp(from, first, last);
    to = std::clamp(to, first, last);
    drive->position = from;
    if (from >= to) {
        // Nothing to play: the play has ended as soon as it began.
        if (notify == Notify::Yes)
            queueNotify();
        return;
    }
    drive->play = Play {from, to, m_clock.nowMs(), notify == Notify::Yes, deviceId};
}

void SimCdDevice::stop(int deviceId, Notify notify)
{
    m_commandLog.append(notify == Notify::Yes ? QStringLiteral("stop notify")
                                              : QStringLiteral("stop"));
    Drive *drive = driveOf(deviceId);
    if (!drive)
        return;
    settle();
    endPlay(*drive);
    if (notify == Notify::Yes)
        queueNotify();
}

void SimCdDevice::setDoor(int deviceId, Door door)
{
    m_commandLog.append(door == Door::Open ? QStringLiteral("door open")
                                           : QStringLiteral("door closed"));
    Drive *drive = driveOf(deviceId);
    if (!drive)
        return;
    settle();
    // The command interrupts the device even when the tray is already where it was sent.
    endPlay(*drive);
    const bool moved = moveTray(*drive, door == Door::Open);
    // The command is done before the system notices that the media changed.
    queueNotify();
    if (moved)
        queueDeviceChange();
}

// --- the machine ------------------------------------------------------------------------------

void SimCdDevice::addDrive(const QString &name)
{
    Drive drive;
    drive.name = name;
    m_drives.push_back(std::move(drive));
}

void SimCdDevice::failOpen(const QString &drive, bool fail)
{
    driveNamed(drive).failsOpen = fail;
}

void SimCdDevice::insertDisc(const QString &drive, const SimDisc &disc)
{
    Drive &d = driveNamed(drive);
    settle();
    endPlay(d);
    d.disc = disc;
    d.trayOpen = false;
    d.position = disc.firstStart();
    queueDeviceChange();
}

void SimCdDevice::removeDisc(const QString &drive)
{
    Drive &d = driveNamed(drive);
    settle();
    const bool moved = moveTray(d, true);
    if (!d.disc && !moved)
        return;
    d.disc.reset();
    queueDeviceChange();
}

void SimCdDevice::openTray(const QString &drive)
{
    Drive &d = driveNamed(drive);
    settle();
    if (moveTray(d, true))
        queueDeviceChange();
}

void SimCdDevice::closeTray(const QString &drive)
{
    Drive &d = driveNamed(drive);
    settle();
    if (moveTray(d, false))
        queueDeviceChange();
}

void SimCdDevice::setNotReady(const QString &drive, bool notReady)
{
    Drive &d = driveNamed(drive);
    if (d.notReady == notReady)
        return;
    settle();
    endPlay(d);
    d.notReady = notReady;
    if (d.disc)
        d.position = d.disc->firstStart();
    queueDeviceChange();
}

uint32_t SimCdDevice::driveStatus(const QString &drive, CdStatusItem item)
{
    settle();
    return statusOf(driveNamed(drive), item);
}

bool SimCdDevice::timeFormatIsMilliseconds(int deviceId) const
{
    const auto device = m_devices.find(deviceId);
    return device != m_devices.end() && device->second.timeFormatMs;
}

void SimCdDevice::clearCommandLog()
{
    m_commandLog.clear();
    m_queryLog.clear();
}

// --- inside -----------------------------------------------------------------------------------

SimCdDevice::Drive *SimCdDevice::driveOf(int deviceId)
{
    const auto device = m_devices.find(deviceId);
    return device == m_devices.end() ? nullptr : &m_drives[device->second.drive];
}

SimCdDevice::Drive &SimCdDevice::driveNamed(const QString &name)
{
    const auto found = std::find_if(m_drives.begin(), m_drives.end(),
                                    [&](const Drive &d) { return d.name == name; });
    if (found == m_drives.end())
        throw std::invalid_argument("SimCdDevice: no drive named " + name.toStdString());
    return *found;
}

bool SimCdDevice::isReady(const Drive &drive)
{
    return !drive.trayOpen && drive.disc && !drive.notReady;
}

int32_t SimCdDevice::positionOf(const Drive &drive) const
{
    if (!drive.play)
        return drive.position;
    const int64_t elapsed = m_clock.nowMs() - drive.play->startedAt;
    return int32_t(std::min<int64_t>(drive.play->from + elapsed, drive.play->to));
}

uint32_t SimCdDevice::statusOf(const Drive &drive, CdStatusItem item) const
{
    const bool ready = isReady(drive);
    switch (item) {
    case CdStatusItem::Mode:
        if (drive.trayOpen || !drive.disc)
            return uint32_t(CdMode::Open);
        if (drive.notReady)
            return uint32_t(CdMode::NotReady);
        return uint32_t(drive.play ? CdMode::Playing : CdMode::Stopped);
    case CdStatusItem::Position:
        return ready ? uint32_t(positionOf(drive)) : 0;
    case CdStatusItem::CurrentTrack:
        return ready ? uint32_t(drive.disc->trackAt(positionOf(drive))) : 0;
    case CdStatusItem::MediaPresent:
        return !drive.trayOpen && drive.disc ? 1 : 0;
    case CdStatusItem::NumberOfTracks:
        return ready ? uint32_t(drive.disc->tracks.size()) : 0;
    case CdStatusItem::Length:
        return ready ? uint32_t(drive.disc->length()) : 0;
    }
    return 0;
}

void SimCdDevice::settle()
{
    const int64_t now = m_clock.nowMs();
    std::vector<Drive *> ended;
    for (Drive &drive : m_drives) {
        if (drive.play && drive.play->endsAt() <= now)
            ended.push_back(&drive);
    }
    // Notifications come in the order the plays ended, whatever the order of the drives.
    std::stable_sort(ended.begin(), ended.end(), [](const Drive *a, const Drive *b) {
        return a->play->endsAt() < b->play->endsAt();
    });
    for (Drive *drive : ended)
        endPlayAt(*drive, drive->play->to);
}

void SimCdDevice::endPlay(Drive &drive)
{
    if (drive.play)
        endPlayAt(drive, positionOf(drive));
}

void SimCdDevice::endPlayAt(Drive &drive, int32_t position)
{
    const bool notify = drive.play && drive.play->notify;
    drive.play.reset();
    drive.position = position;
    if (notify)
        queueNotify();
}

bool SimCdDevice::moveTray(Drive &drive, bool open)
{
    if (drive.trayOpen == open)
        return false;
    endPlay(drive);
    drive.trayOpen = open;
    // A disc that comes back in is read again from its start.
    if (!open && drive.disc)
        drive.position = drive.disc->firstStart();
    return true;
}

void SimCdDevice::queueNotify()
{
    m_mainThread.post([this, alive = std::weak_ptr<int>(m_alive)] {
        if (!alive.expired() && OnNotify)
            OnNotify();
    });
}

void SimCdDevice::queueDeviceChange()
{
    m_mainThread.post([this, alive = std::weak_ptr<int>(m_alive)] {
        if (!alive.expired() && OnDeviceChange)
            OnDeviceChange();
    });
}

} // namespace quavelin::sim
