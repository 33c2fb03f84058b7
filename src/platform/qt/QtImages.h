#pragma once

#include "platform/Images.h"

namespace quavelin {

// BMP files through Qt's own reader. A file that is missing, is no BMP, cannot be decoded or
// is unreasonably large gives nothing; the reader is never trusted with more than the file
// says, and no file can crash the program. Colour channels are taken as stored: an alpha
// channel, which skins do not use, is dropped and every pixel is opaque.
class QtImages : public Images
{
public:
    // Pictures wider or higher than this are refused before they are decoded: a skin picture
    // is a few hundred pixels on a side.
    static constexpr int kMaxSide = 8192;

    std::optional<Bitmap> loadBmp(const QString &path) override;
    std::optional<QSize> bmpSize(const QString &path) override;
};

} // namespace quavelin
