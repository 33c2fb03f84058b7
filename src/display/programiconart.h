#pragma once

// The program's icon, drawn by code in the face's look: a disc standing behind a small piece of
// the hi-fi body, whose orange display shows the play symbol beside a lit key. Every size is
// drawn for itself with whole pixels, so the icon stays crisp in a panel and in a menu.

#include "ui/Bitmap.h"

#include <array>

namespace quavelin {

// The sizes the desktop's icon theme asks for, in pixels.
inline constexpr std::array<int, 7> kProgramIconSizes {16, 22, 32, 48, 64, 128, 256};

// The icon, `size` × `size` pixels (at least 16); pixels outside the drawing are fully
// transparent (0x00000000).
[[nodiscard]] Bitmap drawProgramIcon(int size);

} // namespace quavelin
