// A skin picture through the Qt adapter: any bytes named .bmp load or are refused without
// harm; what loads is opaque, within the size limit, and of the size its header gives.

#include "fuzz/FuzzSupport.h"
#include "platform/qt/QtImages.h"
#include "ui/Bitmap.h"

#include <algorithm>

using namespace quavelin;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::writeScratch(QStringLiteral("main1.bmp"), fuzz::bytesOf(data, size));
    QtImages images;
    const std::optional<QSize> header = images.bmpSize(path);
    const std::optional<Bitmap> picture = images.loadBmp(path);
    if (!picture)
        return 0;
    check(picture->width() > 0 && picture->height() > 0, "a loaded picture has pixels");
    check(picture->width() <= QtImages::kMaxSide && picture->height() <= QtImages::kMaxSide,
          "a loaded picture is within the limit");
    check(header == QSize(picture->width(), picture->height()),
          "the header's size is the picture's");
    const uint32_t *pixels = picture->bits();
    check(std::all_of(pixels, pixels + qsizetype(picture->width()) * picture->height(),
                      [](uint32_t p) { return (p >> 24) == 0xFF; }),
          "every pixel is opaque");
    return 0;
}
