// Writes the program's icon as PNG files in the layout of an icon theme:
//
//   make_program_icon <folder>
//
// gives <folder>/hicolor/<n>x<n>/apps/quavelin.png for every size the theme asks for. The
// output is the same on every run.

#include "display/programiconart.h"

#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <cstdio>

using namespace quavelin;

namespace {

QImage toImage(const Bitmap &picture)
{
    // The bitmap's 0xAARRGGBB words are the image's straight-alpha ARGB32 pixels.
    return QImage(reinterpret_cast<const uchar *>(picture.bits()), picture.width(),
                  picture.height(), picture.stride(), QImage::Format_ARGB32)
        .copy();
}

bool writeIcon(const QString &folder, int size)
{
    const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(folder).arg(size);
    const QString path = dir + QStringLiteral("/quavelin.png");
    QSaveFile file(path);
    if (!QDir().mkpath(dir) || !file.open(QIODevice::WriteOnly)
        || !toImage(drawProgramIcon(size)).save(&file, "PNG") || !file.commit()) {
        std::fprintf(stderr, "make_program_icon: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_program_icon <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const int size : kProgramIconSizes) {
        if (!writeIcon(folder, size))
            return 1;
    }
    return 0;
}
