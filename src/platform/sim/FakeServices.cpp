#include "platform/sim/FakeServices.h"

namespace quavelin::sim {

MessageResult FakeDialogs::messageBox(const QString &text, const QString &caption,
                                      MessageButtons buttons, MessageIcon icon)
{
    messages.push_back(Message{text, caption, buttons, icon});
    if (duringModal)
        duringModal();
    if (answers.empty())
        return buttons == MessageButtons::Ok ? MessageResult::Ok : MessageResult::Cancel;
    const MessageResult answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> FakeDialogs::nextFile()
{
    if (fileAnswers.empty())
        return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::optional<QString> FakeDialogs::openFile(const FileDialogOptions &options)
{
    fileDialogs.push_back(options);
    return nextFile();
}

std::optional<QString> FakeDialogs::saveFile(const FileDialogOptions &options)
{
    fileDialogs.push_back(options);
    return nextFile();
}

std::optional<QString> FakeDialogs::selectFolder(const QString &caption, const QString &startDir)
{
    fileDialogs.push_back(FileDialogOptions{caption, {}, {}, startDir, {}});
    return nextFile();
}

bool ManualTimer::fire()
{
    if (!m_enabled || m_interval == 0 || !OnTimer)
        return false;
    OnTimer();
    return true;
}

std::unique_ptr<PlatformTimer> ManualTimers::createTimer()
{
    auto timer = std::make_unique<ManualTimer>();
    created.push_back(timer.get());
    return timer;
}

std::optional<AuxCaps> FakeAuxAudio::caps(int device)
{
    if (device < 1 || device > count() || !devices[device - 1].answers)
        return std::nullopt;
    return devices[device - 1].caps;
}

std::optional<uint32_t> FakeAuxAudio::volume(int device)
{
    if (device < 1 || device > count() || !devices[device - 1].answers)
        return std::nullopt;
    return devices[device - 1].volume;
}

bool FakeAuxAudio::setVolume(int device, uint32_t volume)
{
    if (device < 1 || device > count())
        return false;
    devices[device - 1].volume = volume;
    return true;
}

bool FakeWaveInput::open()
{
    ++openCount;
    m_open = openWorks;
    return m_open;
}

void FakeWaveInput::reset()
{
    started = false;
    if (buffersQueued > 0) {
        buffersQueued = 0;
        if (OnData)
            OnData({});
    }
}

bool FakeWaveInput::deliver(std::span<const uint8_t> bytes)
{
    if (!m_open || buffersQueued == 0)
        return false;
    --buffersQueued;
    if (OnData)
        OnData(bytes);
    return true;
}

} // namespace quavelin::sim
