// The window's buttons: the table of hit areas that catch the mouse over the picture, and the
// pressed and released pictures. A held button shows its rectangle from the pressed skin picture
// klad1; the release copies it back from the normal picture klad2.

#include "player/QvMain.h"

#include <cstdlib>

namespace quavelin {

namespace {

using ButtonHandler = void (TQvMainForm::*)(MouseButton, int, int);
using MoveHandler = void (TQvMainForm::*)(int, int);
using ClickHandler = void (TQvMainForm::*)();

// One hit area of the full window: its name, rectangle, tooltip and handlers.
struct AreaSpec
{
    const char *name;
    QRect rect;
    const char *hint;
    ButtonHandler down = nullptr;
    ButtonHandler up = nullptr;
    MoveHandler move = nullptr;
    ClickHandler click = nullptr;
    ClickHandler dblClick = nullptr;
    bool usesRightButton = true;
};

using F = TQvMainForm;

// Topmost first. The display column's strips overlap by a row each: the title strip lies over
// the display's strip, which lies over the info bar's, as the display covers the info bar when
// the title bar pushes it down. The volume buttons share two columns, where plus1 lies on top.
// The track keys come after this table; they overlap nothing.
// clang-format off
constexpr AreaSpec kAreas[] = {
    // name, rectangle, hint, mouse down, mouse up, mouse move, click, double click, right button
    {"TitImg", {87, 0, 140, 16}, "",
     &F::TitImgMouseDown, &F::TitImgMouseUp, &F::TitImgMouseMove, nullptr, &F::TitImgDblClick,
     false},
    {"DispImg", {87, 15, 140, 11}, "", &F::DispImgMouseDown},
    {"InfImg", {87, 25, 140, 16}, "",
     nullptr, nullptr, &F::InfImgMouseMove, &F::InfImgClick, nullptr, false},
    {"dtrack", {87, 41, 140, 16}, "",
     &F::dtrackMouseDown, &F::dtrackMouseUp, &F::dtrackMouseMove},
    {"rew1", {87, 57, 40, 16}, "Rewind", &F::rew1MouseDown, &F::rew1MouseUp},
    {"play1", {137, 57, 40, 16}, "Play/Pause", &F::play1MouseDown, &F::play1MouseUp},
    {"forward1", {187, 57, 40, 16}, "Fast forward", &F::forward1MouseDown, &F::forward1MouseUp},
    {"previous1", {87, 74, 40, 16}, "Previous track",
     &F::previous1MouseDown, &F::previous1MouseUp},
    {"stop1", {137, 74, 40, 16}, "Left=Stop / Right=Eject", &F::stop1MouseDown, &F::stop1MouseUp},
    {"next1", {187, 74, 40, 16}, "Next track", &F::next1MouseDown, &F::next1MouseUp},
    {"plus1", {268, 74, 43, 16}, "Increase volume",
     &F::plus1MouseDown, &F::plus1MouseUp, &F::plus1MouseMove, &F::plus1Click},
    {"minus1", {230, 74, 40, 16}, "Decrease volume",
     &F::minus1MouseDown, &F::minus1MouseUp, &F::minus1MouseMove, &F::minus1Click},
    {"loop1", {45, 57, 40, 16}, "Loop", &F::loop1MouseDown, &F::loop1MouseUp},
    {"div1", {2, 74, 40, 16}, "Divide by 2",
     &F::div1MouseDown, &F::div1MouseUp, nullptr, &F::div1Click},
    {"mul1", {45, 74, 40, 16}, "Multiply by 2",
     &F::mul1MouseDown, &F::mul1MouseUp, nullptr, &F::mul1Click},
    {"rec1", {2, 57, 40, 16}, "Record preset", &F::rec1MouseDown, &F::rec1MouseUp},
    {"min1", {2, 40, 20, 16}, "Deacrese preset",
     &F::min1MouseDown, &F::min1MouseUp, &F::min1MouseMove},
    {"plusn1", {65, 40, 20, 16}, "Increase preset",
     &F::plusn1MouseDown, &F::plusn1MouseUp, &F::plusn1MouseMove},
    {"press", {0, 0, 83, 33}, "", &F::pressMouseDown, &F::pressMouseUp, &F::pressMouseMove},
};
// clang-format on

// Track key k (1..20): five a row, 17 pixels apart across and 18 down, from (230, 0).
constexpr int kTrackKeys = 20;
constexpr QRect trackKeyRect(int k)
{
    return {230 + 17 * ((k - 1) % 5), 18 * ((k - 1) / 5), 15, 16};
}

} // namespace

void TQvMainForm::BuildHitAreas()
{
    HitAreas.clear();
    HitAreas.reserve(std::size(kAreas) + kTrackKeys);
    // Every handler runs behind the boundary that shows an error and ends the handler.
    for (const AreaSpec &spec : kAreas) {
        HitArea area;
        area.Name = QString::fromLatin1(spec.name);
        area.Rect = spec.rect;
        area.Hint = QString::fromLatin1(spec.hint);
        area.UsesRightButton = spec.usesRightButton;
        if (const ButtonHandler down = spec.down)
            area.OnMouseDown = [this, down](MouseButton b, int x, int y) {
                Guarded([&] { (this->*down)(b, x, y); });
            };
        if (const ButtonHandler up = spec.up)
            area.OnMouseUp = [this, up](MouseButton b, int x, int y) {
                Guarded([&] { (this->*up)(b, x, y); });
            };
        if (const MoveHandler move = spec.move)
            area.OnMouseMove = [this, move](int x, int y) {
                Guarded([&] { (this->*move)(x, y); });
            };
        if (const ClickHandler click = spec.click)
            area.OnClick = guard([this, click] { (this->*click)(); });
        if (const ClickHandler dblClick = spec.dblClick)
            area.OnDblClick = guard([this, dblClick] { (this->*dblClick)(); });
        HitAreas.push_back(std::move(area));
    }
    for (int k = 1; k <= kTrackKeys; ++k) {
        HitArea key;
        key.Name = QStringLiteral("pk%1").arg(k);
        key.Rect = trackKeyRect(k);
        key.Hint = QString::number(k);
        key.Visible = false; // until a disc or a program says how many keys it needs
        key.UsesRightButton = false; // a right click on a key plays nothing
        const QString name = key.Name;
        key.OnMouseDown = [this, name](MouseButton b, int x, int y) {
            Guarded([&] { pkMouseDown(name, b, x, y); });
        };
        key.OnMouseUp = [this, name](MouseButton b, int x, int y) {
            Guarded([&] { pkMouseUp(name, b, x, y); });
        };
        key.OnMouseMove = [this, name](int x, int y) { Guarded([&] { pkMouseMove(name, x, y); }); };
        HitAreas.push_back(std::move(key));
    }
}

HitArea *TQvMainForm::Area(QAnyStringView name)
{
    for (HitArea &area : HitAreas)
        if (QAnyStringView::equal(area.Name, name))
            return &area;
    return nullptr;
}

void TQvMainForm::ShowPressed(const QRect &r)
{
    ShowButtonFrom(klad1, r);
    PressedRect = r;
}

void TQvMainForm::ShowReleased()
{
    // PressedRect stays: a second release repaints the same rectangle, which already shows the
    // normal picture.
    ShowButtonFrom(klad2, PressedRect);
}

void TQvMainForm::ShowButtonFrom(const Bitmap &picture, const QRect &r)
{
    // In the mini player the transport buttons sit 87 pixels left of their place in the skin
    // pictures; the shift takes their pictures from there.
    const int shift = 87 - DisplayLeft;
    const QRect from(r.left() + shift, r.top(), std::abs(r.width()), std::abs(r.height()));
    AllImg.copyRect(r.left(), r.top(), picture, from);
    RefreshScreen();
}

void TQvMainForm::play1MouseDown(MouseButton, int, int)
{
    ShowPressed(Area("play1")->Rect);
}

void TQvMainForm::stop1MouseDown(MouseButton, int, int)
{
    ShowPressed(Area("stop1")->Rect);
}

void TQvMainForm::next1MouseDown(MouseButton, int, int)
{
    ShowPressed(Area("next1")->Rect);
}

void TQvMainForm::previous1MouseDown(MouseButton, int, int)
{
    ShowPressed(Area("previous1")->Rect);
}

} // namespace quavelin
