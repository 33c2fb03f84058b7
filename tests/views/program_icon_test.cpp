#include "display/programiconart.h"
#include "views/ProgramIcon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quavelin {
namespace {

QString iconPath(const QString &folder, int size)
{
    return QStringLiteral("%1/hicolor/%2x%2/apps/quavelin.png").arg(folder).arg(size);
}

// The build draws every size next to the program; each is a picture of its own size whose
// corners are clear and whose pixels are either opaque or clear, never half, so the icon stays
// crisp on any panel.
TEST(ProgramIcon, BuildDrawsEverySizeCrispOnAClearGround)
{
    for (const int size : kProgramIconSizes) {
        SCOPED_TRACE(size);
        const QImage image(iconPath(QStringLiteral(QUAVELIN_ICON_DIR), size));
        ASSERT_EQ(image.size(), QSize(size, size));
        ASSERT_TRUE(image.hasAlphaChannel());
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
        int halfClear = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                halfClear += qAlpha(image.pixel(x, y)) % 255 != 0;
        EXPECT_EQ(halfClear, 0);
        // The file holds what the drawing gives.
        const Bitmap drawn = drawProgramIcon(size);
        EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32).pixel(size / 2, size * 3 / 4),
                  drawn.pixel(size / 2, size * 3 / 4));
    }
}

// The icon comes from the first folder that holds it; folders without it are passed over, and
// with no folder holding it the icon is null rather than an empty picture.
TEST(ProgramIcon, TakesTheFirstFolderThatHoldsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty"));
    const QString partial = dir.filePath(QStringLiteral("partial"));
    const QString later = dir.filePath(QStringLiteral("later"));
    const auto put = [](const QString &folder, int size) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(iconPath(folder, size)).path()));
        ASSERT_TRUE(
            QFile::copy(iconPath(QStringLiteral(QUAVELIN_ICON_DIR), size), iconPath(folder, size)));
    };
    ASSERT_TRUE(QDir().mkpath(empty));
    put(partial, 16);
    put(partial, 48);
    put(later, 256);

    const QIcon icon = programIconFrom({empty, partial, later});
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize> {QSize(16, 16), QSize(48, 48)}));

    EXPECT_TRUE(programIconFrom({empty}).isNull());
    EXPECT_TRUE(programIconFrom({}).isNull());
}

} // namespace
} // namespace quavelin
