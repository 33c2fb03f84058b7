// The frameless window's own title bar: shown while the cursor is over the top of the display
// column, dragged with snapping to the screen's edges, its menu, minimize and close buttons; and
// the switch between the full window and the mini player.

#include "components/TrayIcon.h"
#include "platform/Desktop.h"
#include "player/QvMain.h"

#include <algorithm>
#include <utility>

namespace quavelin {

namespace {

constexpr int kFullLeft = 87; // DisplayLeft in the full window
constexpr int kFullWidth = 314;
constexpr int kMiniWidth = 140;
constexpr int kWindowHeight = 91;
constexpr int kTitleShown = 15; // DisplayTop while the title bar shows
constexpr int kTitleHeight = 15;
constexpr int kColumnWidth = 140;

// The zones of the title strip, x inside the strip.
constexpr int kMenuRight = 15;
constexpr int kDragLeft = 16, kDragRight = 106;
constexpr int kMinimizeLeft = 107, kMinimizeRight = 122;
constexpr int kCloseLeft = 124, kCloseRight = 139;

// Also left of the strip: a release there, in the full window, still counts as over the menu
// button.
bool inMenu(int x)
{
    return x <= kMenuRight;
}
bool inDrag(int x)
{
    return kDragLeft <= x && x <= kDragRight;
}
bool inMinimize(int x)
{
    return kMinimizeLeft <= x && x <= kMinimizeRight;
}
bool inClose(int x)
{
    return kCloseLeft <= x && x <= kCloseRight;
}

// What the mini player moves out of the way, and by how much: the preset and loop controls
// leave the narrow window, the transport buttons come under the display column.
constexpr int kPresetShift = 100;
constexpr int kTransportShift = 87;
constexpr const char *kPresetControls[] = {"press", "rec1", "min1", "plusn1",
                                           "loop1", "div1", "mul1"};
constexpr const char *kTransportControls[] = {"rew1",      "play1", "forward1",
                                              "previous1", "stop1", "next1"};
// The hit areas that follow the display column.
constexpr const char *kColumnControls[] = {"TitImg", "DispImg", "InfImg", "dtrack"};

} // namespace

void TQvMainForm::TitleHover()
{
    const QPoint cursor = m_platform.desktop->cursorPos();
    const int left = Left + DisplayLeft;
    const bool over = left <= cursor.x() && cursor.x() <= left + kColumnWidth && Top <= cursor.y()
        && cursor.y() <= Top + kTitleHeight;
    if (over && DisplayTop != kTitleShown) {
        DisplayTop = kTitleShown;
        DrawDisplayColumn();
    }
    // A drag keeps the bar, wherever the cursor goes.
    if (!MouseHeld && !over && DisplayTop != 0) {
        DisplayTop = 0;
        DrawDisplayColumn();
    }
}

void TQvMainForm::Timer1Timer()
{
    TitleHover();
    if (SkinReloadPending) {
        SkinReloadPending = false;
        LoadSkin();
        // The poll shows its state over the new pictures.
        WakePoll();
    }
    if (SkinReloadPending)
        return;
    // Over the program the pointer moves only with a move that wakes the tick, so this tick's
    // outcome stands until then; a drag goes on, as its release hides the bar at the next tick.
    // Away from every window of the program the cursor stands still for this tick, and a hidden
    // bar stays hidden.
    const bool over = m_platform.desktop->pointerOverProgram();
    if ((over && !MouseHeld) || (!over && DisplayTop == 0))
        Timer1->rest();
}

void TQvMainForm::WakeTimer1()
{
    Timer1->wake();
}

void TQvMainForm::DrawTitleBar()
{
    if (DisplayTop == kTitleShown) {
        AllImg.copyRect(DisplayLeft, 0, titleim,
                        QRect(0, TitlePressed ? kTitleHeight : 0, kColumnWidth, kTitleHeight));
        if (MenuButtonDown)
            AllImg.copyRect(DisplayLeft, 0, s1, QRect(0, 0, 16, 15));
        if (MinimizeButtonDown)
            AllImg.copyRect(DisplayLeft + kMinimizeLeft, 0, s3, s3.rect());
        if (CloseButtonDown)
            AllImg.copyRect(DisplayLeft + kCloseLeft, 0, s4, s4.rect());
    }
    RefreshScreen();
}

void TQvMainForm::SetTitlePressed(bool flag)
{
    TitlePressed = flag;
}

void TQvMainForm::TitImgMouseDown(MouseButton button, int x, int y)
{
    // The press of a double click comes after the switch of the layout has moved the strip
    // from under it: it is no grab.
    const bool doubleClick = std::exchange(TitleDoubleClicked, false);
    if (button != MouseButton::Left)
        return;
    if (inDrag(x) && !doubleClick) {
        SetTitlePressed(true);
        MouseHeld = true;
        DragGrabX = int16_t(x);
        DragGrabY = int16_t(y);
    }
    // Hidden, the bar has no buttons.
    if (DisplayTop != kTitleShown) {
        DrawTitleBar();
        return;
    }
    if (inMenu(x))
        MenuButtonDown = true;
    if (inMinimize(x))
        MinimizeButtonDown = true;
    if (inClose(x))
        CloseButtonDown = true;
    DrawTitleBar();
}

void TQvMainForm::KeepWindowOnAScreen()
{
    const QRect window(Left, Top, ClientWidth, kWindowHeight);
    const QList<QRect> screens = m_platform.desktop->screenRects();
    if (screens.isEmpty() || std::any_of(screens.begin(), screens.end(), [&](const QRect &screen) {
            return screen.intersects(window);
        }))
        return;
    Left = kDefaultLeft;
    Top = kDefaultTop;
}

int TQvMainForm::SnapToEdge(int proposed, int screen, int window)
{
    // The tests run in this order, a later one replacing an earlier result; on a screen less
    // than 40 pixels wider than the window the ranges overlap and the later test decides.
    const int far = screen - window;
    int place = proposed;
    if (-SnapDistance <= proposed && proposed < SnapDistance)
        place = 0;
    if (far - SnapDistance < proposed && proposed <= far + SnapDistance)
        place = far;
    if (SnapDistance <= proposed && proposed <= far - SnapDistance)
        place = proposed;
    if (proposed < -SnapDistance)
        place = proposed;
    if (proposed > far + SnapDistance)
        place = proposed;
    return place;
}

void TQvMainForm::TitImgMouseMove(int x, int y)
{
    if (!MouseHeld)
        return;
    // The edges are those of the whole screen the window is on, not of its work area.
    const QRect screen = m_platform.desktop->screenRect();
    const int nx = Left + x - DragGrabX - screen.left();
    const int ny = Top + y - DragGrabY - screen.top();
    const int left = screen.left() + SnapToEdge(nx, screen.width(), ClientWidth);
    const int top = screen.top() + SnapToEdge(ny, screen.height(), kWindowHeight);
    if (left == Left && top == Top)
        return;
    Left = left;
    Top = top;
    if (PositionChanged)
        PositionChanged();
}

void TQvMainForm::TitImgMouseUp(MouseButton button, int x, int)
{
    if (button != MouseButton::Left)
        return;
    // A button acts only when it was pressed and is released over its own zone.
    if (!MouseHeld) {
        if (inMenu(x) && MenuButtonDown) {
            if (PopupMainMenu)
                PopupMainMenu(QPoint(Left + DisplayLeft + 2, Top + 16));
        } else if (inMinimize(x) && MinimizeButtonDown) {
            m_platform.desktop->minimize();
            TrayIcon1->SetEnabled(true);
        } else if (inClose(x) && CloseButtonDown) {
            Exit1Click();
        }
    }
    MenuButtonDown = MinimizeButtonDown = CloseButtonDown = false;
    MouseHeld = false;
    SetTitlePressed(false);
    DrawTitleBar();
}

void TQvMainForm::TitImgDblClick()
{
    TitleDoubleClicked = true;
    ToggleMiniPlayer();
}

void TQvMainForm::ToggleMiniPlayer()
{
    const bool toMini = DisplayLeft == kFullLeft;
    MiniPlayer1->SetChecked(toMini);
    DisplayLeft = toMini ? 0 : kFullLeft;
    WakeTimer1();
    const int direction = toMini ? -1 : 1;
    for (const char *name : kPresetControls)
        Area(name)->Rect.translate(direction * kPresetShift, 0);
    for (const char *name : kTransportControls)
        Area(name)->Rect.translate(direction * kTransportShift, 0);
    for (const char *name : kColumnControls)
        Area(name)->Rect.moveLeft(DisplayLeft);
    ClientWidth = toMini ? kMiniWidth : kFullWidth;
    HitRouter.setClientRect(QRect(0, 0, ClientWidth, kWindowHeight));
    if (SizeChanged)
        SizeChanged();
    DrawWindow();
}

} // namespace quavelin
