// The main window's keys: each calls what its button or menu entry calls.

#include "options/QvOpts.h"
#include "player/QvMain.h"

namespace quavelin {

namespace {

// Which modifiers a key's row allows. Only Shift, Ctrl and Alt count; the keypad flag tells
// the keypad's keys from the others and Meta is not looked at.
enum class Held { Any, Nothing, CtrlAlone, NotCtrlAlone };

enum class Pad { No, Yes };

struct KeyRow
{
    int key;
    Pad pad;
    Held held;
    void (*action)(TQvMainForm &form);
};

template<int n>
void playTrack(TQvMainForm &form)
{
    form.PlayTrack(n);
}

void showOptionsAt(TQvMainForm &form, TQvOptionsForm::Page page)
{
    if (!form.QvOptionsForm)
        return;
    form.QvOptionsForm->ShowPage(page);
    form.QvOptionsForm->Show();
}

constexpr auto kNone = Held::Nothing;
constexpr auto kCtrl = Held::CtrlAlone;

constexpr KeyRow kKeys[] = {
    {Qt::Key_Space, Pad::No, Held::Any,
     [](TQvMainForm &f) { f.stop1MouseUp(MouseButton::Left, 0, 0); }},
    {Qt::Key_E, Pad::No, kNone, [](TQvMainForm &f) { f.stop1MouseUp(MouseButton::Right, 0, 0); }},
    {Qt::Key_P, Pad::No, kNone, [](TQvMainForm &f) { f.play1MouseUp(MouseButton::Left, 0, 0); }},
    {Qt::Key_1, Pad::Yes, Held::NotCtrlAlone, playTrack<1>},
    {Qt::Key_2, Pad::Yes, Held::NotCtrlAlone, playTrack<2>},
    {Qt::Key_3, Pad::Yes, Held::NotCtrlAlone, playTrack<3>},
    {Qt::Key_4, Pad::Yes, Held::NotCtrlAlone, playTrack<4>},
    {Qt::Key_5, Pad::Yes, Held::NotCtrlAlone, playTrack<5>},
    {Qt::Key_6, Pad::Yes, Held::NotCtrlAlone, playTrack<6>},
    {Qt::Key_7, Pad::Yes, Held::NotCtrlAlone, playTrack<7>},
    {Qt::Key_8, Pad::Yes, Held::NotCtrlAlone, playTrack<8>},
    {Qt::Key_9, Pad::Yes, Held::NotCtrlAlone, playTrack<9>},
    {Qt::Key_0, Pad::Yes, Held::NotCtrlAlone, playTrack<10>},
    {Qt::Key_1, Pad::Yes, kCtrl, playTrack<11>},
    {Qt::Key_2, Pad::Yes, kCtrl, playTrack<12>},
    {Qt::Key_3, Pad::Yes, kCtrl, playTrack<13>},
    {Qt::Key_4, Pad::Yes, kCtrl, playTrack<14>},
    {Qt::Key_5, Pad::Yes, kCtrl, playTrack<15>},
    {Qt::Key_6, Pad::Yes, kCtrl, playTrack<16>},
    {Qt::Key_7, Pad::Yes, kCtrl, playTrack<17>},
    {Qt::Key_8, Pad::Yes, kCtrl, playTrack<18>},
    {Qt::Key_9, Pad::Yes, kCtrl, playTrack<19>},
    {Qt::Key_0, Pad::Yes, kCtrl, playTrack<20>},
    {Qt::Key_F1, Pad::No, Held::Any, [](TQvMainForm &f) { f.Configure2Click(); }},
    {Qt::Key_F10, Pad::No, Held::Any,
     [](TQvMainForm &f) {
         if (f.PopupMainMenu)
             f.PopupMainMenu(QPoint(f.Left + f.DisplayLeft + 2, f.Top));
     }},
    // "=" is the key that also carries "+"; with Shift it is "+" and asks for no modifier.
    {Qt::Key_Equal, Pad::No, kNone, [](TQvMainForm &f) { f.plus1Click(); }},
    {Qt::Key_Comma, Pad::No, kNone,
     [](TQvMainForm &f) { f.previous1MouseUp(MouseButton::Left, 0, 0); }},
    {Qt::Key_Minus, Pad::No, kNone, [](TQvMainForm &f) { f.minus1Click(); }},
    {Qt::Key_Period, Pad::No, kNone,
     [](TQvMainForm &f) { f.next1MouseUp(MouseButton::Left, 0, 0); }},

    // The keys the main menu and the shortcut list show beside their entries.
    {Qt::Key_S, Pad::No, kCtrl, [](TQvMainForm &f) { f.SelectSkinDirectory1->Click(); }},
    {Qt::Key_P, Pad::No, kCtrl, [](TQvMainForm &f) { f.Configure3->Click(); }},
    {Qt::Key_R, Pad::No, kCtrl, [](TQvMainForm &f) { f.Repeat1->Click(); }},
    {Qt::Key_I, Pad::No, kCtrl, [](TQvMainForm &f) { f.showtrackinfos1->Click(); }},
    {Qt::Key_X, Pad::No, kCtrl, [](TQvMainForm &f) { f.Exit1->Click(); }},
    {Qt::Key_M, Pad::No, kCtrl, [](TQvMainForm &f) { f.MiniPlayer1->Click(); }},
    {Qt::Key_C, Pad::No, kCtrl,
     [](TQvMainForm &f) { showOptionsAt(f, TQvOptionsForm::Page::General); }},
    {Qt::Key_V, Pad::No, kCtrl,
     [](TQvMainForm &f) { showOptionsAt(f, TQvOptionsForm::Page::Visual); }},
};

bool allows(Held rule, Qt::KeyboardModifiers held)
{
    const bool ctrlAlone = held == Qt::ControlModifier;
    switch (rule) {
    case Held::Any:
        return true;
    case Held::Nothing:
        return held == Qt::NoModifier;
    case Held::CtrlAlone:
        return ctrlAlone;
    case Held::NotCtrlAlone:
        return !ctrlAlone;
    }
    return false;
}

} // namespace

void TQvMainForm::FormKeyDown(int key, Qt::KeyboardModifiers shift)
{
    const Qt::KeyboardModifiers held =
        shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const Pad pad = shift.testFlag(Qt::KeypadModifier) ? Pad::Yes : Pad::No;
    for (const KeyRow &row : kKeys) {
        if (row.key == key && row.pad == pad && allows(row.held, held)) {
            row.action(*this);
            return;
        }
    }
}

void TQvMainForm::Configure2Click()
{
    if (QvOptionsForm)
        QvOptionsForm->Show();
}

} // namespace quavelin
