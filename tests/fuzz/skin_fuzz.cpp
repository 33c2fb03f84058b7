// skin.ini as the skin loader reads it: any bytes load without harm, and a load is repeatable
// (the same file gives the same face and colours).

#include "fuzz/FuzzSupport.h"
#include "platform/sim/SimMachine.h"
#include "player/QvMain.h"

#include <memory>

using namespace quavelin;
using fuzz::check;

namespace {

struct Player
{
    sim::SimMachine machine;
    std::unique_ptr<TQvMainForm> form = std::make_unique<TQvMainForm>(machine.platform);
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Player player;
    TQvMainForm &form = *player.form;
    const QString ini = fuzz::writeScratch(QStringLiteral("Skin/skin.ini"), fuzz::bytesOf(data, size));
    form.SkinDirectory = QFileInfo(ini).absolutePath();
    form.LoadSkin();
    const Bitmap face = form.AllImg;
    const uint32_t infoColor = form.InfoFontColor;
    form.LoadSkin();
    check(form.AllImg == face, "a second load paints the same face");
    check(form.InfoFontColor == infoColor, "a second load reads the same colour");
    check(player.machine.dialogs.errors.isEmpty(), "skin.ini alone raises no error");
    return 0;
}
