// What plays next: the end of a play and the program order.

#include "player/QvMain.h"

namespace quavelin {

void TQvMainForm::MciNotify()
{
    // FIXME: advancing the program and repeating the disc come with the playing code.
    RefreshPlayState();
}

} // namespace quavelin
