#pragma once

#include <QSize>
#include <QString>
#include <optional>

namespace quavelin {

class Bitmap;

// Picture files. Main thread only.
class Images
{
public:
    virtual ~Images() = default;
    // A BMP file as a bitmap; empty when the file is missing or cannot be decoded.
    [[nodiscard]] virtual std::optional<Bitmap> loadBmp(const QString &path) = 0;
    // The size a BMP file's header gives, read without decoding the picture; empty when the
    // file is missing or its header is no BMP header.
    [[nodiscard]] virtual std::optional<QSize> bmpSize(const QString &path) = 0;
};

} // namespace quavelin
