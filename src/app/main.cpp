// The program: builds the real machine behind the interfaces, creates the four windows in
// order, and runs the event loop.

#include "app/Signals.h"
#include "components/QvAbout.h"
#include "options/QvOpts.h"
#include "platform/Platform.h"
#include "platform/cdio/CdioDevice.h"
#include "platform/dbus/DBusMediaControls.h"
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
#include "platform/qt/SingleInstance.h"
#include "player/CommandLine.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"
#include "views/AboutWindow.h"
#include "views/FormWindows.h"
#include "views/MainWindow.h"
#include "views/OptionsWindow.h"
#include "views/PlaylistWindow.h"
#include "views/ProgramIcon.h"

#include <QApplication>
#include <array>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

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

// This start's request to the player: its arguments as given (the application object, which
// takes out its own, does not exist yet) and its folder.
SingleInstance::Request requestOf(int argc, char **argv)
{
    SingleInstance::Request request;
    for (int k = 1; k < argc; ++k)
        request.arguments.append(QString::fromLocal8Bit(argv[k]));
    request.workingDir = QDir::currentPath();
    return request;
}

// "Continue to play CD ?" answered Yes: the sound is the program's own, so the process stays
// without windows until the play ends or the disc leaves. A new start in the meantime brings
// the player back: true, with what that start asked to play in `target`.
bool keepPlayingWithoutWindows(QApplication &app, CdioDevice &cd, SingleInstance &instance,
                               MediaControls &media, QString &target)
{
    if (!cd.isPlaying())
        return false;
    bool wanted = false;
    cd.OnNotify = nullptr;
    cd.OnDeviceChange = nullptr;
    cd.OnPlayEnded = [&app, &cd] {
        if (!cd.isPlaying())
            app.quit();
    };
    const QMetaObject::Connection revive = QObject::connect(
        &instance, &SingleInstance::requested, &app, [&](const SingleInstance::Request &request) {
            wanted = true;
            target = discTargetOf(request.arguments, request.workingDir);
            app.quit();
        });
    // The desktop's media controls can bring the player back too, or end the play.
    media.OnRaise = [&] {
        wanted = true;
        target.clear();
        app.quit();
    };
    media.OnQuit = [&app] { app.quit(); };
    {
        // Without windows the settings are already written: a signal only ends the play.
        const TerminationSignals termination([&app] { app.quit(); });
        app.exec();
    }
    QObject::disconnect(revive);
    media.OnRaise = media.OnQuit = nullptr;
    cd.OnPlayEnded = nullptr;
    return wanted;
}

// The windows come to the front, as they are, and the player plays what the start named.
void answerStart(TQvMainForm &form, QWidget &window, const QString &target)
{
    if (window.isMinimized())
        window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
    if (!target.isEmpty())
        form.Guarded([&] { form.PlayTarget(target); });
}

// Settings that could not be written fail the exit, after the user has been told.
int exitCode(int loopResult, const TQvMainForm &form)
{
    if (form.SettingsError.isEmpty())
        return loopResult;
    std::fprintf(stderr, "quavelin: %s\n", qUtf8Printable(form.SettingsError));
    return 1;
}

// The four windows over the platform, until the main window closes; a start that names a
// drive or an image plays it.
int runPlayer(QApplication &app, Platform &platform, QtDesktop &desktop, QtDialogs &dialogs,
              SingleInstance &instance, QString target)
{
    // A start that comes while the windows are being made (the first start's greeting waits
    // for the user) is kept for them: what it names is played, the newest request winning.
    QObject earlyStarts;
    QObject::connect(&instance, &SingleInstance::requested, &earlyStarts,
                     [&target](const SingleInstance::Request &request) {
                         if (const QString named =
                                 discTargetOf(request.arguments, request.workingDir);
                             !named.isEmpty())
                             target = named;
                     });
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
    QObject::disconnect(&instance, nullptr, &earlyStarts, nullptr);
    QObject::connect(&instance, &SingleInstance::requested, &mainWindow,
                     [&](const SingleInstance::Request &request) {
                         answerStart(mainForm, mainWindow,
                                     discTargetOf(request.arguments, request.workingDir));
                     });
    MediaControls &media = *platform.media;
    media.OnRaise = [&] { answerStart(mainForm, mainWindow, QString()); };
    media.OnQuit = [&] { mainForm.Guarded([&] { mainForm.Exit1Click(); }); };
    // The player's window is the program: its close ends the event loop, whatever other window
    // is still open. Not quit(), which first asks every window to close, and the other windows
    // only hide when asked.
    QObject::connect(&mainWindow, &MainWindow::closed, &app, [] { QCoreApplication::exit(0); });
    desktop.setWindow(&mainWindow);
    dialogs.setParent(&mainWindow);

    mainWindow.show();
    // The poll starts with the first activation; ask for it rather than wait for a click.
    mainWindow.activateWindow();
    if (!target.isEmpty())
        mainForm.Guarded([&] { mainForm.PlayTarget(target); });
    int result = 0;
    {
        // A logout or a service stop ends the program as a close would, without the question.
        const TerminationSignals termination([&mainForm] {
            mainForm.Guarded([&mainForm] { mainForm.CloseWithoutQuestion(); });
            QCoreApplication::exit(0);
        });
        result = app.exec();
    }
    // Leaving the player leaves its other windows too, also when the disc plays on.
    for (QWidget *other : std::array<QWidget *, 3> {&aboutWindow, &playlistWindow, &optionsWindow})
        other->hide();
    media.OnRaise = media.OnQuit = nullptr;
    desktop.setWindow(nullptr);
    dialogs.setParent(nullptr);
    return exitCode(result, mainForm);
}

} // namespace

int main(int argc, char **argv)
{
    // A second start hands its command line to the running player and leaves, before it
    // connects to the display.
    SingleInstance instance;
    const SingleInstance::Request startRequest = requestOf(argc, argv);
    if (instance.claim(startRequest) == SingleInstance::Role::HandedOver)
        return 0;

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
    instance.listen();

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
    PulseAux aux(output, &mainThread);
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
    // Media keys and the desktop's player controls; without a session bus, none.
    DBusMediaControls media;
    platform.media = &media;

    QString target = discTargetOf(startRequest.arguments, startRequest.workingDir);
    int result = 0;
    do {
        result = runPlayer(app, platform, desktop, dialogs, instance, target);
    } while (keepPlayingWithoutWindows(app, cd, instance, media, target));
    return result;
}
