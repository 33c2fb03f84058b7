#include "platform/cdio/MediaWatcher.h"

#include "platform/ThreadName.h"
#include "platform/cdio/CdioSupport.h"

#include <QtGlobal>
#include <cdio/cdio.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <libudev.h>
#include <linux/cdrom.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quavelin::cdio {

namespace {

constexpr auto kLookInterval = std::chrono::seconds(1);

// The drive's own idea of its tray and disc, without reading the disc; -1 when it cannot say.
int driveStatus(const std::string &devicePath, int *openError)
{
    const int fd = ::open(devicePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *openError = errno;
        return -1;
    }
    const int status = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    ::close(fd);
    return status;
}

// A udev monitor on block devices, or none when udev cannot be reached.
class UdevMonitor
{
public:
    UdevMonitor()
    {
        m_udev = udev_new();
        if (m_udev)
            m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
        if (m_monitor
            && (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "block", nullptr) < 0
                || udev_monitor_enable_receiving(m_monitor) < 0)) {
            udev_monitor_unref(m_monitor);
            m_monitor = nullptr;
        }
    }
    ~UdevMonitor()
    {
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        if (m_udev)
            udev_unref(m_udev);
    }
    UdevMonitor(const UdevMonitor &) = delete;
    UdevMonitor &operator=(const UdevMonitor &) = delete;

    [[nodiscard]] int fd() const { return m_monitor ? udev_monitor_get_fd(m_monitor) : -1; }

    // Takes every waiting event; true when one was about a CD drive.
    bool takeEvents()
    {
        bool cdDrive = false;
        while (udev_device *device = udev_monitor_receive_device(m_monitor)) {
            cdDrive = cdDrive || isCdDriveName(udev_device_get_sysname(device));
            udev_device_unref(device);
        }
        return cdDrive;
    }

private:
    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
};

} // namespace

bool isCdDriveName(const char *sysname)
{
    return sysname && std::strncmp(sysname, "sr", 2) == 0;
}

DiscState probeDrive(const std::string &devicePath)
{
    int openError = 0;
    switch (driveStatus(devicePath, &openError)) {
    case CDS_NO_DISC:
    case CDS_TRAY_OPEN:
        return {DiscState::Kind::Open, {}};
    case CDS_DRIVE_NOT_READY:
        return {DiscState::Kind::NotReady, {}};
    case -1:
        // A drive that has gone holds no disc; one we may not open cannot be read.
        if (openError == ENOENT || openError == ENXIO || openError == ENODEV)
            return {DiscState::Kind::Open, {}};
        if (openError != 0)
            return {DiscState::Kind::NotReady, {}};
        break;
    default:
        break;
    }
    ensureLibcdioReady();
    std::optional<DiscToc> toc;
    {
        const std::unique_lock lock = lockForOpening();
        CdIo_t *cdio = cdio_open(devicePath.c_str(), DRIVER_DEVICE);
        toc = readToc(cdio);
        if (cdio)
            cdio_destroy(cdio);
    }
    if (!toc)
        return {DiscState::Kind::NotReady, {}};
    return {DiscState::Kind::Ready, std::move(*toc)};
}

MediaWatcher::MediaWatcher(std::vector<std::string> devicePaths, std::function<void()> onChange,
                           std::function<void()> beforeTrayMove)
    : m_devicePaths(std::move(devicePaths))
    , m_onChange(std::move(onChange))
    , m_beforeTrayMove(std::move(beforeTrayMove))
    , m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    , m_states(m_devicePaths.size())
    , m_doubted(m_devicePaths.size(), false)
{
    m_thread = std::thread([this] {
        nameThisThread("qv-media");
        run();
    });
}

MediaWatcher::~MediaWatcher()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    wake();
    m_thread.join();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

std::optional<DiscState> MediaWatcher::state(size_t drive) const
{
    std::lock_guard lock(m_mutex);
    return drive < m_states.size() ? m_states[drive] : std::nullopt;
}

void MediaWatcher::moveTray(size_t drive, Door door)
{
    {
        std::lock_guard lock(m_mutex);
        m_trayMoves.emplace_back(drive, door);
    }
    wake();
}

void MediaWatcher::wake()
{
    const uint64_t one = 1;
    if (m_wakeFd >= 0) {
        while (::write(m_wakeFd, &one, sizeof one) < 0 && errno == EINTR) { }
    }
}

void MediaWatcher::run()
{
    UdevMonitor udev;
    auto nextLook = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_quit)
                return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextLook) {
            lookAtDrives();
            nextLook = now + kLookInterval;
        }
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {udev.fd(), POLLIN, 0}};
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextLook - now);
        // Without an eventfd, the quit flag is seen within a look interval.
        ::poll(fds, udev.fd() >= 0 ? 2 : 1, int(wait.count()));
        if (fds[0].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(m_wakeFd, &count, sizeof count);
            serveTrayMoves();
        }
        if ((fds[1].revents & POLLIN) && udev.takeEvents())
            nextLook = std::chrono::steady_clock::now(); // look now
    }
}

void MediaWatcher::lookAtDrives()
{
    bool changed = false;
    for (size_t k = 0; k < m_devicePaths.size(); ++k) {
        DiscState seen = probeDrive(m_devicePaths[k]);
        std::lock_guard lock(m_mutex);
        std::optional<DiscState> &known = m_states[k];
        // A disc that was read and now is not, with nothing saying that it left, may only be
        // busy (a read of the play on the same drive): only a second look in a row counts.
        const bool doubtful = known && known->kind == DiscState::Kind::Ready
            && seen.kind == DiscState::Kind::NotReady && !m_doubted[k];
        m_doubted[k] = doubtful;
        if (doubtful || known == seen)
            continue;
        known = std::move(seen);
        changed = true;
    }
    if (changed) {
        m_changes.fetch_add(1, std::memory_order_release);
        m_onChange();
    }
}

void MediaWatcher::serveTrayMoves()
{
    for (;;) {
        std::pair<size_t, Door> move;
        {
            std::lock_guard lock(m_mutex);
            if (m_trayMoves.empty() || m_quit)
                return;
            move = m_trayMoves.front();
            m_trayMoves.pop_front();
        }
        const auto &[drive, door] = move;
        if (drive >= m_devicePaths.size())
            continue;
        m_beforeTrayMove();
        const std::string &path = m_devicePaths[drive];
        int openError = 0;
        const int status = driveStatus(path, &openError);
        if (status < 0)
            continue; // a drive that cannot be opened has no tray to move
        const bool isOpen = status == CDS_TRAY_OPEN;
        ensureLibcdioReady();
        // libcdio's eject closes an open tray, so each command goes only where it moves the tray.
        driver_return_code_t result = DRIVER_OP_SUCCESS;
        if (door == Door::Open && !isOpen) {
            result = cdio_eject_media_drive(path.c_str());
        } else if (door == Door::Closed && isOpen) {
            driver_id_t driver = DRIVER_DEVICE;
            result = cdio_close_tray(path.c_str(), &driver);
        }
        if (result != DRIVER_OP_SUCCESS)
            qWarning("quavelin: the tray of %s did not move (%s)", path.c_str(),
                     cdio_driver_errmsg(result));
        lookAtDrives();
    }
}

} // namespace quavelin::cdio
