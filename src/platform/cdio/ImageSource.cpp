#include "platform/cdio/CdioSupport.h"
#include "platform/cdio/DiscToc.h"
#include "platform/cdio/SectorSource.h"

#include <bit>
#include <cdio/cdio.h>
#include <cstring>

namespace quavelin::cdio {

namespace {

class ImageSource : public SectorSource
{
public:
    explicit ImageSource(CdIo_t *cdio)
        : m_cdio(cdio)
    { }
    ~ImageSource() override { cdio_destroy(m_cdio); }
    ImageSource(const ImageSource &) = delete;
    ImageSource &operator=(const ImageSource &) = delete;

    int read(int32_t frame, int count, int16_t *out) override
    {
        const size_t bytes = size_t(count) * CDIO_CD_FRAMESIZE_RAW;
        // A short read of the last sector of a bin counts as a success and leaves the rest of
        // the buffer as it was: let that rest be silence.
        std::memset(out, 0, bytes);
        int good = count;
        if (!readSectors(frame, count, out)) {
            // Find the first sector that fails, one at a time.
            good = 0;
            while (good < count
                   && readSectors(frame + good, 1, out + ptrdiff_t(good) * kSamplesPerSector))
                ++good;
        }
        toHostOrder(out, size_t(good) * kSamplesPerSector);
        return good;
    }

private:
    bool readSectors(int32_t frame, int count, int16_t *out)
    {
        // Anything but success is a failure: a read past the end of an image returns +1.
        return cdio_read_audio_sectors(m_cdio, out, frame - kLeadInFrames, uint32_t(count))
            == DRIVER_OP_SUCCESS;
    }

    // Images hold little-endian samples.
    static void toHostOrder(int16_t *samples, size_t count)
    {
        if constexpr (std::endian::native == std::endian::big) {
            for (size_t k = 0; k < count; ++k) {
                const auto v = uint16_t(samples[k]);
                samples[k] = int16_t(uint16_t(v << 8 | v >> 8));
            }
        }
    }

    CdIo_t *m_cdio;
};

} // namespace

std::unique_ptr<SectorSource> openImageSource(const std::string &imagePath)
{
    CdIo_t *cdio = openImage(imagePath);
    if (!cdio)
        return nullptr;
    return std::make_unique<ImageSource>(cdio);
}

} // namespace quavelin::cdio
