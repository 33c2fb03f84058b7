// The player's state, its start-up and its exit.

#include "components/QvThdtimer.h"
#include "components/TrayIcon.h"
#include "options/QvOpts.h"
#include "platform/AuxAudio.h"
#include "platform/CdAudioDevice.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/MainThread.h"
#include "platform/Timers.h"
#include "platform/WaveInput.h"
#include "player/QvMain.h"
#include "ui/Convert.h"

#include <exception>

namespace quavelin {

namespace {
// Sets up the player form, keeps its play state and track table in step with the CD device, and
// takes everything down at close. The constructor builds the menu, timers and callbacks;
// FormCreate then writes defaults through those objects, reads the settings over them and hands
// the results to the timers. The device is opened later, by the poll. Handlers bound through guard
// or Guarded report exceptions in a dialog. Both ways of closing end in ReleaseAtClose, which sets
// Closed.
const QString kAppTitle = QStringLiteral("Quavelin 2.12");
}

TQvMainForm::TQvMainForm(const Platform &platform)
    : m_platform(platform)
{
    BuildMainMenu();
    CreateTrayIcon();
    BuildHitAreas();
    LoadBuiltinSkin();
    CreateTimers();
    BindDeviceEvents();
    BindMediaControls();
}

TQvMainForm::~TQvMainForm()
{
    // Timers first: their ticks call into this form. A form closed by FormClose has none left.
    EndThreadedTimers();
    if (m_platform.cd) {
        m_platform.cd->OnNotify = nullptr;
        m_platform.cd->OnDeviceChange = nullptr;
    }
    if (m_platform.waveIn)
        m_platform.waveIn->OnData = nullptr;
    if (m_platform.aux)
        m_platform.aux->OnChange = nullptr;
    if (m_platform.desktop)
        m_platform.desktop->OnPointerMoved = nullptr;
    UnbindMediaControls();
}

void TQvMainForm::EndThreadedTimers()
{
    // A tick that a worker handed over just before it was told to end still runs, and its
    // handler may reach its own timer or another one through these pointers: every worker has
    // ended before any timer goes.
    std::unique_ptr<TQvThreadedTimer> *const timers[] = {&DisplayTimer, &SeekTimer, &AMSTimer,
                                                         &LoopTimer};
    for (auto *timer : timers) {
        // Timers already released are null, so a second call, as from the destructor after a
        // close, does nothing.
        if (!*timer)
            continue;
        (*timer)->SetEnabled(false);
        TTimerThread &worker = *(*timer)->TimerThread;
        // Terminate only asks. The wake signal and Resume let a waiting or suspended worker run on
        // and notice the request, so they must come before WaitFor blocks on its end.
        worker.Terminate();
        worker.SignalWakeEvent();
        worker.Resume();
        worker.WaitFor();
    }
    for (auto *timer : timers)
        timer->reset();
}

// The options form must be attached before the device is opened, because OpenCdDevice fills its
// combo boxes without a null test.
void TQvMainForm::AttachForms(TQvAboutForm *about, TQvListForm *list, TQvOptionsForm *options)
{
    QvAboutForm = about;
    QvListForm = list;
    QvOptionsForm = options;
}

void TQvMainForm::CreateTimers()
{
    auto threaded = [this](const char *name, int interval, std::function<void()> handler,
                           PollWake wake = PollWake::Yes) {
        auto timer = std::make_unique<TQvThreadedTimer>(*m_platform.mainThread, name);
        timer->SetInterval(interval);
        timer->OnTimer = [handler = guard(std::move(handler), wake)](TQvThreadedTimer *) {
            handler();
        };
        return timer;
    };
    DisplayTimer = threaded(
        "disp", 200, [this] { DisplayTimerTimer(); }, PollWake::No);
    AMSTimer = threaded("ams", 1000, [this] { AMStimerTimer(); });
    SeekTimer = threaded("seek", 200, [this] { SeekTimerTimer(); });
    LoopTimer = threaded("loop", 1000, [this] { LoopTimerTimer(); });

    auto platformTimer = [this](int interval) {
        auto timer = m_platform.timers->createTimer();
        timer->SetInterval(interval);
        return timer;
    };
    auto queued = [this, &platformTimer](int interval, std::function<void()> handler) {
        auto timer = platformTimer(interval);
        timer->OnTimer = guard(std::move(handler));
        return timer;
    };
    // The info bar's tick rests while its text stands still.
    ScrollTimer = std::make_unique<RestingTimer>(platformTimer(35));
    ScrollTimer->OnTimer = guard([this] { ScrollTimerTimer(); }, PollWake::No);
    VolumeTimer = queued(100, [this] { VolumeTimerTimer(); });
    Timer1 = std::make_unique<RestingTimer>(platformTimer(150));
    // The title bar's hover changes nothing a poll shows; a skin it loads wakes the poll.
    Timer1->OnTimer = guard([this] { Timer1Timer(); }, PollWake::No);
    if (m_platform.desktop)
        m_platform.desktop->OnPointerMoved = [this] { WakeTimer1(); };
}

void TQvMainForm::BindDeviceEvents()
{
    m_platform.cd->OnNotify = guard([this] { MciNotify(); });
    m_platform.cd->OnDeviceChange = guard([this] { DeviceChange(); });
    // The sound server can change a volume behind the player's back; what shows it or
    // publishes it is the poll's, so a resting poll looks again.
    if (m_platform.aux)
        m_platform.aux->OnChange = [this] { WakePoll(); };
    if (m_platform.waveIn)
        m_platform.waveIn->OnData = [this](std::span<const uint8_t> recorded) {
            Guarded([&] { OnWaveData(recorded); }, PollWake::No);
        };
}

void TQvMainForm::Guarded(const std::function<void()> &handler, PollWake wake)
{
    // Before, so that a handler that turns the poll off on purpose is not undone by one that
    // runs inside it; after, for a tick that ran inside the handler and rested before the
    // handler changed what it shows.
    if (wake == PollWake::Yes)
        WakePoll();
    try {
        handler();
    } catch (const std::exception &error) {
        m_platform.dialogs->showError(QString::fromStdString(error.what()));
    }
    if (wake == PollWake::Yes)
        WakePoll();
}

std::function<void()> TQvMainForm::guard(std::function<void()> handler, PollWake wake)
{
    return [this, handler = std::move(handler), wake] { Guarded(handler, wake); };
}

void TQvMainForm::SetPlayState(uint8_t state)
{
    if (state != PlayState)
        WakePoll();
    PlayState = state;
    if (state == 1)
        WakeWaveInput();
    DrawStateIndicator();
}

void TQvMainForm::RefreshPlayState()
{
    // The device is asked rather than the state assumed, so a play command that did not take
    // effect is not shown as playing.
    const auto mode = static_cast<CdMode>(m_platform.cd->status(CdDeviceId, CdStatusItem::Mode));
    switch (mode) {
    case CdMode::Playing:
        SetPlayState(1);
        break;
    case CdMode::Stopped:
        SetPlayState(2);
        break;
    default:
        SetPlayState(0);
        break;
    }
}

void TQvMainForm::SetLoopPlay(bool flag)
{
    LoopPlay = flag;
    DrawRepeatIndicator();
}

// Column 0 holds starts and column 1 lengths, with track k in row k - 1. One extra row ends the
// table with the disc length in column 0: 12 tracks give 13 rows, the total in row 12. DiscLength
// finds it as the last row, so nothing may follow it.
void TQvMainForm::FillTrackTable()
{
    CdAudioDevice &cd = *m_platform.cd;
    const int count = static_cast<int>(cd.status(CdDeviceId, CdStatusItem::NumberOfTracks));
    sg1.SetRowCount(count + 1);
    for (int k = 1; k <= count; ++k) {
        sg1.SetIntCell(0, k - 1,
                       static_cast<int>(cd.trackStatus(CdDeviceId, CdStatusItem::Position, k)));
        sg1.SetIntCell(1, k - 1,
                       static_cast<int>(cd.trackStatus(CdDeviceId, CdStatusItem::Length, k)));
    }
    sg1.SetIntCell(0, count, static_cast<int>(cd.status(CdDeviceId, CdStatusItem::Length)));
    sg1.SetCell(1, count, QString());
}

// Tracks count from 1; track 1 is read from row 0.
int TQvMainForm::TrackStart(int track) const
{
    return sg1.IntCell(0, track - 1);
}

int TQvMainForm::TrackLength(int track) const
{
    return sg1.IntCell(1, track - 1);
}

int TQvMainForm::DiscLength() const
{
    return sg1.IntCell(0, sg1.RowCount() - 1);
}

int TQvMainForm::DiscEnd() const
{
    // Positions count from the start of the disc, and track 1 may begin after 0. A length of
    // 3000000 ms with track 1 at 2000 ends at 3002000.
    return DiscLength() + TrackStart(1);
}

void TQvMainForm::PlayRange()
{
    // Cleared first, since this is a real start and no longer one that a gap has put off.
    // Notify::Yes asks for the event that reaches MciNotify.
    GapSupersededPlay = false;
    m_platform.cd->play(CdDeviceId, PlayParams.dwFrom, PlayParams.dwTo, Notify::Yes);
    RefreshPlayState();
}

void TQvMainForm::FormCreate()
{
    // 1-2: wording and input state; the device opens on the first poll.
    TrackBarPos = 0;
    DisplayLeft = 87;
    MouseHeld = false;
    MenuButtonDown = MinimizeButtonDown = CloseButtonDown = false;
    InfoMode = 0;
    DiscUnread = true;
    LoopActive = false;
    // State 1 means that no opening has been tried; PlayTarget tests for it and opens the device
    // itself if it comes before the poll.
    DeviceState = 1;

    // 4-5: transport state and empty presets.
    ProgramIndex = 1;
    SetTrackBarPos(0);
    HoldAction = 1;
    HoldStep = 1;
    ProgramActive = false;
    CurrentTrack = 1;
    SeekDirection = 0;
    InfoSettledWidth = 11;
    for (int row = 0; row < prest.RowCount(); ++row) {
        prest.SetCell(0, row, QStringLiteral("0"));
        prest.SetCell(1, row, QStringLiteral("0"));
    }

    // 6: defaults of the settings.
    AMS2->Checked = false;
    AmsResolution = 4;
    SetLoopPlay(true);
    VolumeDeviceId = QStringLiteral("01");
    DisplayResolution = 222;
    InfobarOn = true;
    InfobarResolution = 35;
    showtrackinfos1->Checked = true;
    Logarithmic1 = Logarithmic2 = false;
    MiniPlayer1->Checked = false;
    LevelMode1 = LevelMode2 = MainMode = 0;
    ProgramOrder.clear();
    PeakSpeed1 = PeakSpeed2 = 10;
    PlaylistHeight = 352;
    PlaylistWidth = 558;
    Repeat1->Checked = true;
    SeekingResolution = 200;
    SelectSkin(m_platform.desktop->currentFolder());
    TrackFormat = 2;
    Left = kDefaultLeft;

    // 7-13.
    FirstActivation = true;
    // Must follow all the defaults above, or they would overwrite what was read.
    ReadSettings();
    LoadSkin();
    if (!InfobarOn) {
        // The label stops sizing itself to the text and fills the strip.
        InfoLeft = 0;
        InfoWidth = 140;
        ScrollTimer->SetEnabled(false);
    }
    // Has to run before the three resolutions below become timer intervals.
    CheckSettingRanges();
    KeepWindowOnAScreen();
    DisplayTimer->SetInterval(DisplayResolution);
    SeekTimer->SetInterval(SeekingResolution);
    ScrollTimer->SetInterval(InfobarResolution);
    if (TrackFormat == 2 || TrackFormat == 4)
        SetMinus(true);
    ShowHint = showtrackinfos1->Checked;
    Timer1->SetEnabled(true);
}

void TQvMainForm::FormActivate()
{
    // The first activation completes the start-up; later ones only make sure that the display poll
    // runs.
    if (FirstActivation) {
        FirstActivation = false;
        UpdateWaveInput();
        ShowVolumeBars();
        if (QvOptionsForm)
            QvOptionsForm->EnableDisable();
        ScrollTimer->SetEnabled(InfobarOn);
        SelectLanguage(LanguageFile);
    }
    DisplayTimer->SetEnabled(true);
}

void TQvMainForm::appActivate()
{
    ShowVolumeBars();
}

bool TQvMainForm::FormClose()
{
    // Settings are written on every attempt to close, also one that is then cancelled.
    SaveSettingsAtClose();

    if (CdDeviceId > 0 && PlayState == 1) {
        const MessageResult answer =
            m_platform.dialogs->messageBox(ContinueQuestion, QStringLiteral("Quavelin"),
                                           MessageButtons::YesNoCancel, MessageIcon::Question);
        // A signal may have closed the program while the question was open.
        if (Closed)
            return true;
        if (answer == MessageResult::Cancel)
            return false;
        if (answer == MessageResult::Yes) {
            // The disc plays straight on to its end after the program has gone.
            if (ProgramActive) {
                PlayParams.dwFrom = TrackStart(CurrentTrack);
                PlayParams.dwTo = DiscEnd();
                PlayRange();
            }
        } else {
            m_platform.cd->stop(CdDeviceId, Notify::No);
        }
    }
    // Told once, when the program really goes: the changes since the start are lost.
    if (!SettingsError.isEmpty())
        m_platform.dialogs->showError(SettingsError);
    ReleaseAtClose();
    return true;
}

void TQvMainForm::CloseWithoutQuestion()
{
    // FormClose may already have released everything, so a second release is prevented here.
    if (Closed)
        return;
    SaveSettingsAtClose();
    if (CdDeviceId > 0 && PlayState == 1)
        m_platform.cd->stop(CdDeviceId, Notify::No);
    ReleaseAtClose();
}

// Does not test Closed itself; callers must make sure it runs once, since it uses timers and
// callbacks that it then drops.
void TQvMainForm::ReleaseAtClose()
{
    CdAudioDevice &cd = *m_platform.cd;
    cd.close(CdDeviceId, CloseWait::No);
    cd.OnNotify = nullptr;
    cd.OnDeviceChange = nullptr;

    if (m_platform.waveIn && m_platform.waveIn->isOpen()) {
        m_platform.waveIn->reset();
        m_platform.waveIn->close();
    }
    TrayIcon1->SetEnabled(false);

    EndThreadedTimers();
    ScrollTimer.reset();
    VolumeTimer.reset();
    FreeLanguageMenuItems();
    // Set last: FormClose reads it after its dialog to learn that the form was closed meanwhile.
    Closed = true;
}

// Only passes the wish on; without a RequestClose callback the entry does nothing.
void TQvMainForm::Exit1Click()
{
    if (RequestClose)
        RequestClose();
}

} // namespace quavelin
