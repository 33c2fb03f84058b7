// Paints the main menu as the program's own rules paint it on this desktop, for the end-to-end
// tests to compare with what the real popup shows on the screen.
// menu_picture OUT.png [DATA-FOLDER...]: the skin items come from the data folders given.

#include "platform/qt/QtFonts.h"
#include "platform/sim/SimMachine.h"
#include "player/QvMain.h"
#include "ui/Bitmap.h"
#include "views/PopupMenuView.h"

#include <QApplication>
#include <QImage>

using namespace quavelin;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2)
        return 2;
    sim::SimMachine machine;
    machine.desktop.folders = args.mid(2);
    QtFonts fonts;
    machine.platform.fonts = &fonts;
    TQvMainForm form(machine.platform);
    form.QvMainMenu.SetMetrics(desktopMenuMetrics(&fonts));
    form.QvMainMenu.Popup(0, 0);
    const Bitmap picture = form.QvMainMenu.PaintMenu(form.QvMainMenu);
    const QImage image(reinterpret_cast<const uchar *>(picture.bits()), picture.width(),
                       picture.height(), picture.stride(), QImage::Format_RGB32);
    return image.save(args.at(1)) ? 0 : 1;
}
