// Skins: a skin is a folder that holds a skin.ini, with up to fourteen BMP pictures and the
// skin's two colours. A load puts each picture the folder has over the one the window holds, so
// a skin may change a few pictures and keep the rest. A new choice is loaded on the next Timer1
// tick, never inside the menu or dialog handler that made it.

#include "display/builtinskin.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Images.h"
#include "platform/ProfileFile.h"
#include "player/QvMain.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace quavelin {

namespace {

const QString kSkinIni = QStringLiteral("skin.ini");
const QString kSkinsFolder = QStringLiteral("Skins");
const QString kColors = QStringLiteral("Colors");
const QString kInfobarFont = QStringLiteral("Infobar Font");
const QString kMinus = QStringLiteral("Minus");
const QString kNoColor = QStringLiteral("000000"); // what a missing colour key reads as

// A skin picture larger than this on a side shows nothing more on the face (the largest place
// is the 314 x 91 window) and would only cost time and memory: it is refused before decoding.
constexpr int kMaxSkinPictureSide = 4096;

// klad2's empty track-key panel, kept in PodAuto at each load.
constexpr QRect kTrackKeyPanel {230, 0, 83, 70};

// The path of the file `name` in the folder `dir`, its name matched without regard to letter
// case: skins are often made on file systems that ignore it. The exact case comes first. Empty
// when the folder has no such file.
[[nodiscard]] QString skinFile(const QString &dir, const QString &name)
{
    if (dir.isEmpty())
        return {};
    const QString exact = dir + QLatin1Char('/') + name;
    if (QFileInfo(exact).isFile())
        return exact;
    // Name filters compare without case unless told otherwise.
    const QDir folder(dir);
    const QStringList found = folder.entryList({name}, QDir::Files | QDir::Hidden, QDir::Name);
    return found.isEmpty() ? QString() : folder.filePath(found.first());
}

[[nodiscard]] bool isSkinFolder(const QString &dir)
{
    return !skinFile(dir, kSkinIni).isEmpty();
}

// A colour of skin.ini: six hexadecimal digits, red, green and blue. Any other text is no
// colour, and the colour it would have set stays as it was.
[[nodiscard]] std::optional<uint32_t> skinColor(const QString &text)
{
    if (text.size() != 6)
        return std::nullopt;
    const bool hex = std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
    if (!hex)
        return std::nullopt;
    return text.toUInt(nullptr, 16);
}

// A picture goes into its holder at the holder's size: a larger one is cut to it, and a
// smaller one leaves the holder's earlier pixels beyond its own edges.
void putPicture(Bitmap &holder, const Bitmap &picture)
{
    holder.copyRect(0, 0, picture, picture.rect());
}

} // namespace

void TQvMainForm::LoadBuiltinSkin()
{
    const SkinPictures pictures = drawSkinPictures(builtinSkinPalette());
    for (const SkinFile &file : kSkinFiles)
        this->*file.holder = pictures.*file.picture;
    PodAuto.copyRect(0, 0, klad2, kTrackKeyPanel);
}

void TQvMainForm::SelectSkin(const QString &dir)
{
    if (!isSkinFolder(dir))
        return;
    SkinDirectory = dir;
    // Stored without a trailing separator.
    while (SkinDirectory.size() > 1 && SkinDirectory.endsWith(QLatin1Char('/')))
        SkinDirectory.chop(1);
    SkinReloadPending = true;
    WakeTimer1();
}

void TQvMainForm::LoadSkin()
{
    const QString dir = SkinDirectory;
    if (isSkinFolder(dir)) {
        // The track-key labels come off klad2 first: a skin without main1.bmp keeps klad2, and
        // its empty panel must not take in the labels of the keys shown now.
        klad2.copyRect(kTrackKeyPanel.x(), kTrackKeyPanel.y(), PodAuto, PodAuto.rect());
        QStringList tooLarge;
        for (const SkinFile &file : kSkinFiles) {
            const QString path = skinFile(dir, QLatin1String(file.fileName));
            if (path.isEmpty())
                continue;
            if (const std::optional<QSize> size = m_platform.images->bmpSize(path); size
                && (size->width() > kMaxSkinPictureSide || size->height() > kMaxSkinPictureSide)) {
                tooLarge.append(QStringLiteral("%1 (%2 x %3)")
                                    .arg(QLatin1String(file.fileName))
                                    .arg(size->width())
                                    .arg(size->height()));
                continue;
            }
            // A file that cannot be decoded leaves the picture in place, as a missing one does.
            if (const std::optional<Bitmap> picture = m_platform.images->loadBmp(path))
                putPicture(this->*file.holder, *picture);
        }
        if (!tooLarge.isEmpty())
            m_platform.dialogs->showError(
                QStringLiteral("The skin \"%1\" has pictures larger than %2 x %2 pixels, which "
                               "are not loaded: %3")
                    .arg(QDir(dir).dirName())
                    .arg(kMaxSkinPictureSide)
                    .arg(tooLarge.join(QStringLiteral(", "))));
        const ProfileFile ini = ProfileFile::open(skinFile(dir, kSkinIni), kSmallTextFileLimit);
        if (const auto color = skinColor(ini.readString(kColors, kInfobarFont, kNoColor)))
            InfoFontColor = *color;
        if (const auto color = skinColor(ini.readString(kColors, kMinus, kNoColor)))
            AllImg.setPenColor(*color);
    }
    // Also without a skin: the atlas and the rest follow the pictures held now.
    BuildGlyphAtlas();
    PodAuto.copyRect(0, 0, klad2, kTrackKeyPanel);
    AllImg.setFillColor(AllImg.penColor());
    BuildMeterFace();
    if (ProgramActive)
        ShowProgramKeys();
    else
        ShowTrackKeys();
}

void TQvMainForm::QvMainMenuPopup()
{
    std::erase_if(Openskin1->Items, [this](const std::unique_ptr<MenuItem> &item) {
        return std::find(SkinMenuItems.begin(), SkinMenuItems.end(), item.get())
            != SkinMenuItems.end();
    });
    SkinMenuItems.clear();

    // A name found in several data folders is one item; its folder is the first that has it.
    QStringList names;
    for (const QString &folder : m_platform.desktop->dataFolders()) {
        const QDir skins(folder + QLatin1Char('/') + kSkinsFolder);
        for (const QString &name :
             skins.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
            if (!names.contains(name) && isSkinFolder(skins.filePath(name)))
                names.append(name);
    }
    names.sort(Qt::CaseInsensitive);
    for (const QString &name : names) {
        MenuItem *item = Openskin1->add(QStringLiteral("SkinItem"), name);
        item->OnClick = guard([this, item] { SkinItemClick(*item); });
        SkinMenuItems.push_back(item);
    }
    Openskin1->notify();
    RebuildLanguageMenu();
}

void TQvMainForm::SkinItemClick(const MenuItem &item)
{
    // Menus mark access keys with "&"; the folder's name is the caption without them. So a
    // folder whose name holds a "&" is never found from its item.
    QString name = item.Caption;
    name.remove(QLatin1Char('&'));
    for (const QString &folder : m_platform.desktop->dataFolders()) {
        const QString dir = folder + QLatin1Char('/') + kSkinsFolder + QLatin1Char('/') + name;
        if (isSkinFolder(dir)) {
            SelectSkin(dir);
            return;
        }
    }
}

void TQvMainForm::SelectSkinDirectory1Click()
{
    const std::optional<QString> dir =
        m_platform.dialogs->selectFolder(QStringLiteral("Skin Browser"), SkinDirectory);
    if (dir)
        SelectSkin(*dir);
}

} // namespace quavelin
