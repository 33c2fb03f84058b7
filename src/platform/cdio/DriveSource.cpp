#include "platform/cdio/CdioSupport.h"
#include "platform/cdio/DiscToc.h"
#include "platform/cdio/SectorSource.h"

#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>
#include <cstdio>
#include <cstring>

namespace quavelin::cdio {

namespace {

constexpr int kQuietSpeed = 4; // times the playing speed: fast enough, and quiet
constexpr int kParanoiaRetries = 5; // per sector, before paranoia itself skips it

// Paranoia reports through a plain function without a context; each reader thread has its own.
thread_local bool t_sectorSkipped = false;

void onParanoiaEvent(long, paranoia_cb_mode_t mode)
{
    if (mode == PARANOIA_CB_SKIP)
        t_sectorSkipped = true;
}

class DriveSource : public SectorSource
{
public:
    DriveSource(cdrom_drive_t *drive, cdrom_paranoia_t *paranoia)
        : m_drive(drive)
        , m_paranoia(paranoia)
    { }
    ~DriveSource() override
    {
        cdio_paranoia_free(m_paranoia);
        cdio_cddap_close(m_drive);
    }
    DriveSource(const DriveSource &) = delete;
    DriveSource &operator=(const DriveSource &) = delete;

    int read(int32_t frame, int count, int16_t *out) override
    {
        if (frame != m_next)
            cdio_paranoia_seek(m_paranoia, frame - kLeadInFrames, SEEK_SET);
        m_next = frame;
        for (int k = 0; k < count; ++k) {
            t_sectorSkipped = false;
            const int16_t *samples =
                cdio_paranoia_read_limited(m_paranoia, onParanoiaEvent, kParanoiaRetries);
            if (!samples || t_sectorSkipped) {
                // Paranoia has moved on past the bad sector; come back to it next time.
                m_next = -1;
                return k;
            }
            std::memcpy(out + ptrdiff_t(k) * kSamplesPerSector, samples,
                        kSamplesPerSector * sizeof(int16_t));
            ++m_next;
        }
        return count;
    }

private:
    cdrom_drive_t *m_drive;
    cdrom_paranoia_t *m_paranoia;
    int32_t m_next = -1; // the frame paranoia reads next
};

} // namespace

std::unique_ptr<SectorSource> openDriveSource(const std::string &devicePath)
{
    ensureLibcdioReady();
    const std::unique_lock lock = lockForOpening();
    cdrom_drive_t *drive = cdio_cddap_identify(devicePath.c_str(), CDDA_MESSAGE_FORGETIT, nullptr);
    if (!drive)
        return nullptr;
    if (cdio_cddap_open(drive) != 0) {
        cdio_cddap_close(drive);
        return nullptr;
    }
    // Not every drive takes a speed; it then reads at its own.
    cdio_cddap_speed_set(drive, kQuietSpeed);
    cdrom_paranoia_t *paranoia = cdio_paranoia_init(drive);
    if (!paranoia) {
        cdio_cddap_close(drive);
        return nullptr;
    }
    cdio_paranoia_modeset(paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    return std::make_unique<DriveSource>(drive, paranoia);
}

} // namespace quavelin::cdio
