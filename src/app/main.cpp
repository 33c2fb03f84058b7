// The program: builds the real machine behind the interfaces, creates the four windows in
// order, and runs the event loop.

#include "app/NullDevices.h"
#include "components/QvAbout.h"
#include "options/QvOpts.h"
#include "platform/Platform.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtMainThread.h"
#include "platform/qt/QtRegistry.h"
#include "platform/qt/QtTimers.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"
#include "views/FormWindows.h"
#include "views/MainWindow.h"

#include <QApplication>
#include <QGuiApplication>

using namespace quavelin;

namespace {

// The window places itself on the screen (snapping, stored position, hover from the cursor's
// screen position), which Wayland does not allow a client to do: ask for X11 there.
void preferX11OnWayland()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
            || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace

int main(int argc, char **argv)
{
    preferX11OnWayland();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quavelin"));
    QApplication::setOrganizationName(QStringLiteral("TOVEK"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quavelin 2.12"));

    QtMainThread mainThread;
    QtTimers timers;
    QtRegistry registry(QtRegistry::defaultPath());
    QtDialogs dialogs;
    QtDesktop desktop;
    QtClock clock;
    NoCdDevice cd;
    NoAuxAudio aux;
    NoWaveInput waveIn;

    Platform platform;
    platform.cd = &cd;
    platform.waveIn = &waveIn;
    platform.aux = &aux;
    platform.registry = &registry;
    platform.dialogs = &dialogs;
    platform.desktop = &desktop;
    platform.clock = &clock;
    platform.timers = &timers;
    platform.mainThread = &mainThread;

    TQvMainForm mainForm(platform);
    mainForm.FormCreate();
    TQvAboutForm aboutForm;
    TQvListForm listForm(mainForm);
    listForm.Width = mainForm.PlaylistWidth;
    listForm.Height = mainForm.PlaylistHeight;
    TQvOptionsForm optionsForm(mainForm);
    optionsForm.FormCreate();
    mainForm.AttachForms(&aboutForm, &listForm, &optionsForm);

    MainWindow mainWindow(mainForm);
    FormShell aboutWindow(aboutForm, aboutForm.Caption, QSize(300, 200));
    PlaylistWindow playlistWindow(listForm);
    FormShell optionsWindow(optionsForm, optionsForm.Caption, QSize(402, 310));
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &mainWindow,
                     [&mainForm](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             mainForm.Guarded([&mainForm] { mainForm.appActivate(); });
                     });
    desktop.setWindow(&mainWindow);
    dialogs.setParent(&mainWindow);

    mainWindow.show();
    return app.exec();
}
