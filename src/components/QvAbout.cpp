#include "components/QvAbout.h"

#include "display/pixelart.h"

#include <algorithm>
#include <cstdlib>

namespace quavelin {

namespace {

constexpr uint32_t kOpaque = 0xFF000000;

bool isTransparent(uint32_t pixel, uint32_t transparent, int tolerance)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        const int value = int((pixel >> shift) & 0xFF);
        const int low = int((transparent >> shift) & 0xFF);
        if (value < low || value > std::min(255, low + tolerance))
            return false;
    }
    return true;
}

// The picture's layout: the panel's corners, its bevel and the screw holes near its corners.
constexpr int kCornerRadius = 14;
constexpr int kBevel = 2;
constexpr int kScrewRadius = 3;
constexpr int kScrewInset = 16;
constexpr uint32_t kPanelTop = 0x40454E;
constexpr uint32_t kPanelBottom = 0x131519;
constexpr uint32_t kBevelLight = 0x8A9099;
constexpr uint32_t kBevelDark = 0x050608;
constexpr uint32_t kGrooveDark = 0x0B0C0F;
constexpr uint32_t kGrooveLight = 0x5A606A;
constexpr uint32_t kAmber = 0xF8AC10; // the info bar's colour
constexpr uint32_t kWhite = 0xFFFFFF;

// Whether (x, y) lies within the rounded rectangle, `inset` pixels inside the picture's edge.
bool inPanel(int x, int y, int width, int height, int inset)
{
    const int r = kCornerRadius - inset;
    const int left = inset, top = inset, right = width - 1 - inset, bottom = height - 1 - inset;
    if (x < left || x > right || y < top || y > bottom)
        return false;
    const int cx = std::clamp(x, left + r, right - r);
    const int cy = std::clamp(y, top + r, bottom - r);
    const int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r;
}

} // namespace

RegionBatches RegionFromPicture(const Bitmap &picture, uint32_t transparent, int tolerance)
{
    RegionBatches batches;
    std::vector<QRect> batch;
    const auto add = [&](const QRect &run) {
        // The buffer grows by 100 rectangles at a time.
        if (batch.size() == batch.capacity())
            batch.reserve(batch.capacity() + 100);
        batch.push_back(run);
        if (int(batch.size()) == kRegionBatch) {
            batches.push_back(std::move(batch));
            batch = {};
        }
    };
    for (int y = 0; y < picture.height(); ++y) {
        const uint32_t *row = picture.bits() + y * picture.width();
        int x = 0;
        while (x < picture.width()) {
            while (x < picture.width() && isTransparent(row[x], transparent, tolerance))
                ++x;
            const int start = x;
            while (x < picture.width() && !isTransparent(row[x], transparent, tolerance))
                ++x;
            if (x > start)
                add(QRect(start, y, x - start, 1));
        }
    }
    if (!batch.empty())
        batches.push_back(std::move(batch));
    return batches;
}

Bitmap AboutPicture()
{
    const int w = TQvAboutForm::Width, h = TQvAboutForm::Height;
    Bitmap picture(w, h, kOpaque | kWhite);
    for (int y = 0; y < h; ++y) {
        const uint32_t body = pixelart::mix(kPanelTop, kPanelBottom, y, h - 1) & 0xFFFFFF;
        for (int x = 0; x < w; ++x) {
            if (!inPanel(x, y, w, h, 0))
                continue;
            uint32_t color = body;
            if (!inPanel(x, y, w, h, kBevel))
                // The light falls from the top left.
                color = std::min(x, y) <= std::min(w - 1 - x, h - 1 - y) ? kBevelLight : kBevelDark;
            picture.setPixel(x, y, kOpaque | color);
        }
    }
    // Grooves above and below the credits, and an amber line of lamps in the upper one.
    for (const int y : {26, 229}) {
        picture.fill(QRect(kCornerRadius, y, w - 2 * kCornerRadius, 1), kOpaque | kGrooveDark);
        picture.fill(QRect(kCornerRadius, y + 1, w - 2 * kCornerRadius, 1), kOpaque | kGrooveLight);
    }
    for (int x = w / 2 - 40; x <= w / 2 + 40; x += 8)
        picture.fill(QRect(x, 14, 3, 3), kOpaque | kAmber);
    // The screw holes go through the panel.
    for (const int cy : {kScrewInset, h - 1 - kScrewInset})
        for (const int cx : {kScrewInset, w - 1 - kScrewInset})
            for (int dy = -kScrewRadius; dy <= kScrewRadius; ++dy)
                for (int dx = -kScrewRadius; dx <= kScrewRadius; ++dx)
                    if (dx * dx + dy * dy <= kScrewRadius * kScrewRadius)
                        picture.setPixel(cx + dx, cy + dy, kOpaque | kWhite);
    return picture;
}

TQvAboutForm::TQvAboutForm()
    : Image1(AboutPicture())
{
    RzLabel1.Caption = QStringLiteral("Quavelin 2.12\n\nan audio-CD player\nfor Linux desktops\n\n"
                                      "made by\nTOVEK");
}

void TQvAboutForm::FormCreate()
{
    Region = RegionFromPicture(Image1);
}

void TQvAboutForm::ShowModal()
{
    Show();
    if (RunModal)
        RunModal();
}

} // namespace quavelin
