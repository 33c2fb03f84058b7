// The settings: read over the defaults at start, range-checked, written at every close.

#include "player/QvMain.h"

#include "options/QvOpts.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "playlist/QvLForm.h"

namespace quavelin {

namespace {

const QString kProductKey = QStringLiteral("SOFTWARE\\TOVEK\\Quavelin\\");
const QString kSettingsKey = QStringLiteral("SOFTWARE\\TOVEK\\Quavelin\\Settings\\");

// Reads of one value. A number or flag that is missing or of another type keeps the field's
// default; a text that is missing reads as empty.
class SettingsReader
{
public:
    explicit SettingsReader(Registry &registry) : m_registry(registry) { }

    void flag(const char *name, bool &field)
    {
        if (auto value = number(name))
            field = *value != 0;
    }
    // Stores the number cut to the field's width, as the player holds it.
    template<typename Int>
    void integer(const char *name, Int &field)
    {
        if (auto value = number(name))
            field = static_cast<Int>(*value);
    }
    void text(const char *name, QString &field)
    {
        const auto value = m_registry.read(kSettingsKey, QString::fromLatin1(name));
        if (!value)
            field.clear();
        else if (const auto *s = std::get_if<QString>(&*value))
            field = *s;
    }

private:
    std::optional<uint32_t> number(const char *name)
    {
        const auto value = m_registry.read(kSettingsKey, QString::fromLatin1(name));
        if (!value)
            return std::nullopt;
        if (const auto *n = std::get_if<uint32_t>(&*value))
            return *n;
        return std::nullopt;
    }

    Registry &m_registry;
};

// Writes never stop the exit: a value that cannot be stored is lost, the rest go on.
class SettingsWriter
{
public:
    explicit SettingsWriter(Registry &registry) : m_registry(registry) { }

    void flag(const char *name, bool value) { put(name, uint32_t(value ? 1 : 0)); }
    void integer(const char *name, int value) { put(name, static_cast<uint32_t>(value)); }
    void text(const char *name, const QString &value) { put(name, value); }

private:
    void put(const char *name, const RegistryValue &value)
    {
        (void)m_registry.write(kSettingsKey, QString::fromLatin1(name), value);
    }

    Registry &m_registry;
};

template<typename Int>
void keepWithin(Int &field, int low, int high, Int fallback)
{
    if (field < low || field > high)
        field = fallback;
}

} // namespace

void TQvMainForm::ReadSettings()
{
    Registry &registry = *m_platform.registry;
    if (!registry.keyExists(kProductKey)) {
        m_platform.dialogs->messageBox(QStringLiteral("Thank you for using Quavelin.\r\r-TOVEK-"),
                                       QStringLiteral("Quavelin 2.12"), MessageButtons::Ok,
                                       MessageIcon::None);
        return;
    }

    SettingsReader read(registry);
    read.flag("AMS", AMS2->Checked);
    read.integer("AMS Resolution", AmsResolution);
    bool loopPlay = LoopPlay;
    read.flag("Loop Play", loopPlay);
    SetLoopPlay(loopPlay);
    read.text("Device ID", VolumeDeviceId);
    read.integer("Display Resolution", DisplayResolution);
    read.text("Drive", DriveName);
    read.flag("Infobar", InfobarOn);
    read.integer("Infobar Resolution", InfobarResolution);
    read.flag("Infos", showtrackinfos1->Checked);
    read.flag("Logarithmic 1", Logarithmic1);
    read.flag("Logarithmic 2", Logarithmic2);
    read.integer("Main mode", MainMode);
    bool miniPlayer = false;
    read.flag("Miniplayer", miniPlayer);
    if (miniPlayer)
        ToggleMiniPlayer();
    read.integer("Peak mode 1", LevelMode1);
    read.integer("Peak mode 2", LevelMode2);
    read.integer("Peak speed 1", PeakSpeed1);
    read.integer("Peak speed 2", PeakSpeed2);
    read.integer("Playlist Height", PlaylistHeight);
    read.integer("Playlist Width", PlaylistWidth);
    read.flag("Repeat", Repeat1->Checked);
    read.integer("Seeking Resolution", SeekingResolution);
    read.text("Skin Directory", SkinDirectory);
    read.text("Language File", LanguageFile);
    read.integer("Track Format", TrackFormat);
    read.integer("xPos", Left);
    read.integer("yPos", Top);
}

void TQvMainForm::CheckSettingRanges()
{
    keepWithin<int16_t>(AmsResolution, 1, 10, 4);
    if (VolumeDeviceId.size() < 1 || VolumeDeviceId.size() > 2)
        VolumeDeviceId = QStringLiteral("00");
    keepWithin<int16_t>(DisplayResolution, 1, 999, 200);
    keepWithin<int32_t>(InfobarResolution, 1, 999, 50);
    keepWithin<int16_t>(SeekingResolution, 1, 999, 200);
    keepWithin<uint8_t>(TrackFormat, 1, 4, 1);
    KeepPeakSpeedsInRange();
}

void TQvMainForm::Savesettings1Click()
{
    SettingsWriter write(*m_platform.registry);
    write.integer("Playlist Width", QvListForm ? QvListForm->Width : PlaylistWidth);
    write.integer("Playlist Height", QvListForm ? QvListForm->Height : PlaylistHeight);
    write.integer("Display Resolution", DisplayResolution);
    write.integer("Track Format", TrackFormat);
    write.integer("Seeking Resolution", SeekingResolution);
    write.flag("Loop Play", LoopPlay);
    write.text("Device ID", VolumeDeviceId);
    write.integer("AMS Resolution", AmsResolution);
    write.flag("Infos", showtrackinfos1->Checked);
    write.flag("Repeat", Repeat1->Checked);
    write.flag("AMS", AMS2->Checked);
    write.flag("Miniplayer", MiniPlayer1->Checked);
    write.integer("Peak mode 1", LevelMode1);
    write.integer("Peak mode 2", LevelMode2);
    write.integer("Main mode", MainMode);
    write.flag("Logarithmic 1", Logarithmic1);
    write.flag("Logarithmic 2", Logarithmic2);
    write.integer("Peak speed 1", PeakSpeed1);
    write.integer("Peak speed 2", PeakSpeed2);
    write.text("Drive", QvOptionsForm && QvOptionsForm->cb5.Count() > 0 ? QvOptionsForm->cb5.Text()
                                                                        : QString());
    write.integer("Infobar Resolution", InfobarResolution);
    write.flag("Infobar", InfobarOn);
    write.integer("xPos", Left);
    write.integer("yPos", Top);
}

void TQvMainForm::SaveSkinDirectory()
{
    SettingsWriter(*m_platform.registry).text("Skin Directory", SkinDirectory);
}

void TQvMainForm::SaveLanguageFile()
{
    SettingsWriter(*m_platform.registry).text("Language file", LanguageFile);
}

} // namespace quavelin
