// Choosing the drive, opening the device on it, the volume device, and disc changes.

#include "components/QvThdtimer.h"
#include "options/QvOpts.h"
#include "platform/AuxAudio.h"
#include "platform/CdAudioDevice.h"
#include "platform/MainThread.h"
#include "player/QvMain.h"

namespace quavelin {

void TQvMainForm::OpenCdDevice()
{
    CdAudioDevice &cd = *m_platform.cd;
    DeviceState = 3;
    ComboBox &drives = QvOptionsForm->cb5;
    drives.Clear();
    for (const QString &drive : cd.drives())
        drives.Add(drive);

    QString drive;
    if (drives.Count() > 0) {
        drives.SetItemIndex(0);
        const int wanted = drives.Items.indexOf(DriveName);
        if (wanted >= 0)
            drives.SetItemIndex(wanted);
        drive = drives.Text();
    }
    QvOptionsForm->ShowDisplaySettings();
    DeviceState = 2;

    if (const int id = cd.open(drive); id > 0) {
        CdDeviceId = id;
        DisplayTimer->SetEnabled(true);
        RefreshPlayState();
        cd.setTimeFormatMilliseconds(CdDeviceId);
    } else {
        DeviceState = 3;
    }

    ComboBox &devices = QvOptionsForm->cb4;
    const int auxCount = m_platform.aux->count();
    for (int k = 1; k <= auxCount; ++k)
        devices.Add(QStringLiteral("ID %1").arg(k));
    // A stored number that names no device (or is no number) asks for the automatic choice.
    bool isNumber = false;
    const int stored = VolumeDeviceId.toInt(&isNumber);
    if (!isNumber || stored >= devices.Count())
        VolumeDeviceId = QStringLiteral("00");
    QvOptionsForm->tb1.SetMax(devices.Count() - 1);
    QvOptionsForm->se1.SetMax(devices.Count() - 1);
    if (VolumeDeviceId == QLatin1String("00")) {
        FindVolumeDevice();
        // The bars were read at the first activation, before there was a device to read.
        if (VolumeDeviceId != QLatin1String("00"))
            ShowVolumeBars();
    }
}

void TQvMainForm::FindVolumeDevice()
{
    AuxAudio &aux = *m_platform.aux;
    const int count = aux.count();
    for (int k = 1; k <= count; ++k) {
        const auto caps = aux.caps(k);
        if (caps && caps->technology == AuxTechnology::CdAudio)
            VolumeDeviceId = QStringLiteral("0%1").arg(k);
    }
}

void TQvMainForm::ChangeDrive(const QString &drive)
{
    CdAudioDevice &cd = *m_platform.cd;
    DisplayTimer->SetEnabled(false);
    cd.close(CdDeviceId, CloseWait::Yes);
    if (const int id = cd.open(drive); id > 0) {
        CdDeviceId = id;
        cd.setTimeFormatMilliseconds(CdDeviceId);
    }
    RefreshPlayState();
    DiscUnread = PlayState != 0;
    DeviceState = 2;
    DisplayTimer->SetEnabled(true);
}

void TQvMainForm::DeviceChange()
{
    // A poll or a notification that is already queued runs first.
    m_platform.mainThread->processPendingEvents();
    RefreshPlayState();
}

} // namespace quavelin
