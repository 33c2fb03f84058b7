#pragma once

#include "ui/Bitmap.h"
#include "ui/Controls.h"

#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace quavelin {

// The window's outline as rectangles of one pixel row each, in batches of at most kRegionBatch;
// the outline is the union of every batch, and a batch is what the platform turns into a
// region at once.
using RegionBatches = std::vector<std::vector<QRect>>;
inline constexpr int kRegionBatch = 2000;

// Every run of pixels that are not `transparent` (0xRRGGBB) within `tolerance` on each of red,
// green and blue, row by row from the top, left to right: what of the picture belongs to the
// window. With tolerance 0 only that colour exactly is see-through.
[[nodiscard]] RegionBatches RegionFromPicture(const Bitmap &picture,
                                              uint32_t transparent = 0xFFFFFF, int tolerance = 0);

// The about window's own picture, 237 x 249: a dark panel with rounded corners and a bevel in
// the face's style, four screw holes and white round it, where the window is see-through.
[[nodiscard]] Bitmap AboutPicture();

// The about window: the product's picture with the credits over it; any click on either
// closes it. Created hidden, second of the four windows; shown modally. Main thread only.
class TQvAboutForm : public FormWindow
{
public:
    TQvAboutForm();

    // Builds the window's outline from Image1.
    void FormCreate();
    void Image1Click() { Close(); }
    void RzLabel1Click() { Close(); }
    // Shows the window and returns when it has closed.
    void ShowModal();
    void Close() { Hide(); }

    QString Caption = QStringLiteral("About Quavelin");
    // Where the window stands on the screen, and its size (the picture's).
    static constexpr int Left = 380;
    static constexpr int Top = 236;
    static constexpr int Width = 237;
    static constexpr int Height = 249;

    Bitmap Image1; // the picture; pure white is not part of the window
    // The credits over the picture, in lines, centred: white serif of 19 pixels with a
    // one-pixel maroon shadow.
    Label RzLabel1;
    static constexpr QRect kLabelRect {10, 30, 216, 196};
    static constexpr uint32_t kLabelColor = 0xFFFFFF;
    static constexpr uint32_t kLabelShadow = 0x800000; // maroon
    RegionBatches Region; // the window's outline, built by FormCreate

    // For the view: runs a modal loop while the window shows (it has been shown already).
    std::function<void()> RunModal;
};

} // namespace quavelin
