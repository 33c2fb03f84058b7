#pragma once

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
};

} // namespace quavelin
