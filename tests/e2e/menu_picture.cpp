// Paints the main menu as the program's own rules paint it on this desktop, for the end-to-end
// tests to compare with what the real popup shows on the screen.
// menu_picture OUT.png [--options] [DATA-FOLDER...]: the skin items come from the data folders
// given; --options paints the playlist window's menu instead. It prints where the entries are:
// a line "NAME Y" for every named entry of the menu and of its submenus, Y the middle of the
// entry from the top of its popup.

#include "platform/qt/QtFonts.h"
#include "platform/sim/SimMachine.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"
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
    const bool options = args.size() > 2 && args.at(2) == QLatin1String("--options");
    sim::SimMachine machine;
    machine.desktop.folders = args.mid(options ? 3 : 2);
    QtFonts fonts;
    machine.platform.fonts = &fonts;
    TQvMainForm form(machine.platform);
    TQvListForm list(form);
    TQvPopupMenu &menu = options ? list.OptionsMenu : form.QvMainMenu;
    menu.SetMetrics(desktopMenuMetrics(&fonts));
    menu.Popup(0, 0);
    printRows(menu, menu);
    const Bitmap picture = menu.PaintMenu(menu);
    const QImage image(reinterpret_cast<const uchar *>(picture.bits()), picture.width(),
                       picture.height(), picture.stride(), QImage::Format_RGB32);
    return image.save(args.at(1)) ? 0 : 1;
}
