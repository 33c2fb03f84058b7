#pragma once

#include "platform/Images.h"
#include "ui/Bitmap.h"

#include <QByteArray>
#include <QStringList>
#include <map>
#include <optional>

namespace quavelin::sim {

// Picture files for tests. A picture set for a path is what that path loads, whether or not the
// file exists; any other path is read from the disk as an uncompressed 24-bit BMP, the kind
// encodeBmp24 writes. Every request is recorded.
class FakeImages : public Images
{
public:
    std::optional<Bitmap> loadBmp(const QString &path) override;
    // The size of what loadBmp gives, or the one set in `sizes` for the path.
    std::optional<QSize> bmpSize(const QString &path) override;

    std::map<QString, Bitmap> pictures;
    std::map<QString, QSize> sizes; // headers that claim a size, for pictures too large to make
    QStringList requests; // every path asked for, in order

    // A bottom-up 24-bit BMP of the picture.
    [[nodiscard]] static QByteArray encodeBmp24(const Bitmap &picture);
    // Reads what encodeBmp24 writes, and also top-down rows; nothing for any other file.
    [[nodiscard]] static std::optional<Bitmap> decodeBmp24(const QByteArray &bytes);
};

} // namespace quavelin::sim
