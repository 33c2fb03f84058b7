// The program: builds the real machine behind the interfaces, creates the four windows in
// order, and runs the event loop.

#include "components/QvAbout.h"
#include "options/QvOpts.h"
#include "platform/Platform.h"
#include "platform/cdio/CdioDevice.h"
#include "platform/pulse/PulseAux.h"
#include "platform/pulse/PulseOutput.h"
#include "platform/pulse/PulseWaveInput.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtImages.h"
#include "platform/qt/QtMainThread.h"
#include "platform/qt/QtRegistry.h"
#include "platform/qt/QtTimers.h"
#include "platform/qt/QtTray.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"
#include "views/AboutWindow.h"
#include "views/FormWindows.h"
#include "views/MainWindow.h"
#include "views/OptionsWindow.h"
#include "views/PlaylistWindow.h"
#include "views/ProgramIcon.h"

#include <QApplication>
#include <QGuiApplication>
#include <array>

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

// "Continue to play CD ?" answered Yes: the sound is the program's own, so the process stays
// without windows until the play ends or the disc leaves.
void keepPlayingWithoutWindows(QApplication &app, CdioDevice &cd)
{
    if (!cd.isPlaying())
        return;
    cd.OnNotify = nullptr;
    cd.OnDeviceChange = nullptr;
    cd.OnPlayEnded = [&app, &cd] {
        if (!cd.isPlaying())
            app.quit();
    };
    app.exec();
    cd.OnPlayEnded = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    preferX11OnWayland();
    // The skin is pixel art: whole scale factors only, rounded down, so that every picture pixel
    // becomes a square of screen pixels.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Floor);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quavelin"));
    QApplication::setOrganizationName(QStringLiteral("TOVEK"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quavelin 2.12"));
    QApplication::setWindowIcon(programIcon());

    QtMainThread mainThread;
    QtTimers timers;
    QtRegistry registry(QtRegistry::defaultPath());
    QtDialogs dialogs;
    QtDesktop desktop;
    QtClock clock;
    QtFonts fonts;
    QtImages images;
    QtTray tray;
    // The output outlives the CD device, whose engine writes into it until it is destroyed.
    PulseOutput output;
    PulseAux aux(output);
    PulseWaveInput waveIn(output, timers, mainThread);
    CdioDevice cd(mainThread, output, desktop.dataFolders());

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
    platform.fonts = &fonts;
    platform.images = &images;
    platform.tray = &tray;

    TQvMainForm mainForm(platform);
    mainForm.FormCreate();
    TQvAboutForm aboutForm;
    aboutForm.FormCreate();
    TQvListForm listForm(mainForm);
    listForm.Width = mainForm.PlaylistWidth;
    listForm.Height = mainForm.PlaylistHeight;
    TQvOptionsForm optionsForm(mainForm);
    optionsForm.FormCreate();
    mainForm.AttachForms(&aboutForm, &listForm, &optionsForm);

    MainWindow mainWindow(mainForm);
    AboutWindow aboutWindow(aboutForm);
    PlaylistWindow playlistWindow(listForm, mainForm);
    OptionsWindow optionsWindow(optionsForm);
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &mainWindow,
                     [&mainForm](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             mainForm.Guarded([&mainForm] { mainForm.appActivate(); });
                     });
    // The player's window is the program: its close ends the event loop, whatever other window
    // is still open. Not quit(), which first asks every window to close, and the other windows
    // only hide when asked.
    QObject::connect(&mainWindow, &MainWindow::closed, &app, [] { QCoreApplication::exit(0); });
    desktop.setWindow(&mainWindow);
    dialogs.setParent(&mainWindow);

    mainWindow.show();
    // The poll starts with the first activation; ask for it rather than wait for a click.
    mainWindow.activateWindow();
    const int result = app.exec();
    // Leaving the player leaves its other windows too, also when the disc plays on.
    for (QWidget *other : std::array<QWidget *, 3> {&aboutWindow, &playlistWindow, &optionsWindow})
        other->hide();
    keepPlayingWithoutWindows(app, cd);
    return result;
}
