// The skin pictures drawn by code. Everything is drawn with whole pixels in a few flat colours
// and one-pixel bevels, the way a hand-made skin is, so that the window stays crisp at every
// integer scale. Positions come from the window's layout: the buttons' rectangles, the key
// panels, the display's element positions and the glyph cells of each picture.

#include "display/builtinskin.h"

#include "display/pixelart.h"

#include <QString>
#include <algorithm>
#include <string>
#include <string_view>

namespace quavelin {

namespace {

using namespace pixelart;
using Face = SkinPalette::Face;

constexpr uint32_t kOpaque = 0xFF000000;

// A symbol in its ink over a one-pixel shadow below it, as if raised from the face.
void drawInked(Bitmap &b, int x, int y, const Mask &m, const Face &face)
{
    drawMask(b, x, y + 1, m, face.inkShade);
    drawMask(b, x, y, m, face.ink);
}

// --- Symbols of the buttons ---

enum class Symbol {
    Rewind,
    PlayPause,
    FastForward,
    Previous,
    StopEject,
    Next,
    VolumeDown,
    VolumeUp,
    Loop,
    Halve,
    Double,
    Record,
    PresetDown,
    PresetUp,
};

// clang-format off
constexpr std::string_view kPlayRows[] = {
    "#....", "##...", "###..", "####.", "#####", "####.", "###..", "##...", "#....",
};
constexpr std::string_view kBackRows[] = {
    "....#", "...##", "..###", ".####", "#####", ".####", "..###", "...##", "....#",
};
constexpr std::string_view kPauseRows[] = {
    "##.##", "##.##", "##.##", "##.##", "##.##", "##.##", "##.##", "##.##", "##.##",
};
constexpr std::string_view kBarRows[] = {
    "##", "##", "##", "##", "##", "##", "##", "##", "##",
};
constexpr std::string_view kStopRows[] = {
    "#######", "#######", "#######", "#######", "#######", "#######", "#######",
};
constexpr std::string_view kEjectRows[] = {
    "...#...", "..###..", ".#####.", "#######", ".......", "#######", "#######",
};
constexpr std::string_view kSpeakerRows[] = {
    "....#", "...##", "#####", "#####", "#####", "#####", "#####", "...##", "....#",
};
constexpr std::string_view kDotRows[] = {
    "..###..", ".#####.", "#######", "#######", "#######", ".#####.", "..###..",
};
constexpr std::string_view kMinusRows[] = {
    ".......", ".......", ".......", "#######", ".......", ".......", ".......",
};
constexpr std::string_view kPlusRows[] = {
    "...#...", "...#...", "...#...", "#######", "...#...", "...#...", "...#...",
};
// clang-format on

// One part of a symbol: a mask, or a text in the letters' font, at an offset from the symbol's
// left edge and top row.
struct Part
{
    Mask mask;
    const char *text = nullptr;
    int dx = 0, dy = 0;
    bool recordDot = false; // drawn in the record colour instead of the ink
};

struct SymbolSpec
{
    Symbol symbol;
    int width, height; // of the whole symbol, for centring it on the face
    Part parts[3];
};

const SymbolSpec kSymbols[] = {
    {Symbol::Rewind, 10, 9, {{mask(kBackRows)}, {mask(kBackRows), nullptr, 5}}},
    {Symbol::PlayPause, 13, 9, {{mask(kPlayRows)}, {mask(kPauseRows), nullptr, 8}}},
    {Symbol::FastForward, 10, 9, {{mask(kPlayRows)}, {mask(kPlayRows), nullptr, 5}}},
    {Symbol::Previous,
     13,
     9,
     {{mask(kBarRows)}, {mask(kBackRows), nullptr, 3}, {mask(kBackRows), nullptr, 8}}},
    {Symbol::StopEject,
     19,
     9,
     {{mask(kStopRows), nullptr, 0, 1}, {mask(kEjectRows), nullptr, 12, 1}}},
    {Symbol::Next,
     13,
     9,
     {{mask(kPlayRows)}, {mask(kPlayRows), nullptr, 5}, {mask(kBarRows), nullptr, 11}}},
    {Symbol::VolumeDown, 14, 9, {{mask(kSpeakerRows)}, {mask(kMinusRows), nullptr, 7, 1}}},
    {Symbol::VolumeUp, 14, 9, {{mask(kSpeakerRows)}, {mask(kPlusRows), nullptr, 7, 1}}},
    {Symbol::Loop, 23, 7, {{{}, "LOOP"}}},
    {Symbol::Halve, 11, 7, {{{}, "/2"}}},
    {Symbol::Double, 11, 7, {{{}, "*2"}}},
    {Symbol::Record, 27, 7, {{mask(kDotRows), nullptr, 0, 0, true}, {{}, "REC", 10}}},
    {Symbol::PresetDown, 7, 7, {{mask(kMinusRows)}}},
    {Symbol::PresetUp, 7, 7, {{mask(kPlusRows)}}},
};

const SymbolSpec &specOf(Symbol symbol)
{
    return *std::find_if(std::begin(kSymbols), std::end(kSymbols),
                         [symbol](const SymbolSpec &s) { return s.symbol == symbol; });
}

void drawSymbol(Bitmap &b, int x, int y, Symbol symbol, const Face &face, uint32_t recordColor)
{
    for (const Part &part : specOf(symbol).parts) {
        const int px = x + part.dx, py = y + part.dy;
        if (part.text) {
            drawText(b, px, py + 1, part.text, kLetters, face.inkShade);
            drawText(b, px, py, part.text, kLetters, face.ink);
        } else if (part.recordDot) {
            drawMask(b, px, py + 1, part.mask, face.inkShade);
            drawMask(b, px, py, part.mask, recordColor);
        } else if (part.mask.height) {
            drawInked(b, px, py, part.mask, face);
        }
    }
}

// --- Buttons and keys ---

enum class Lit { No, Yes };

// A raised face in its outline with the corners cut off; a lit one is pressed in: its bevel
// turns round.
void drawFace(Bitmap &b, const QRect &r, const SkinPalette &p, Lit lit)
{
    const Face &face = lit == Lit::Yes ? p.lit : p.up;
    hLine(b, r.x() + 1, r.y(), r.width() - 2, p.outline);
    hLine(b, r.x() + 1, r.bottom(), r.width() - 2, p.outline);
    vLine(b, r.x(), r.y() + 1, r.height() - 2, p.outline);
    vLine(b, r.right(), r.y() + 1, r.height() - 2, p.outline);
    const QRect inner = r.adjusted(1, 1, -1, -1);
    gradient(b, inner, face.top, face.bottom);
    if (lit == Lit::Yes)
        bevel(b, inner, face.dark, face.light);
    else
        bevel(b, inner, face.light, face.dark);
}

// The symbol is centred on the face, a pixel lower and to the right while the button is
// pressed.
void drawButton(Bitmap &b, const QRect &r, Symbol symbol, const SkinPalette &p, Lit lit)
{
    drawFace(b, r, p, lit);
    const SymbolSpec &spec = specOf(symbol);
    const int press = lit == Lit::Yes ? 1 : 0;
    const int x = r.x() + (r.width() - spec.width + 1) / 2 + press;
    // Centred with its shadow row.
    const int y = r.y() + (r.height() - spec.height - 1) / 2 + press;
    drawSymbol(b, x, y, symbol, lit == Lit::Yes ? p.lit : p.up,
               lit == Lit::Yes ? p.recordLit : p.record);
}

// A key with its number, 15x14 at the top of its 15x16 place; its last two rows are the body's.
constexpr QSize kKeySize {15, 14};

void drawKey(Bitmap &b, int x, int y, int number, const SkinPalette &p, Lit lit)
{
    drawFace(b, QRect(QPoint(x, y), kKeySize), p, lit);
    const Face &face = lit == Lit::Yes ? p.lit : p.up;
    const std::string label = std::to_string(number);
    const int press = lit == Lit::Yes ? 1 : 0;
    const int tx = x + (kKeySize.width() - textWidth(label, kKeyDigits) + 1) / 2 + press;
    const int ty = y + 3 + press;
    drawText(b, tx, ty + 1, label, kKeyDigits, face.inkShade);
    drawText(b, tx, ty, label, kKeyDigits, face.ink);
}

// --- The window's layout ---

// The buttons as drawn. The volume buttons' hit areas share two columns; their pictures keep
// a gap there instead, which is alike in both window pictures.
struct ButtonSpec
{
    QRect rect;
    Symbol symbol;
};

constexpr ButtonSpec kButtons[] = {
    {{87, 57, 40, 16}, Symbol::Rewind},       {{137, 57, 40, 16}, Symbol::PlayPause},
    {{187, 57, 40, 16}, Symbol::FastForward}, {{87, 74, 40, 16}, Symbol::Previous},
    {{137, 74, 40, 16}, Symbol::StopEject},   {{187, 74, 40, 16}, Symbol::Next},
    {{230, 74, 38, 16}, Symbol::VolumeDown},  {{270, 74, 41, 16}, Symbol::VolumeUp},
    {{45, 57, 40, 16}, Symbol::Loop},         {{2, 74, 40, 16}, Symbol::Halve},
    {{45, 74, 40, 16}, Symbol::Double},       {{2, 57, 40, 16}, Symbol::Record},
    {{2, 40, 20, 16}, Symbol::PresetDown},    {{65, 40, 20, 16}, Symbol::PresetUp},
};

// The ten preset keys, five to a row, and the twenty track keys, five to a row.
QPoint presetKeyAt(int n)
{
    return {17 * ((n - 1) % 5), 18 * ((n - 1) / 5)};
}
QPoint trackKeyAt(int k)
{
    return {230 + 17 * ((k - 1) % 5), 18 * ((k - 1) / 5)};
}

constexpr int kColumnLeft = 87; // the display column, 140 wide
constexpr QRect kInfoBar {kColumnLeft, 25, 140, 15};
constexpr QRect kTrackBar {kColumnLeft, 41, 140, 16};

// --- The display and its glyphs ---

// The empty display: a flat field in a one-pixel inset edge.
void drawDisplay(Bitmap &b, const SkinPalette &p)
{
    b.fill(b.rect(), p.field | kOpaque);
    bevel(b, b.rect(), p.fieldShade, p.fieldLight);
}

// clang-format off
constexpr std::string_view kStateRows[] = {
    // idle: a cross   stopped: a square  playing: a triangle
    ".........", ".........", "..#......",
    ".##...##.", ".#######.", "..##.....",
    ".###.###.", ".#######.", "..###....",
    "..#####..", ".#######.", "..####...",
    "...###...", ".#######.", "..#####..",
    "..#####..", ".#######.", "..####...",
    ".###.###.", ".#######.", "..###....",
    ".##...##.", ".#######.", "..##.....",
    ".........", ".........", "..#......",
};
constexpr std::string_view kRepeatOnRows[] = {
    "........#....",
    "........##...",
    "...########..",
    "..#########..",
    ".##.....##...",
    ".##.....#.##.",
    ".##.#.....##.",
    "...##.....##.",
    "..#########..",
    "..########...",
    "...##........",
    "....#........",
};
constexpr std::string_view kRepeatOffRows[] = {
    ".............",
    ".............",
    ".............",
    "........#....",
    "........##...",
    ".##########..",
    ".##########..",
    "........##...",
    "........#....",
    ".............",
    ".............",
    ".............",
};
// clang-format on

void drawStateGlyphs(Bitmap &b, const SkinPalette &p)
{
    b.fill(b.rect(), p.field | kOpaque);
    for (int row = 0; row < 9; ++row)
        for (int cell = 0; cell < 3; ++cell)
            for (int col = 0; col < 9; ++col)
                if (kStateRows[row * 3 + cell][col] == '#')
                    b.setPixel(9 * cell + col, row, p.segment | kOpaque);
}

void drawRepeatGlyphs(Bitmap &b, const SkinPalette &p)
{
    b.fill(b.rect(), p.field | kOpaque);
    drawMask(b, 0, 0, mask(kRepeatOnRows), p.segment);
    drawMask(b, 13, 0, mask(kRepeatOffRows), p.segment);
}

// --- The track bar's thumb ---

// A raised slider with its corners cut: grip lines either side of a centre mark in the lit
// colour, the mark that points at the position. The corners show the picture's transparent
// colour, which its bottom-left pixel gives.
void drawThumb(Bitmap &b, const SkinPalette &p, Lit lit)
{
    constexpr uint32_t kKey = 0xFFFF00FF;
    b.fill(b.rect(), kKey);
    const QRect r = b.rect();
    drawFace(b, r, p, Lit::No);
    const Face &face = lit == Lit::Yes ? p.lit : p.up;
    gradient(b, r.adjusted(2, 2, -2, -2), face.top, face.bottom);
    for (int x : {9, 12, 21, 24}) {
        vLine(b, x, 4, 7, face.dark);
        vLine(b, x + 1, 4, 7, face.light);
    }
    const uint32_t mark = lit == Lit::Yes ? p.lit.ink : p.lit.bottom;
    fillBox(b, 16, 3, 3, 9, p.outline);
    vLine(b, 17, 3, 9, mark);
}

// --- Whole pictures ---

// The body: a dark gradient with a one-pixel outer bevel and grooves between the sections.
void drawCase(Bitmap &b, const SkinPalette &p)
{
    gradient(b, b.rect(), p.caseTop, p.caseBottom);
    bevel(b, b.rect(), p.caseLight, p.caseDark);
    for (int x : {85, 228}) {
        vLine(b, x, 1, 89, p.caseDark);
        vLine(b, x + 1, 1, 89, p.caseLight);
    }
}

void drawInfoBar(Bitmap &b, const SkinPalette &p)
{
    fillBox(b, kInfoBar.x(), kInfoBar.y(), kInfoBar.width(), kInfoBar.height(), p.infoBack);
    bevel(b, kInfoBar, p.caseDark, p.infoEdge);
}

// A groove along the track bar with dots of a scale below it.
void drawTrackBar(Bitmap &b, const SkinPalette &p)
{
    const int x = kTrackBar.x() + 2, w = kTrackBar.width() - 4, y = kTrackBar.y() + 6;
    hLine(b, x, y, w, p.caseDark);
    fillBox(b, x, y + 1, w, 2, p.slot);
    hLine(b, x, y + 3, w, p.slotLight);
    for (int i = 0; i <= 10; ++i)
        b.setPixel(kTrackBar.x() + 17 + 10 * i + (i * 5) / 10, kTrackBar.y() + 12,
                   p.engraving | kOpaque);
}

// The empty places of the twenty track keys: each a dark recess.
void drawKeySockets(Bitmap &b, const SkinPalette &p)
{
    for (int k = 1; k <= 20; ++k) {
        const QPoint at = trackKeyAt(k);
        const QRect r(at, kKeySize);
        fillBox(b, r.x(), r.y(), r.width(), r.height(), p.socket);
        bevel(b, r, p.caseDark, p.socketLight);
    }
}

void drawWindow(Bitmap &b, const SkinPalette &p, Lit lit)
{
    drawCase(b, p);
    for (int n = 1; n <= 10; ++n)
        drawKey(b, presetKeyAt(n).x(), presetKeyAt(n).y(), n, p, lit);
    const char *presetLabel = "PRESET";
    drawText(b, 44 - textWidth(presetLabel, kEngraving) / 2, 46, presetLabel, kEngraving,
             p.engraving);
    for (const ButtonSpec &button : kButtons)
        drawButton(b, button.rect, button.symbol, p, lit);
    drawInfoBar(b, p);
    drawTrackBar(b, p);
    drawKeySockets(b, p);
}

// The title bar: rows 0..14 normal, 15..29 held, with its menu, minimize and close buttons.
constexpr std::string_view kMenuRows[] = {"#######", ".......", "#######", ".......", "#######"};
constexpr std::string_view kMinimizeRows[] = {"#######", "#######"};
constexpr std::string_view kCloseRows[] = {
    "##...##", ".##.##.", "..###..", "...#...", "..###..", ".##.##.", "##...##",
};

struct TitleButton
{
    int x;
    Mask icon;
    int iconTop;
};

const TitleButton kTitleButtons[] = {
    {0, mask(kMenuRows), 5},
    {107, mask(kMinimizeRows), 9},
    {124, mask(kCloseRows), 4},
};

void drawTitleButton(Bitmap &b, int x, int y, const TitleButton &button, const SkinPalette &p,
                     Lit lit)
{
    drawFace(b, QRect(x, y, 16, 15), p, lit);
    const int press = lit == Lit::Yes ? 1 : 0;
    drawInked(b, x + 4 + press, y + button.iconTop + press - 1, button.icon,
              lit == Lit::Yes ? p.lit : p.up);
}

void drawTitleRow(Bitmap &b, int y, const SkinPalette &p, bool held)
{
    gradient(b, QRect(0, y, 140, 15), p.titleTop, p.titleBottom);
    hLine(b, 0, y + 14, 140, p.caseDark);
    const char *title = "QUAVELIN";
    const int x = 16 + (91 - textWidth(title, kLetters)) / 2;
    drawText(b, x, y + 5, title, kLetters, p.caseDark);
    drawText(b, x, y + 4, title, kLetters, held ? p.titleTextHeld : p.titleText);
    for (const TitleButton &button : kTitleButtons)
        drawTitleButton(b, button.x, y, button, p, Lit::No);
}

} // namespace

SkinPictures drawSkinPictures(const SkinPalette &p)
{
    SkinPictures s;
    drawDisplay(s.DisImg, p);
    drawWindow(s.klad2, p, Lit::No);
    drawWindow(s.klad1, p, Lit::Yes);
    // The display column's top shows the display, as it does on screen.
    s.klad2.copyRect(kColumnLeft, 0, s.DisImg, s.DisImg.rect());
    s.klad1.copyRect(kColumnLeft, 0, s.DisImg, s.DisImg.rect());

    drawTitleRow(s.titleim, 0, p, false);
    drawTitleRow(s.titleim, 15, p, true);
    drawTitleButton(s.s1, 0, 0, kTitleButtons[0], p, Lit::Yes);
    drawTitleButton(s.s3, 0, 0, kTitleButtons[1], p, Lit::Yes);
    drawTitleButton(s.s4, 0, 0, kTitleButtons[2], p, Lit::Yes);

    drawStateGlyphs(s.StavImg, p);
    drawRepeatGlyphs(s.RepImg, p);
    // Unlit segments show faintly. The field is the digit pictures' transparent colour.
    const uint32_t unlit = mix(p.field, p.segment, p.unlitSegment);
    drawSegmentDigits(s.Digits1, 15, {2, 1}, {12, 21}, 3, p.field, p.segment, unlit);
    drawSegmentDigits(s.Digits2, 10, {1, 0}, {7, 15}, 2, p.field, p.segment, unlit);

    // The labels lie on the panel's own background, so that what a key leaves around its face
    // is the body as the window shows it.
    s.alla.copyRect(0, 0, s.klad2, QRect(230, 0, 83, 70));
    for (int k = 1; k <= 20; ++k)
        drawKey(s.alla, trackKeyAt(k).x() - 230, trackKeyAt(k).y(), k, p, Lit::No);

    drawThumb(s.tr1, p, Lit::No);
    drawThumb(s.tr2, p, Lit::Yes);
    return s;
}

// clang-format off
const SkinPalette kBuiltin {
    "Built-in",
    0xFF1E1E1E, 0xFF0A0A0A, 0xFF3C3C3C, 0xFF000000, 0xFF000000,
    {0xFF6E6E6E, 0xFF3A3A3A, 0xFFA0A0A0, 0xFF262626, 0xFFEAEAEA, 0xFF161616},
    {0xFFFFB64A, 0xFFE87000, 0xFFFFDCA8, 0xFF8A4000, 0xFF1C0C00, 0xFFFFC980},
    0xFF060606, 0xFF2C2C2C,
    0xFFC02828, 0xFFA01010,
    0xFF8C8C8C,
    0xFFF7A12B, 0xFF6E3A00, 0xFFFFD08A, 0xFF100800, 40,
    0xFF050505, 0xFF2C2C2C,
    0xFF000000, 0xFF3C3C3C,
    0xFF363636, 0xFF141414, 0xFFB4B4B4, 0xFFFFA434,
    0xFFF8AC10, 0xFF000000,
};

const SkinPalette kShipped[] = {
    {
        "Midnight",
        0xFF16203A, 0xFF080C1A, 0xFF34426A, 0xFF02040A, 0xFF02040A,
        {0xFF4A5A86, 0xFF26304E, 0xFF7C8CBC, 0xFF141A30, 0xFFDCE6FF, 0xFF0A0E1C},
        {0xFF86DEFF, 0xFF1E8CE0, 0xFFCCF2FF, 0xFF0A4478, 0xFF041428, 0xFFAEE8FF},
        0xFF050914, 0xFF242E4C,
        0xFFD0406A, 0xFF901030,
        0xFF7C8CB4,
        0xFF72C8F2, 0xFF163E64, 0xFFBCE8FF, 0xFF061830, 34,
        0xFF03060E, 0xFF242E4C,
        0xFF02040A, 0xFF34426A,
        0xFF2C3A5E, 0xFF101830, 0xFF9CACD4, 0xFF86DEFF,
        0xFF86D4FF, 0xFF061830,
    },
    {
        "Daylight",
        0xFFE8E8E4, 0xFFC2C2BC, 0xFFFFFFFF, 0xFF8C8C86, 0xFF6C6C68,
        {0xFFFCFCFA, 0xFFD6D6D0, 0xFFFFFFFF, 0xFF9C9C96, 0xFF2C2C2C, 0xFFFFFFFF},
        {0xFF8CC8FF, 0xFF2E7CD6, 0xFFD0E8FF, 0xFF184A86, 0xFFFFFFFF, 0xFF163E70},
        0xFFB0B0AA, 0xFFF4F4F0,
        0xFFD83030, 0xFFE83838,
        0xFF6C6C68,
        0xFFC6D2B2, 0xFF7A8468, 0xFFEAF2DE, 0xFF182012, 26,
        0xFFD6DCC6, 0xFFF4F4F0,
        0xFF8C8C86, 0xFFFFFFFF,
        0xFFF4F4F0, 0xFFCECEC8, 0xFF505050, 0xFF2E7CD6,
        0xFF182012, 0xFF182012,
    },
};
// clang-format on

const SkinPalette &builtinSkinPalette()
{
    return kBuiltin;
}

std::span<const SkinPalette> shippedSkinPalettes()
{
    return kShipped;
}

QString skinColorText(uint32_t color)
{
    return QStringLiteral("%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace quavelin
