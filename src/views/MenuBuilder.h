#pragma once

class QMenu;

namespace quavelin {

struct MenuItem;

// Fills a QMenu with the entries of a menu model: captions, shortcut labels, check marks,
// enabling, separators and submenus. Choosing an entry runs its click after the menu has
// finished with the choice (queued to the menu's owner, or the application).
void fillMenu(QMenu &menu, const MenuItem &model);

} // namespace quavelin
