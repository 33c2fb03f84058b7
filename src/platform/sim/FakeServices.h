#pragma once

#include "platform/AuxAudio.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Timers.h"
#include "platform/WaveInput.h"

#include <deque>
#include <vector>

namespace quavelin::sim {

// Scripted dialogs: every call is recorded; answers come from queues the test fills, and
// default to Ok / Cancel (no file).
class FakeDialogs : public Dialogs
{
public:
    struct Message
    {
        QString text;
        QString caption;
        MessageButtons buttons;
        MessageIcon icon;
    };

    MessageResult messageBox(const QString &text, const QString &caption, MessageButtons buttons,
                             MessageIcon icon) override;
    void showError(const QString &message) override { errors.append(message); }
    std::optional<QString> openFile(const FileDialogOptions &options) override;
    std::optional<QString> saveFile(const FileDialogOptions &options) override;
    std::optional<QString> selectFolder(const QString &caption, const QString &startDir) override;

    std::vector<Message> messages;
    QStringList errors;
    std::vector<FileDialogOptions> fileDialogs; // open and save, in order
    std::deque<MessageResult> answers; // next answers to message boxes
    std::deque<std::optional<QString>> fileAnswers; // next answers to file and folder dialogs
    // Runs inside a message box, as a modal loop would run timers and events.
    std::function<void()> duringModal;

private:
    std::optional<QString> nextFile();
};

// A desktop with a settable cursor and screen that records what was asked of it.
class FakeDesktop : public Desktop
{
public:
    QPoint cursorPos() override { return cursor; }
    bool pointerOverProgram() override { return overProgram; }
    // The pointer moves to `at`, over the program or not; a move over it, or off it, is told.
    void moveTo(QPoint at, bool over = true)
    {
        const bool told = over || overProgram;
        cursor = at;
        overProgram = over;
        if (told && OnPointerMoved)
            OnPointerMoved();
    }
    QRect screenRect() override { return screen; }
    QList<QRect> screenRects() override { return otherScreens + QList<QRect> {screen}; }
    void minimize() override { ++minimizeCount; }
    void beep() override { ++beepCount; }
    bool openInEditor(const QString &path) override
    {
        openedFiles.append(path);
        return editorWorks;
    }
    void setApplicationTitle(const QString &title) override { applicationTitle = title; }
    QStringList dataFolders() override { return folders; }
    QString discInfoPath() override { return discInfo; }
    QString currentFolder() override { return current; }
    Registration registerAsCdPlayer() override
    {
        ++registerCount;
        return {registerWorks ? QString() : registerFailure};
    }

    QPoint cursor {0, 0};
    // Unknown to a test that does not say: over the program, so nothing rests on it.
    bool overProgram = true;
    QRect screen {0, 0, 1024, 768};
    QList<QRect> otherScreens; // besides `screen`
    QStringList folders;
    QString discInfo;
    QString current;
    QString applicationTitle;
    QStringList openedFiles;
    int minimizeCount = 0;
    int beepCount = 0;
    int registerCount = 0;
    bool editorWorks = true;
    bool registerWorks = true;
    QString registerFailure = QStringLiteral("/home/user/.config/mimeapps.list");
};

class FakeClock : public Clock
{
public:
    int64_t nowMs() override { return now; }
    int64_t now = 1'700'000'000'000;
};

// A message-queue timer that ticks only when the test fires it.
class ManualTimer : public PlatformTimer
{
public:
    bool Enabled() const override { return m_enabled; }
    void SetEnabled(bool enabled) override { m_enabled = enabled; }
    int Interval() const override { return m_interval; }
    void SetInterval(int ms) override { m_interval = ms; }
    // Runs OnTimer when the timer is enabled with a nonzero interval; returns whether it ran.
    bool fire();

private:
    bool m_enabled = false;
    int m_interval = 1000;
};

class ManualTimers : public Timers
{
public:
    std::unique_ptr<PlatformTimer> createTimer() override;
    // Every timer made so far, in the order made (still owned by whoever asked for it).
    std::vector<ManualTimer *> created;
};

// A table of auxiliary devices.
class FakeAuxAudio : public AuxAudio
{
public:
    struct Device
    {
        AuxCaps caps;
        uint32_t volume = 0;
        bool answers = true; // caps and volume queries fail when false
    };

    int count() override { return static_cast<int>(devices.size()); }
    std::optional<AuxCaps> caps(int device) override;
    std::optional<uint32_t> volume(int device) override;
    bool setVolume(int device, uint32_t volume) override;

    std::vector<Device> devices; // device k is devices[k - 1]
};

// Wave input whose buffers the test delivers.
class FakeWaveInput : public WaveInput
{
public:
    bool open() override;
    void start() override { started = true; }
    void addBuffer() override { ++buffersQueued; }
    void reset() override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }

    // Hands the queued buffer back full of these bytes (main thread, at once). False when no
    // buffer was queued.
    bool deliver(std::span<const uint8_t> bytes);

    bool openWorks = true;
    bool started = false;
    int buffersQueued = 0;
    int openCount = 0;

private:
    bool m_open = false;
};

} // namespace quavelin::sim
