// Paints the main menu as the program's own rules paint it on this desktop, for the end-to-end
// tests to compare with what the real popup shows on the screen.
// menu_picture OUT.png [DATA-FOLDER...]: the skin items come from the data folders given. It
// prints where the entries are: a line "NAME Y" for every named entry of the menu and of its
// submenus, Y the middle of the entry from the top of its popup.

#include "platform/qt/QtFonts.h"
#include "platform/sim/SimMachine.h"
#include "player/QvMain.h"
#include "ui/Bitmap.h"
#include "views/PopupMenuView.h"

#include <QApplication>
#include <QImage>
#include <cstdio>

using namespace quavelin;

namespace {

void printRows(const TQvPopupMenu &menu, const MenuItem &parent)
{
    for (const MenuLayout::Entry &entry : menu.Layout(parent).entries) {
        if (!entry.item->Name.isEmpty())
            std::printf("%s %d\n", qPrintable(entry.item->Name), entry.rect.center().y());
        if (!entry.item->Items.empty())
            printRows(menu, *entry.item);
    }
}

} // namespace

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
    printRows(form.QvMainMenu, form.QvMainMenu);
    const Bitmap picture = form.QvMainMenu.PaintMenu(form.QvMainMenu);
    const QImage image(reinterpret_cast<const uchar *>(picture.bits()), picture.width(),
                       picture.height(), picture.stride(), QImage::Format_RGB32);
    return image.save(args.at(1)) ? 0 : 1;
}
