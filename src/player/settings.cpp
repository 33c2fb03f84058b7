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

// Gathers values and stores them in one write: all of them or none. A failure never stops the
// exit; commit() says why it happened.
class SettingsWriter
{
public:
    explicit SettingsWriter(Registry &registry) : m_registry(registry) { }

    void flag(const char *name, bool value) { put(name, uint32_t(value ? 1 : 0)); }
    void integer(const char *name, int value) { put(name, static_cast<uint32_t>(value)); }
    void text(const char *name, const QString &value) { put(name, value); }

    // Empty when the values were stored, else a message with the store's place and the reason.
    [[nodiscard]] QString commit()
    {
        if (m_registry.writeValues(kSettingsKey, m_values))
            return {};
        return QStringLiteral("Cannot save the settings to \"%1\". %2")
            .arg(m_registry.location(), m_registry.lastError());
    }

private:
    void put(const char *name, const RegistryValue &value)
    {
        m_values.emplace_back(QString::fromLatin1(name), value);
    }

    Registry &m_registry;
    RegistryValues m_values;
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

namespace {

// The values that every close writes, in the order the player has always written them.
void putSettings(const TQvMainForm &form, SettingsWriter &write)
{
    const TQvListForm *list = form.QvListForm;
    const TQvOptionsForm *options = form.QvOptionsForm;
    write.integer("Playlist Width", list ? list->Width : form.PlaylistWidth);
    write.integer("Playlist Height", list ? list->Height : form.PlaylistHeight);
    write.integer("Display Resolution", form.DisplayResolution);
    write.integer("Track Format", form.TrackFormat);
    write.integer("Seeking Resolution", form.SeekingResolution);
    write.flag("Loop Play", form.LoopPlay);
    write.text("Device ID", form.VolumeDeviceId);
    write.integer("AMS Resolution", form.AmsResolution);
    write.flag("Infos", form.showtrackinfos1->Checked);
    write.flag("Repeat", form.Repeat1->Checked);
    write.flag("AMS", form.AMS2->Checked);
    write.flag("Miniplayer", form.MiniPlayer1->Checked);
    write.integer("Peak mode 1", form.LevelMode1);
    write.integer("Peak mode 2", form.LevelMode2);
    write.integer("Main mode", form.MainMode);
    write.flag("Logarithmic 1", form.Logarithmic1);
    write.flag("Logarithmic 2", form.Logarithmic2);
    write.integer("Peak speed 1", form.PeakSpeed1);
    write.integer("Peak speed 2", form.PeakSpeed2);
    write.text("Drive", options && options->cb5.Count() > 0 ? options->cb5.Text() : QString());
    write.integer("Infobar Resolution", form.InfobarResolution);
    write.flag("Infobar", form.InfobarOn);
    write.integer("xPos", form.Left);
    write.integer("yPos", form.Top);
}

} // namespace

void TQvMainForm::Savesettings1Click()
{
    SettingsWriter write(*m_platform.registry);
    putSettings(*this, write);
    (void)write.commit();
}

bool TQvMainForm::SaveSettingsAtClose()
{
    SettingsWriter write(*m_platform.registry);
    putSettings(*this, write);
    write.text("Skin Directory", SkinDirectory);
    SettingsError = write.commit();
    return SettingsError.isEmpty();
}

void TQvMainForm::SaveSkinDirectory()
{
    SettingsWriter write(*m_platform.registry);
    write.text("Skin Directory", SkinDirectory);
    (void)write.commit();
}

void TQvMainForm::SaveLanguageFile()
{
    SettingsWriter write(*m_platform.registry);
    write.text("Language file", LanguageFile);
    (void)write.commit();
}

} // namespace quavelin
