#pragma once

// The skins drawn by code: the built-in one that the window carries, and the palettes of the
// skins shipped in data/Skins, which tools/skingen writes out as files. Every picture has the
// exact size and cell layout a skin file must have, so a drawn skin and a loaded one are
// interchangeable.

#include "player/QvMain.h"
#include "ui/Bitmap.h"

#include <array>
#include <cstdint>
#include <span>

namespace quavelin {

// The colours of a drawn skin, as pixels 0xFFRRGGBB.
struct SkinPalette
{
    // A button face, up or lit: a vertical gradient inside a bevel, and the symbol's ink.
    struct Face
    {
        uint32_t top, bottom; // the face's gradient
        uint32_t light, dark; // the bevel's lit and shaded edges
        uint32_t ink; // symbols and labels
        uint32_t inkShade; // the one-pixel shadow under a symbol, giving it depth
    };

    const char *name; // the skin's folder name in data/Skins
    uint32_t caseTop, caseBottom; // the body's gradient
    uint32_t caseLight, caseDark; // the body's outer bevel and the grooves between sections
    uint32_t outline; // around every button and key
    Face up, lit;
    uint32_t socket, socketLight; // the empty place of a hidden track key
    uint32_t record; // the record dot of the record key, up (lit: `recordLit`)
    uint32_t recordLit;
    uint32_t engraving; // small lettering on the body
    uint32_t field; // the display's face
    uint32_t fieldShade, fieldLight; // the display's inset edges
    uint32_t segment; // lit digit segments and indicator glyphs
    int unlitSegment; // how far (0..255) an unlit segment goes from the field toward `segment`
    uint32_t infoBack, infoEdge; // the info bar's strip
    uint32_t slot, slotLight; // the track bar's groove
    uint32_t titleTop, titleBottom; // the title bar's gradient
    uint32_t titleText, titleTextHeld;
    // The two colours a skin.ini names: the info text, and the drawing colour of the minus
    // bar, the colon, the level-bar stripes, the needle and the trace.
    uint32_t infoText;
    uint32_t minus;
};

// The fourteen pictures of a skin, named as the window's holders, at the holders' sizes.
struct SkinPictures
{
    Bitmap klad2 {314, 91};
    Bitmap klad1 {314, 91};
    Bitmap titleim {140, 30};
    Bitmap s1 {16, 15};
    Bitmap s3 {16, 15};
    Bitmap s4 {16, 15};
    Bitmap DisImg {140, 25};
    Bitmap StavImg {27, 10};
    Bitmap RepImg {26, 12};
    Bitmap alla {83, 70};
    Bitmap Digits1 {150, 23};
    Bitmap Digits2 {100, 15};
    Bitmap tr1 {35, 15};
    Bitmap tr2 {35, 15};
};

// A picture file of a skin folder, its picture in a drawn skin and its holder in the window.
struct SkinFile
{
    const char *fileName;
    Bitmap SkinPictures::*picture;
    Bitmap TQvMainForm::*holder;
};

// Every picture file of a skin, in the order a skin load reads them.
inline constexpr std::array<SkinFile, 14> kSkinFiles {{
    {"main1.bmp", &SkinPictures::klad2, &TQvMainForm::klad2},
    {"main2.bmp", &SkinPictures::klad1, &TQvMainForm::klad1},
    {"title.bmp", &SkinPictures::titleim, &TQvMainForm::titleim},
    {"o.bmp", &SkinPictures::s1, &TQvMainForm::s1},
    {"minimize.bmp", &SkinPictures::s3, &TQvMainForm::s3},
    {"x.bmp", &SkinPictures::s4, &TQvMainForm::s4},
    {"display.bmp", &SkinPictures::DisImg, &TQvMainForm::DisImg},
    {"state.bmp", &SkinPictures::StavImg, &TQvMainForm::StavImg},
    {"repeat.bmp", &SkinPictures::RepImg, &TQvMainForm::RepImg},
    {"auto.bmp", &SkinPictures::alla, &TQvMainForm::alla},
    {"digits1.bmp", &SkinPictures::Digits1, &TQvMainForm::Digits1},
    {"track1.bmp", &SkinPictures::tr1, &TQvMainForm::tr1},
    {"track2.bmp", &SkinPictures::tr2, &TQvMainForm::tr2},
    {"digits2.bmp", &SkinPictures::Digits2, &TQvMainForm::Digits2},
}};

// The built-in look: grey keys on a black body, lit orange, and an orange display with black
// segment digits. Its colours are those of a window that has loaded no skin.ini: black for
// drawing, orange for the info text.
[[nodiscard]] const SkinPalette &builtinSkinPalette();
// The skins shipped in data/Skins: "Midnight" (dark blue) and "Daylight" (light).
[[nodiscard]] std::span<const SkinPalette> shippedSkinPalettes();

// Draws all fourteen pictures in the palette's colours.
[[nodiscard]] SkinPictures drawSkinPictures(const SkinPalette &palette);

// "RRGGBB" of a colour, as skin.ini writes it.
[[nodiscard]] QString skinColorText(uint32_t color);

} // namespace quavelin
