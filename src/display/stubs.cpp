// Drawing, skins, meters, volume and wording. These are called at their places in the player's
// flow; until the display code lands they change only the state they own.

#include "player/QvMain.h"

namespace quavelin {

void TQvMainForm::LoadLanguageFile(const QString &) { }

void TQvMainForm::FreeLanguageMenuItems() { }

} // namespace quavelin
