// A language file as the loader reads it: any bytes load without harm, the options dialog's
// lists keep their number of items, and a second load of the same file changes nothing more.

#include "components/QvAbout.h"
#include "fuzz/FuzzSupport.h"
#include "options/QvOpts.h"
#include "platform/sim/SimMachine.h"
#include "player/QvMain.h"
#include "playlist/QvLForm.h"

#include <memory>

using namespace quavelin;
using fuzz::check;

namespace {

// Builds a simulated machine with the player's windows attached, writes each input to a scratch
// language file and loads it twice through the main form. The captions, hints and list items
// gathered after each load are compared as one flat list of strings, and the item counts of four
// option lists are checked last.
struct Player
{
    Player()
    {
        form->FormCreate();
        options->FormCreate();
        form->AttachForms(&about, list.get(), options.get());
    }
    // Members are built in this order: the form takes the machine's platform, and the list and
    // options windows take the form, so none of them may move above what it uses.
    sim::SimMachine machine;
    std::unique_ptr<TQvMainForm> form = std::make_unique<TQvMainForm>(machine.platform);
    TQvAboutForm about;
    std::unique_ptr<TQvListForm> list = std::make_unique<TQvListForm>(*form);
    std::unique_ptr<TQvOptionsForm> options = std::make_unique<TQvOptionsForm>(*form);

    QStringList texts() const
    {
        QStringList all;
        for (const auto &item : form->QvMainMenu.Items)
            all.append(item->Caption);
        for (const HitArea &area : form->HitAreas)
            all.append(area.Hint);
        all << list->Caption << list->SrcLabel.Caption << list->Panels1.Caption << options->Caption
            << form->NoDiscText << form->InfoText;
        for (const ComboBox *box :
             {&options->cb3, &options->mode1cb, &options->mode2cb, &options->mode3cb})
            all.append(box->Items.join(QLatin1Char('#')));
        return all;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Built once and kept between inputs, so wording from an earlier input may still be in place;
    // the check therefore compares two loads with each other, not with the built-in texts.
    static Player player;
    const QString file =
        fuzz::writeScratch(QStringLiteral("Lng/fuzz.lng"), fuzz::bytesOf(data, size));
    player.form->LoadLanguage(file);
    const QStringList once = player.texts();
    player.form->LoadLanguage(file);
    check(player.texts() == once, "a second load of the same file changes nothing");
    check(player.options->cb3.Count() == 4 && player.options->mode1cb.Count() == 5
              && player.options->mode2cb.Count() == 3 && player.options->mode3cb.Count() == 2,
          "the lists keep their number of items");
    return 0;
}
