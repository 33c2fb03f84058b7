#include "views/ProgramIcon.h"

#include "display/programiconart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quavelin {

namespace {

const QString kIconName = QStringLiteral("quavelin");

} // namespace

QStringList programIconFolders()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    QStringList folders {exeDir + QStringLiteral("/icons"),
                         QDir::cleanPath(exeDir + QStringLiteral("/../share/icons"))};
    for (const QString &data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/icons");
    folders.removeDuplicates();
    return folders;
}

QIcon programIconFrom(const QStringList &folders)
{
    for (const QString &folder : folders) {
        QIcon icon;
        for (const int size : kProgramIconSizes) {
            const QString path =
                QStringLiteral("%1/hicolor/%2x%2/apps/%3.png").arg(folder).arg(size).arg(kIconName);
            if (QFileInfo::exists(path))
                icon.addFile(path, QSize(size, size));
        }
        if (!icon.isNull())
            return icon;
    }
    return {};
}

QIcon programIcon()
{
    if (QIcon::hasThemeIcon(kIconName))
        return QIcon::fromTheme(kIconName);
    return programIconFrom(programIconFolders());
}

} // namespace quavelin
