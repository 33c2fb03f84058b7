#pragma once

#include <QIcon>
#include <QStringList>

namespace quavelin {

// The program's icon: the desktop theme's "quavelin" when the theme has it (an installed
// program), else the pictures the build draws next to the executable or that an install put
// into a data folder. A null icon when there is none anywhere.
[[nodiscard]] QIcon programIcon();

// The folders that may hold the icon in the layout of an icon theme
// (<folder>/hicolor/<n>x<n>/apps/quavelin.png), in the order they are tried: the executable's
// own `icons`, its prefix's share/icons, then the `icons` of each XDG data folder.
[[nodiscard]] QStringList programIconFolders();

// The icon from the first of `folders` that holds any of its sizes; null when none does.
[[nodiscard]] QIcon programIconFrom(const QStringList &folders);

} // namespace quavelin
