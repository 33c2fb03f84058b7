// What a start of the program asks for: the drive or disc image named on its command line.

#include "player/CommandLine.h"

#include "platform/CdAudioDevice.h"
#include "options/QvOpts.h"
#include "player/QvMain.h"

#include <QDir>
#include <QUrl>

namespace quavelin {

namespace {

// "cdda://sr0" names the device /dev/sr0, "cdda:///dev/sr0" the path itself.
QString cddaDevice(const QUrl &url)
{
    QString path = url.path();
    while (path.length() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (!url.host().isEmpty())
        return QStringLiteral("/dev/") + url.host()
            + (path == QLatin1String("/") ? QString() : path);
    return path;
}

} // namespace

QString discTargetOf(const QStringList &arguments, const QString &workingDir)
{
    for (const QString &argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        if (argument.startsWith(QLatin1String("cdda:"), Qt::CaseInsensitive)) {
            const QString device = cddaDevice(QUrl(argument));
            if (device.startsWith(QLatin1Char('/')) && device.length() > 1)
                return QDir::cleanPath(device);
            continue;
        }
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QUrl url(argument);
            const bool here = url.host().isEmpty() || url.host() == QLatin1String("localhost");
            if (url.isLocalFile() && here)
                return QDir::cleanPath(url.toLocalFile());
            continue;
        }
        return QDir::cleanPath(QDir(workingDir).absoluteFilePath(argument));
    }
    return {};
}

void TQvMainForm::PlayTarget(const QString &target)
{
    const QString drive = m_platform.cd->driveFor(target);
    if (drive.isEmpty())
        return;
    if (DeviceState == 1)
        OpenCdDevice();
    ChangeDrive(drive);
    // It becomes the chosen drive, as if picked in the options: the settings keep it, and a
    // player made anew (after its windows were closed while it played on) opens it again.
    if (QvOptionsForm) {
        ComboBox &drives = QvOptionsForm->cb5;
        if (!drives.Items.contains(drive))
            drives.Add(drive);
        drives.SetItemIndex(int(drives.Items.indexOf(drive)));
    }
    // A drive that is still reading its disc plays once the poll has read it.
    PlayOnRead = true;
    DisplayTimerTimer();
}

} // namespace quavelin
