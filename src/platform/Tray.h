#pragma once

#include "ui/Bitmap.h"

#include <QString>
#include <functional>

namespace quavelin {

// What an update of a notification icon carries, as flags.
enum TrayPart : unsigned {
    TrayPartMessage = 1, // where mouse actions on the icon are reported
    TrayPartIcon = 2,
    TrayPartTip = 4,
    TrayPartAll = TrayPartMessage | TrayPartIcon | TrayPartTip,
};

// One icon of the notification area: its identifier, the message its mouse actions come as,
// its picture and its tip (at most 63 characters).
struct TrayIconData
{
    int id = 0;
    int callbackMessage = 0;
    Bitmap icon;
    QString tip;
};

// A mouse action on an icon.
enum class TrayMouse { Move, LeftDown, LeftUp, LeftDoubleClick, RightDown, Other };

// The notification area of the desktop's panel. Results are not reported: a desktop without
// one shows nothing and the program runs on. Main thread only.
class Tray
{
public:
    virtual ~Tray() = default;
    virtual void add(const TrayIconData &data) = 0;
    // Changes the given parts (TrayPart flags) of an icon that was added.
    virtual void modify(const TrayIconData &data, unsigned parts) = 0;
    virtual void remove(int id) = 0;
    // The program's own icon.
    [[nodiscard]] virtual Bitmap applicationIcon() = 0;

    // Mouse actions on an icon (by its id), delivered from the event loop, never from inside
    // the desktop's own handling of the action.
    std::function<void(int id, TrayMouse action)> OnMouse;
};

} // namespace quavelin
