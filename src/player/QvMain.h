#pragma once

#include "components/QvMenus.h"
#include "components/RestingTimer.h"
#include "platform/Fonts.h"
#include "platform/MediaControls.h"
#include "platform/Platform.h"
#include "ui/Bitmap.h"
#include "ui/Controls.h"
#include "ui/HitArea.h"
#include "ui/StringGrid.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace quavelin {

class PlatformTimer;
class TQvAboutForm;
class TQvListForm;
class TQvOptionsForm;
class TQvThreadedTimer;
class TTrayIcon;

// The program order: 1-based track numbers in play order, repeats allowed.
using TTrackList = std::vector<uint8_t>;

// The one play range of the player. Every play sends it. dwFrom is where the next play starts
// (and the resume point of a pause), dwTo where the current or next play ends; absolute ms.
struct MCI_PLAY_PARMS
{
    int32_t dwFrom = 0;
    int32_t dwTo = 0;
};

// The player: the main window's state, its tables, its timers and its handlers. A core class:
// a view shows AllImg and hands the user's input to it. Main thread only.
class TQvMainForm
{
public:
    explicit TQvMainForm(const Platform &platform);
    ~TQvMainForm();
    TQvMainForm(const TQvMainForm &) = delete;
    TQvMainForm &operator=(const TQvMainForm &) = delete;

    // The other three windows, created after this one; the start-up steps that need them wait
    // for the first activation.
    void AttachForms(TQvAboutForm *about, TQvListForm *list, TQvOptionsForm *options);

    // --- Life cycle (lifecycle.cpp) ---
    void FormCreate();
    void FormActivate();
    void appActivate();
    // Runs the exit steps. False when the user cancelled at the question: the window stays.
    [[nodiscard]] bool FormClose();
    // The exit steps without the question, for an end the user did not ask for here (the
    // session ends, SIGTERM): the settings are written, the play stops.
    void CloseWithoutQuestion();
    bool Closed = false; // the exit steps have run
    void Exit1Click();
    // Asks the view to close the window (which then runs FormClose).
    std::function<void()> RequestClose;

    // --- Player state (lifecycle.cpp) ---
    void SetPlayState(uint8_t state);
    void RefreshPlayState();
    void SetLoopPlay(bool flag);
    void FillTrackTable();
    // Values of the track table: start(k), length(k), DiscLength and DiscEnd.
    [[nodiscard]] int TrackStart(int track) const;
    [[nodiscard]] int TrackLength(int track) const;
    [[nodiscard]] int TrackCount() const { return sg1.RowCount() - 1; }
    [[nodiscard]] int DiscLength() const;
    [[nodiscard]] int DiscEnd() const;
    // Plays PlayParams with notify, then refreshes the play state.
    void PlayRange();

    int32_t CdDeviceId = 0; // above 0 while a device is open
    uint8_t DeviceState =
        1; // 1: open on the next poll; 2: open, the poll runs; 3: opening or failed
    bool DiscUnread = true; // the next poll that finds a disc fills the track table
    uint8_t PlayState = 0; // 1 playing, 2 stopped (a pause too), 0 no disc, tray open, not ready
    int32_t Position = 0; // last known absolute position, ms
    uint8_t CurrentTrack = 1; // 1..N
    uint8_t TrackFormat =
        2; // 1 track elapsed, 2 track remaining, 3 total elapsed, 4 total remaining
    MCI_PLAY_PARMS PlayParams;
    StringGrid sg1 {2, 1}; // row k-1: start(k), length(k); last row: DiscLength
    StringGrid prest {2, 20}; // the presets: A and B of each row, absolute ms

    // --- Program order (sequencing) ---
    bool ProgramActive = false;
    TTrackList ProgramOrder;
    uint16_t ProgramIndex = 1;
    int32_t ProgramEntryEnd = 0;
    bool ShuffleOn = false;

    // --- Loop, seeking, held buttons ---
    bool LoopActive = false;
    uint8_t LoopPresetRow = 0;
    int32_t LoopLength = 0;
    bool LoopPlay = true; // a preset played once runs on to the disc end
    uint8_t SeekDirection = 0; // 0 none, 1 rewind, 2 fast forward
    int32_t HoldStep = 1;
    uint8_t HoldAction = 1; // 0 volume, 1 increase, 2 decrease the selected preset value
    bool MouseHeld = false;

    // --- Display state ---
    int32_t TrackBarPos = 0;
    bool TrackBarDragging = false;
    uint8_t TrackBarGrabOffset = 0;
    uint8_t InfoMode = 0; // 0 track line, 21 volume line, 40 + r preset of row r
    int32_t InfoSettledWidth = 11;
    int DisplayLeft = 87; // 0 in the mini player
    int DisplayTop = 0; // 15 while the title bar shows
    bool ShowHint = true; // hints show while "Show infos" is checked
    bool SkinReloadPending = false;
    Bitmap AllImg {314, 91}; // the window's face
    // For the view: repaint this part of AllImg (all of it when the rectangle is empty).
    std::function<void(const QRect &area)> AllImgChanged;

    // --- Wording that language files replace ---
    QString NoDiscText = QStringLiteral("no CD inside");
    QString ContinueQuestion = QStringLiteral("Continue to play CD ?");
    QString VolumeText = QStringLiteral("Volume:");
    QString TotalTimeText = QStringLiteral("tracks at total time:");
    QString WaveErrorText = QStringLiteral("Unable to allocate wave mapper.");

    // --- Settings (settings.cpp) ---
    void ReadSettings();
    void CheckSettingRanges();
    void Savesettings1Click();
    void SaveSkinDirectory();
    void SaveLanguageFile();
    // Writes every setting of a close in one replace of the store. False when that failed:
    // SettingsError then says where and why.
    bool SaveSettingsAtClose();
    QString SettingsError;

    int16_t DisplayResolution = 222; // ms, DisplayTimer's interval
    int16_t SeekingResolution = 200; // ms, SeekTimer's interval
    int32_t InfobarResolution = 35; // ms, ScrollTimer's interval
    int16_t AmsResolution = 4; // seconds
    bool InfobarOn = true;
    QString VolumeDeviceId = QStringLiteral("01");
    QString DriveName;
    QString SkinDirectory;
    QString LanguageFile;
    uint16_t PlaylistWidth = 558;
    uint16_t PlaylistHeight = 352;
    uint8_t LevelMode1 = 0;
    uint8_t LevelMode2 = 0;
    uint8_t MainMode = 0;
    bool Logarithmic1 = false;
    bool Logarithmic2 = false;
    int16_t PeakSpeed1 = 10;
    int16_t PeakSpeed2 = 10;
    static constexpr int kDefaultLeft = 247, kDefaultTop = 283; // the window's default place
    int Left = kDefaultLeft; // the window's left edge on the screen
    int Top = kDefaultTop; // the window's top edge on the screen
    // A stored place where no part of the window would be on any screen (a monitor that is
    // gone, a far-off number) gives way to the default place.
    void KeepWindowOnAScreen();
    std::function<void()> PositionChanged; // for the view: move the window to Left, Top

    // --- Drives and disc detection (drives.cpp) ---
    void OpenCdDevice();
    void ChangeDrive(const QString &drive);

    // A start of the program named a drive or a disc image (player/commandline.cpp): the
    // player changes to it and plays it from the first track (the first program entry) as
    // soon as its disc is read; it is the chosen drive from then on (the options' drive list).
    // A target that is no drive and no image is ignored.
    void PlayTarget(const QString &target);
    bool PlayOnRead = false; // the poll plays track 1 once it has read the disc
    void FindVolumeDevice();
    void DeviceChange();

    // --- The desktop's media controls (mediakeys.cpp) ---
    // Their commands run the face's operations: PlayPause is play1MouseUp, Next next1MouseUp...
    // Bound at construction, unbound at destruction; nothing without Platform::media.
    void BindMediaControls();
    void UnbindMediaControls();
    [[nodiscard]] MediaState CurrentMediaState();
    // Each poll: the place in the track always, the state when it differs from the last one.
    void PublishMediaState();
    MediaState PublishedMediaState;
    // A seek by offsetMs from the current place; past the track's end it is Next.
    void MediaSeek(int64_t offsetMs);
    // The place ms into `track`, when that is the current track and ms lies in it.
    void MediaSetPosition(int track, int32_t ms);

    // --- Status polling (polling.cpp) ---
    // One DisplayTimer tick: opens the device when due, resets the player when the disc has
    // gone, reads a new disc, then follows the position into the current track, the time, the
    // info line, the track-bar thumb and the taskbar title.
    void DisplayTimerTimer();
    // The poll rests after a tick that changed nothing it shows while the player does not
    // play: DisplayTimer is off and PollResting set. Whatever may change what a tick would show
    // wakes it: every guarded entry (device events, buttons, keys, menus, the other windows'
    // controls, the seek, gap and loop timers), a state change, a skin loaded and the user's
    // input to any window. A resting poll is on again at once, its next tick one Interval later;
    // a DisplayTimer that other code turned off on purpose stays off.
    void WakePoll();
    bool PollResting = false;
    // The taskbar title the program set last.
    QString ApplicationTitle;
    void SetApplicationTitle(const QString &title);

    // --- Transport (transport.cpp) ---
    // Every command that needs a disc does nothing while PlayState is 0; eject works without.
    // Each ends a running loop, except rewind, fast forward and the track-bar gestures.
    void play1MouseUp(MouseButton button, int x, int y);
    // Left: stop, the next play starts at the current track; right: eject or close the tray.
    void stop1MouseUp(MouseButton button, int x, int y);
    void next1MouseUp(MouseButton button, int x, int y);
    void previous1MouseUp(MouseButton button, int x, int y);
    // Held rewind and fast forward jump by a step that grows by SeekTimer's interval per tick.
    void rew1MouseDown(MouseButton button, int x, int y);
    void rew1MouseUp(MouseButton button, int x, int y);
    void forward1MouseDown(MouseButton button, int x, int y);
    void forward1MouseUp(MouseButton button, int x, int y);
    void SeekTimerTimer();
    // The track bar, x in pixels from its left end: a press off the 35-pixel thumb jumps (x
    // over 120 pixels of the track), a dragged thumb seeks where it is dropped (over 104).
    void dtrackMouseDown(MouseButton button, int x, int y);
    void dtrackMouseMove(int x, int y);
    void dtrackMouseUp(MouseButton button, int x, int y);
    // Track n (1..20) of the disc, or entry n of the program while one is active.
    void PlayTrack(int n);
    // The next play starts at `at` (absolute ms): at once while playing, and a stopped player
    // shows the new resume point; a program entry keeps its end. The track bar's drop and the
    // desktop's seeks.
    void PlayFrom(int32_t at);

    // --- Sequencing (sequencing.cpp) ---
    // The end of a play sent with notify, also of one that a later command replaced: decides
    // by the position whether a program entry ended, then whether the disc ends and repeats.
    void MciNotify();
    // Program mode: each entry plays its track, start(t) to ProgramEntryEnd = start(t) +
    // length(t), and ends with a notification of its own. Started only while Activate2 is
    // disabled (a program has been applied).
    void StartProgram();
    void DeactivateProgram();
    void AdvanceProgram();
    void ComputeEntryEnd();
    // A uniformly drawn entry, the generator seeded afresh from the clock at each draw.
    void PickRandomEntry();
    void SetShuffle(bool flag);
    void Shuffle1Click();
    void RepeatDisc();
    void Repeat1Click();
    void Activate2Click();
    void Deactivate1Click();
    // The applied program (ProgramOrder as it stands) put into play: nothing when it is empty.
    void ApplyProgram();
    // The track of the current program entry; ProgramOrder must not be empty. An index past
    // the end (the program was shortened under it) starts the program over at entry 0.
    [[nodiscard]] int ProgramTrack();

    // --- AMS gaps (ams.cpp) ---
    // With AMS2 checked the next program entry starts AmsResolution seconds after the end of
    // the last; AMSTimer runs only during such a gap and disables itself.
    void AMS2Click();
    void AMStimerTimer();
    // Starts a full gap before the prepared entry; DisarmGap ends one without playing.
    void ArmGap();
    void DisarmGap();
    // Set while the play that a gap superseded may still notify: the device stands at the end
    // of the entry before, which says nothing about the prepared one. Any play clears it.
    bool GapSupersededPlay = false;

    // --- Loop (loop.cpp) ---
    // The A-B loop of a preset row: LoopTimer is enabled exactly while LoopActive is set and
    // restarts the play at A once per loop length, reading A and B afresh each time.
    void SetLoopActive(bool flag);
    // Lengths of 0 or less are ignored: the loop keeps the period it had.
    void SetLoopLength(int32_t ms);
    void loop1MouseDown(MouseButton button, int x, int y);
    // Left: loop the selected preset; right: play it once.
    void loop1MouseUp(MouseButton button, int x, int y);
    void LoopTimerTimer();
    void div1MouseDown(MouseButton button, int x, int y);
    void div1MouseUp(MouseButton button, int x, int y);
    void div1Click();
    void mul1MouseDown(MouseButton button, int x, int y);
    void mul1MouseUp(MouseButton button, int x, int y);
    void mul1Click();
    // LoopTimer's Interval holds at most 65535 ms, so a longer loop waits out its length in
    // several ticks: LoopWaited counts what has passed since the last restart.
    int32_t LoopWaited = 0;

    // --- Time display (display/timetext.cpp) ---
    // The seven digits show ShownTime: minutes, seconds and milliseconds (display/timetext.h).
    void ShowTime(int32_t value);
    int32_t ShownTime = 0; // ms, the value last handed to ShowTime
    QString ShownDigits = QStringLiteral("0000000"); // the digits of ShownTime: mmssfff
    // The minus bar of a remaining time, shown for formats 2 and 4.
    void SetMinus(bool flag);
    bool MinusShown = false;
    // The display click: formats 1, 2, 3, 4, 1 ...
    void CycleTrackFormat();
    // From the options dialog's "Time Format" list: index 0..3 is format 1..4.
    void SetTrackFormat(int index);

    // --- Disc information (discinfo/) ---
    // Reads the new disc: fills the track table, then its record (held in the playlist window's
    // controls) from the disc-information file. DisplayTimer and ScrollTimer are off meanwhile;
    // afterwards DisplayTimer is on and ScrollTimer as it was, also when reading fails.
    void LoadDiscInfo();

    // --- Presets (presets.cpp, presetfile.cpp) ---
    // prest row r is preset r + 1: A in column 0, B in column 1, absolute ms as decimal text;
    // both "0" is an empty preset. prest's current row is the current preset (the panel picks
    // 0..9) and its current column the value the nudge keys move.
    void pressMouseDown(MouseButton button, int x, int y);
    void pressMouseUp(MouseButton button, int x, int y);
    void pressMouseMove(int x, int y);
    void rec1MouseDown(MouseButton button, int x, int y);
    void rec1MouseUp(MouseButton button, int x, int y);
    void min1MouseDown(MouseButton button, int x, int y);
    void min1MouseUp(MouseButton button, int x, int y);
    void min1MouseMove(int x, int y);
    void plusn1MouseDown(MouseButton button, int x, int y);
    void plusn1MouseUp(MouseButton button, int x, int y);
    void plusn1MouseMove(int x, int y);
    // The 100 ms repeat of a held volume or nudge key; HoldAction says what it does.
    void VolumeTimerTimer();
    void NewClick();
    void AppendPreset2Click();
    void LoadPreset1Click();
    void SavePreset1Click();
    // The file that the preset open and save dialogs chose last; each opens there again.
    QString presetOpenFile;
    QString presetSaveFile;

    // --- Skin pictures: the holders a skin loads into (the built-in skin fills them first) ---
    Bitmap klad2 {314, 91}; // main1.bmp: the window, every button up
    Bitmap klad1 {314, 91}; // main2.bmp: the window, every button down or lit
    Bitmap titleim {140, 30}; // title.bmp: rows 0..14 normal, 15..29 held
    Bitmap s1 {16, 15}; // o.bmp: the held menu button
    Bitmap s3 {16, 15}; // minimize.bmp: the held minimize button
    Bitmap s4 {16, 15}; // x.bmp: the held close button
    Bitmap DisImg {140, 25}; // display.bmp: the empty display
    Bitmap StavImg {27, 10}; // state.bmp: idle, stopped, playing cells, 9 pixels apart
    Bitmap RepImg {26, 12}; // repeat.bmp: repeat on, repeat off, 13 pixels apart
    Bitmap alla {83, 70}; // auto.bmp: the twenty track-key labels as the panel lays them out
    Bitmap Digits1 {150, 23}; // digits1.bmp: large digits, 15 pixels apart
    Bitmap Digits2 {100, 15}; // digits2.bmp: small digits, 10 pixels apart
    Bitmap tr1 {35, 15}; // track1.bmp: the thumb, idle
    Bitmap tr2 {35, 15}; // track2.bmp: the thumb while held

    // --- Skins (display/skins.cpp, display/builtinskin.cpp) ---
    // A skin is a folder holding skin.ini; SelectSkin of one makes it the skin that the next
    // Timer1 tick loads, and ignores a folder without skin.ini. LoadSkin (declared below) loads
    // SkinDirectory's pictures over the current ones, file by file, and its colours.
    // The built-in pictures into every holder; the constructor runs it, so that the window has
    // a face before and without any skin folder.
    void LoadBuiltinSkin();
    // The main menu is about to open: the skin items of "&Skin selection" are made afresh from
    // the skin folders in the Skins folder of every data folder.
    void QvMainMenuPopup();
    // A skin item: the skin of that name in the first data folder that holds one.
    void SkinItemClick(const MenuItem &item);
    // "Skin Browser": any folder the user picks.
    void SelectSkinDirectory1Click();
    std::vector<MenuItem *> SkinMenuItems; // the skin items made at the last popup

    // --- Drawing, skins, meters and volume: filled in by the display code ---
    void DrawStateIndicator();
    void DrawRepeatIndicator();
    void SetTrackBarPos(int pos);
    // A held button: its rectangle from the pressed picture, remembered in PressedRect; the
    // release shows PressedRect from the normal picture again.
    void ShowPressed(const QRect &r);
    void ShowReleased();
    QRect PressedRect;
    // Track keys 1..N visible for a disc of N tracks, the others hidden.
    void ShowTrackKeys();
    // Track keys 1..M visible for a program of M entries.
    void ShowProgramKeys();
    // The info bar's text; the poll replaces it on every tick while a disc is read.
    void SetInfoText(const QString &text);
    QString InfoText;
    // The thumb drawn held while TrackBarDragging is set.
    void SetTrackBarDragging(bool dragging);
    void DrawDigits();
    void DrawDisplay();
    // The volume device's level in percent, read afresh: the high word x 100 / 65535.
    [[nodiscard]] int VolumePercent();
    // The CD volume's level, 0..65535, as read afresh; and set on both channels.
    [[nodiscard]] int32_t VolumeLevel();
    void SetVolumeLevel(int32_t level);
    uint32_t VolumeValue = 0; // the level last read: low word left, high word right
    void SelectSkin(const QString &dir);
    void LoadSkin();
    void ToggleMiniPlayer();
    void UpdateWaveInput();
    void ShowVolumeBars();

    // --- Language files (lang/language.cpp) ---
    // A language file rewords the hints, the menus, the playlist window, the options dialog and
    // a few messages. "&Language" lists the files named *.lng in the Lng folder of every data
    // folder, made afresh each time the main menu opens; each entry keeps its file's real path.
    void RebuildLanguageMenu();
    void FreeLanguageMenuItems();
    // Makes `path` the language file when a file is there, and, once the window has been
    // activated, applies it and stores the choice. A missing file changes nothing.
    void SelectLanguage(const QString &path);
    // Applies a language file: each key found replaces its text; see lang/QvLang.h for what a
    // missing key leaves.
    void LoadLanguage(const QString &path);
    std::vector<MenuItem *> LanguageMenuItems; // the entries made at the last popup

    // --- Meters and oscilloscope (display/meters.cpp) ---
    // The mode setters store the value only: a mode change is followed by UpdateWaveInput, and
    // the logarithmic flags and the peak speeds take effect with the next buffer.
    void SetLevelMode1(int index);
    void SetLevelMode2(int index);
    void SetMainMode(int index);
    void SetLogarithmic1(bool flag);
    void SetLogarithmic2(bool flag);
    // A full wave buffer draws the trace and the meters, then goes back into the queue. Byte 0
    // is never read; a buffer of another size (one handed back by a reset) is dropped.
    void OnWaveData(std::span<const uint8_t> recorded);
    // Even heights 0..14; a change repaints the bars.
    void SetBar1Height(int h);
    void SetBar2Height(int h);
    void DrawLevelBars();
    // The needle at value v (0..129), in level mode 4 only.
    void DrawAnalogMeter(int v);
    // The needle meter's empty scale old2, from the display picture; at every skin load.
    void BuildMeterFace();
    // Peak speeds from the settings brought into 1..128: at 0 the held peak would never fall,
    // below 0 it would climb.
    void KeepPeakSpeedsInRange();
    // The last wave buffer was silence on meters at rest and drew them so, and the display has
    // not been drawn since: a silent buffer then has nothing to draw.
    bool QuietWaveDrawn = false;
    // The open input has no buffer queued: silence was drawn while nothing played.
    bool WaveInputResting = false;
    // Queues a buffer again on a resting input: a play started, or the display was drawn.
    void WakeWaveInput();
    int16_t Level1 = 0; // the held linear peak of meter 1, 0..128
    int16_t Level2 = 0;
    int32_t Bar1Height = 0; // the drawn height of bar 1, even, 0..14
    int32_t Bar2Height = 0;
    Bitmap old2 {32, 16}; // the needle meter's scale

    // --- Volume (display/volume.cpp) ---
    // One click step of 500 on the CD volume, both channels set from the right one.
    void StepVolume(bool down);
    // The volume buttons: a press (any button) starts the growing steps on VolumeTimer, the
    // release stops them, and the click after a left press and release adds one step.
    void minus1MouseDown(MouseButton button, int x, int y);
    void minus1MouseUp(MouseButton button, int x, int y);
    void minus1MouseMove(int x, int y);
    void minus1Click();
    void plus1MouseDown(MouseButton button, int x, int y);
    void plus1MouseUp(MouseButton button, int x, int y);
    void plus1MouseMove(int x, int y);
    void plus1Click();
    // A VolumeTimer tick while a volume button is held (HoldAction 0).
    void RepeatVolumeStep();
    int32_t VolumeStep = 500; // the step of the running auto-repeat
    bool VolumeDown = false; // the held button lowers the volume

    // --- Title bar, dragging and the mini player (display/window.cpp) ---
    // Each Timer1 tick: the title bar shows while the cursor is over the top 16 rows of the
    // display column, and hides when it has left, except during a drag.
    void TitleHover();
    // One Timer1 tick: the hover, then a skin chosen since the last tick. The timer rests while
    // a tick could change nothing and no skin is waiting: the pointer over the program and no
    // button held, or the pointer away from the program and the bar hidden; the pointer's moves
    // over the program and its coming back, a skin's choice and a move of the window wake it.
    void Timer1Timer();
    void WakeTimer1();
    // Paints the title bar when it shows (DisplayTop 15), with the held buttons over it.
    void DrawTitleBar();
    void SetTitlePressed(bool flag);
    // The title strip TitImg, x and y in the strip's own coordinates: the menu button at x
    // 0..15, the drag zone at 16..106, minimize at 107..122, close at 124..139. Left button only.
    void TitImgMouseDown(MouseButton button, int x, int y);
    void TitImgMouseMove(int x, int y);
    void TitImgMouseUp(MouseButton button, int x, int y);
    void TitImgDblClick();
    // Where a dragged window goes: within SnapDistance of a screen edge it sticks to the edge.
    // `proposed` is the new left (or top) edge relative to the screen's, `screen` and `window`
    // the widths (or heights).
    [[nodiscard]] static int SnapToEdge(int proposed, int screen, int window);
    static constexpr int SnapDistance = 20;
    bool TitlePressed = false; // the title bar shows its held row, during a drag
    bool MenuButtonDown = false, MinimizeButtonDown = false, CloseButtonDown = false;
    int16_t DragGrabX = 0, DragGrabY = 0; // where in the strip the drag took hold
    bool TitleDoubleClicked = false; // the next press of the strip is a double click's
    int ClientWidth = 314; // 140 in the mini player; the height is 91 in both
    // For the view: open the main menu with its top-left corner at this screen point.
    std::function<void(QPoint)> PopupMainMenu;
    // For the view: the window is now ClientWidth wide.
    std::function<void()> SizeChanged;

    // --- Buttons, hit areas and track keys (display/buttons.cpp, display/trackkeys.cpp) ---
    // The window's hit areas in stacking order, topmost first, in window coordinates; the
    // mouse reaches the form's handlers through HitRouter. Built once at construction and never
    // resized, since the router keeps indices into it.
    std::vector<HitArea> HitAreas;
    HitAreaRouter HitRouter {HitAreas};
    // Fills HitAreas from the window's table, in the full layout with no track key shown; the
    // constructor runs it.
    void BuildHitAreas();
    // The area of that name ("play1", "pk7", "TitImg"); null for an unknown name.
    [[nodiscard]] HitArea *Area(QAnyStringView name);
    // A button's rectangle of the window from a skin picture, which holds it 87 - DisplayLeft
    // pixels further right.
    void ShowButtonFrom(const Bitmap &picture, const QRect &r);
    // Paints the labels of the visible track keys into klad2 over the empty panel PodAuto, then
    // the whole window.
    void DrawTrackKeys();
    Bitmap PodAuto {83, 70}; // klad2's track-key panel before any label, taken at skin load
    // The press handlers of the buttons that only show themselves pressed.
    void play1MouseDown(MouseButton button, int x, int y);
    void stop1MouseDown(MouseButton button, int x, int y);
    void next1MouseDown(MouseButton button, int x, int y);
    void previous1MouseDown(MouseButton button, int x, int y);
    // The twenty track keys share these; `name` is the key's, "pk1" .. "pk20".
    void pkMouseDown(const QString &name, MouseButton button, int x, int y);
    void pkMouseUp(const QString &name, MouseButton button, int x, int y);
    void pkMouseMove(const QString &name, int x, int y);

    // --- Display renderer (display/renderer.cpp, display/atlas.cpp) ---
    // Every drawing operation paints AllImg by opaque copies from the skin pictures and the
    // atlas, and ends with RefreshScreen when it changed anything.
    // DgImage's cells from the current skin pictures; at every skin load, before any drawing.
    void BuildGlyphAtlas();
    // The whole face: klad2 shifted by 87 - DisplayLeft, the track bar, the display column.
    void DrawWindow();
    // The display, then the title bar, then the info bar.
    void DrawDisplayColumn();
    void DrawTrackBar();
    // Tells the view that AllImg changed.
    // Tells the view which part of AllImg changed; an empty rectangle is the whole picture.
    void RefreshScreen(const QRect &area = {});
    // The display's lower strip (140x11 under the title strip), x from its left end: left
    // button over the digits (x 0..100) switches the time format; right button there cycles
    // the main mode, right of them the first level mode.
    void DispImgMouseDown(MouseButton button, int x, int y);
    // The glyph atlas, 150x137: large digits over the background of each of their four places
    // (rows 0..91), small digits over each of their three (x 0..99, rows 92..136), the repeat
    // cells (100, 92) and (113, 92), the state cells for PlayState 0, 1, 2 at x 100, 109, 118
    // of row 107, and the striped lit bars (100, 117) and (112, 117).
    Bitmap DgImage {150, 137};

    // --- Info bar (display/infobar.cpp) ---
    // The strip under the display shows InfoText in the info font: centred, or while InfobarOn
    // at InfoLeft, where the scroll tick slides a text to its centre or scrolls one wider than
    // the strip back and forth.
    void DrawInfoBar();
    // ScrollTimer's tick: every InfobarResolution ms, 8 times that while a long text scrolls.
    void ScrollTimerTimer();
    // Whether a tick would leave everything as it is: the text has settled at its width, a
    // short one at its centre, and no long track line scrolls. The tick rests then, and
    // whatever changes the text, its width or the line shown wakes it.
    [[nodiscard]] bool InfoBarAtRest() const;
    void WakeInfoBar();
    // A click on the strip switches scrolling; a move over it brings the track line back.
    void InfImgClick();
    void InfImgMouseMove(int x, int y);
    FontSpec InfoFont; // Arial, bold, 12 pixels
    uint32_t InfoFontColor = 0xF8AC10; // 0xRRGGBB, the skin's "Infobar Font"
    // The info strip as DrawInfoBar last made it, and what it made it from.
    struct InfoStripDrawing
    {
        QString text;
        int x = 0;
        FontSpec font;
        uint32_t color = 0;
        Bitmap background; // klad2's strip
        Bitmap strip;
    };
    InfoStripDrawing LastInfoStrip;
    int32_t InfoLeft = 0; // the text's left end in the strip, negative while a long text scrolls
    // The label's width: the text's width in the info font while InfobarOn (the label sizes
    // itself to the text), else kept as it was.
    int32_t InfoWidth = 0;
    bool InfoScrollBack = false; // a long text is moving back to the right

    // --- Keys (options/keys.cpp) ---
    // A key-down in the main window, auto-repeated ones too, or one that reached the options
    // dialog itself: `key` is a Qt::Key, `shift` its modifiers, with Qt::KeypadModifier for the
    // keypad's keys. Each key calls what its button or menu entry calls; any other key, or a
    // listed one with other modifiers than its row allows, does nothing.
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    // "&Configuration...": the options dialog, shown without being modal.
    void Configure2Click();

    // --- Menus (menu.cpp) ---
    // "&About...": the about window, modally; the main window's top edge stays where it was.
    void About2Click();
    TQvPopupMenu QvMainMenu; // light grey, bold black captions, the selection lowered
    MenuItem *about2 = nullptr;
    MenuItem *Openskin1 = nullptr;
    MenuItem *SelectSkinDirectory1 = nullptr;
    MenuItem *Configure2 = nullptr;
    MenuItem *Language1 = nullptr;
    MenuItem *Playlist2 = nullptr;
    MenuItem *Configure3 = nullptr;
    MenuItem *Activate2 = nullptr;
    MenuItem *Deactivate1 = nullptr;
    MenuItem *Shuffle1 = nullptr;
    MenuItem *AMS2 = nullptr;
    MenuItem *Presets1 = nullptr;
    MenuItem *New = nullptr;
    MenuItem *AppendPreset2 = nullptr;
    MenuItem *LoadPreset1 = nullptr;
    MenuItem *SavePreset1 = nullptr;
    MenuItem *MiniPlayer1 = nullptr;
    MenuItem *Repeat1 = nullptr;
    MenuItem *showtrackinfos1 = nullptr;
    MenuItem *Exit1 = nullptr;

    // --- Timers ---
    std::unique_ptr<TQvThreadedTimer> DisplayTimer;
    std::unique_ptr<TQvThreadedTimer> SeekTimer;
    std::unique_ptr<TQvThreadedTimer> AMSTimer;
    std::unique_ptr<TQvThreadedTimer> LoopTimer;
    std::unique_ptr<RestingTimer> ScrollTimer;
    std::unique_ptr<PlatformTimer> VolumeTimer;
    std::unique_ptr<RestingTimer> Timer1;

    // --- The other windows (not owned) ---
    TQvAboutForm *QvAboutForm = nullptr;
    TQvListForm *QvListForm = nullptr;
    TQvOptionsForm *QvOptionsForm = nullptr;

    bool FirstActivation = true;
    // The icon in the notification area: the hint "Quavelin 2.12", the main menu on a right
    // click, About on a double click.
    std::unique_ptr<TTrayIcon> TrayIcon1;

    // Runs a handler the way every entry from the platform runs: an error ends the handler
    // and is shown in the error box; nothing is rolled back.
    // Every such entry wakes the poll before and after its handler, except those that say
    // PollWake::No: the poll's own tick, the info-bar scroll, the title bar's hover tick and the
    // wave data, which come many times a second and change nothing that a poll shows.
    enum class PollWake { Yes, No };
    void Guarded(const std::function<void()> &handler, PollWake wake = PollWake::Yes);
    // A handler wrapped in Guarded, for binding to events.
    [[nodiscard]] std::function<void()> guard(std::function<void()> handler,
                                              PollWake wake = PollWake::Yes);

    const Platform &platform() const { return m_platform; }

private:
    void BuildMainMenu();
    void CreateTrayIcon();
    void CreateTimers();
    // Ends the four threaded timers' workers, running a tick already handed over, then lets
    // the timers go.
    void EndThreadedTimers();
    void BindDeviceEvents();
    // The last exit steps: the device, the wave input and the timers let go.
    void ReleaseAtClose();

    // --- Steps of the status poll (polling.cpp) ---
    // Everything a tick reads of the form and everything it shows: a tick that leaves this as
    // it was would, run again, show the same once more.
    struct PollView
    {
        uint8_t deviceState = 0;
        int32_t deviceId = 0;
        uint8_t playState = 0;
        bool discUnread = false;
        bool playOnRead = false;
        int32_t position = 0;
        uint8_t track = 0;
        uint8_t infoMode = 0;
        int32_t shownTime = 0;
        QString infoText;
        int32_t thumb = 0;
        QString title;
        MediaState media;
        bool operator==(const PollView &) const = default;
    };
    [[nodiscard]] PollView CurrentPollView() const;
    // The tick's steps, without the decision to rest.
    void PollOnce();
    // Whether the next tick could find what no event reports: the device's position while
    // playing, or the volume (which the sound server may change) on the volume line.
    [[nodiscard]] bool PollReadsOutside() const;
    void RestPoll();
    void ResetToNoDisc();
    void FindCurrentTrack();
    [[nodiscard]] int32_t TimeOfFormat(int32_t start, int32_t length) const;
    void ShowInfoLine(int32_t length);
    [[nodiscard]] QString TrackInfoLine(int32_t length) const;
    [[nodiscard]] QString PresetInfoLine(int row) const;
    void MoveThumb(int32_t start, int32_t length);
    [[nodiscard]] QString TrackLabel() const;

    // --- Helpers of the transport and the loop (transport.cpp, loop.cpp) ---
    // The current program entry's range put into PlayParams: from its track's start when
    // `from` says so, to its end.
    enum class EntryFrom { TrackStart, Kept };
    void PrepareEntry(EntryFrom from);
    // Next and previous in program mode: the entry `step` away from the one the device plays.
    // The common start of next and previous: releases the button, ends a loop and returns the
    // track the device plays; empty when there is nothing more to do (no disc, or a program
    // stepped).
    std::optional<int> StartTrackStep(int step);
    void StepProgram(int step);
    // Rewind or fast forward held down, and let go.
    void StartSeek(uint8_t direction);
    void EndSeek();
    // A new loop period: the first wait of LoopLength, none of it passed yet.
    void BeginLoopPeriod();

    Platform m_platform;
};

} // namespace quavelin
