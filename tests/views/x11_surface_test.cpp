// The face put straight onto the X window: these run against a real X server (the ctest entries
// view_tests_on_x11*) and are skipped on the offscreen platform.

#include "player/player_fixture.h"
#include "qt/EventLoopSpin.h"
#include "views/MainWindow.h"
#include "views/X11Surface.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cmath>

namespace quavelin::test {
namespace {

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// What the X server shows of a window, in device pixels.
QImage onScreen(const QWidget &window)
{
    QImage shown = window.screen()
                       ->grabWindow(0, window.x(), window.y(), window.width(), window.height())
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32);
    return shown;
}

// Every device pixel of `shown` against the picture pixel it stands for: the first that differs,
// or nothing.
std::string firstMismatch(const QImage &shown, const Bitmap &face, QSize size)
{
    const int scale = shown.width() / size.width();
    if (scale < 1 || shown.size() != size * scale)
        return QStringLiteral("shown %1x%2").arg(shown.width()).arg(shown.height()).toStdString();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb want = face.pixel(x / scale, y / scale);
            if (shown.pixel(x, y) != want)
                return QStringLiteral("device pixel %1,%2 is %3, the face has %4")
                    .arg(x)
                    .arg(y)
                    .arg(shown.pixel(x, y), 8, 16)
                    .arg(want, 8, 16)
                    .toStdString();
        }
    return {};
}

// Runs the loop until the screen shows `face` where the window is, or 3 s have passed; then
// what differs, if anything. The server answers in its own time on a busy machine.
std::string awaitScreen(const QWidget &window, const Bitmap &face, QSize size)
{
    std::string mismatch;
    for (int waited = 0; waited < 3000; waited += 50) {
        runLoopFor(50);
        mismatch = firstMismatch(onScreen(window), face, size);
        if (mismatch.empty())
            break;
    }
    return mismatch;
}

// A picture in which neighbouring pixels differ, so that a shifted or mirrored row shows.
void paintPattern(Bitmap &face, QRect area, uint32_t seed)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            face.setPixel(x, y, 0xFF000000 | ((x * 7919u + y * 104729u + seed) * 2654435761u >> 8));
}

class FaceOnX11 : public PlayerFixture
{
protected:
    void SetUp() override
    {
        if (!onX11())
            GTEST_SKIP() << "needs an X server";
        store("xPos", 30u);
        store("yPos", 40u);
        start();
        window = std::make_unique<MainWindow>(*form);
        window->show();
        ASSERT_TRUE(spinUntil([&] { return window->windowHandle()->isExposed(); }));
        runLoopFor(200);
    }

    void TearDown() override { window.reset(); }

    // Changes `area` of the face, tells the window, and lets the loop run until it has waited.
    void change(QRect area, uint32_t seed)
    {
        paintPattern(form->AllImg, area, seed);
        form->AllImgChanged(area);
        runLoopFor(100);
    }

    std::unique_ptr<MainWindow> window;
    const QSize faceSize {314, 91};
};

TEST_F(FaceOnX11, ChangedPartsReachTheScreenPixelForPixel)
{
    change(QRect(QPoint(0, 0), faceSize), 1);
    ASSERT_TRUE(window->putsDirectly());
    EXPECT_EQ(awaitScreen(*window, form->AllImg, faceSize), "");

    // Small parts, one at an edge, several between two waits of the loop.
    paintPattern(form->AllImg, QRect(87, 3, 140, 40), 2);
    form->AllImgChanged(QRect(87, 3, 140, 40));
    paintPattern(form->AllImg, QRect(300, 80, 14, 11), 3);
    form->AllImgChanged(QRect(300, 80, 14, 11));
    paintPattern(form->AllImg, QRect(0, 0, 1, 1), 4);
    form->AllImgChanged(QRect(0, 0, 1, 1));
    runLoopFor(100);
    EXPECT_EQ(awaitScreen(*window, form->AllImg, faceSize), "");
}

TEST_F(FaceOnX11, AWindowUncoveredShowsTheFaceAsItIsNow)
{
    change(QRect(QPoint(0, 0), faceSize), 5);
    ASSERT_TRUE(window->putsDirectly());

    // A window over the player, then gone: what shows again comes from the backing store,
    // which never had the parts put straight to the screen.
    QWidget cover(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    cover.setAutoFillBackground(true);
    cover.setPalette(QPalette(Qt::magenta));
    cover.setGeometry(window->geometry().adjusted(-10, -10, 10, 10));
    cover.show();
    ASSERT_TRUE(spinUntil([&] { return cover.windowHandle()->isExposed(); }));
    runLoopFor(100);
    cover.hide();
    runLoopFor(200);
    EXPECT_EQ(awaitScreen(*window, form->AllImg, faceSize), "");
}

TEST_F(FaceOnX11, AWindowMadeAnewStillShowsTheChanges)
{
    change(QRect(QPoint(0, 0), faceSize), 6);
    ASSERT_TRUE(window->putsDirectly());
    const WId before = window->winId();
    window->hide();
    window->windowHandle()->destroy();
    window->show();
    ASSERT_TRUE(spinUntil([&] { return window->windowHandle()->isExposed(); }));
    runLoopFor(200);
    ASSERT_NE(window->winId(), before);
    change(QRect(87, 3, 140, 40), 7);
    EXPECT_TRUE(window->putsDirectly());
    EXPECT_EQ(awaitScreen(*window, form->AllImg, faceSize), "");
}

TEST_F(FaceOnX11, AStoppedPlayerWithItsMetersOnPutsNothing)
{
    change(QRect(QPoint(0, 0), faceSize), 8);
    ASSERT_TRUE(window->putsDirectly());
    // The oscilloscope and the VU bars on, the player stopped: the wave input hands in silence
    // forty times a second until the meters rest, and the display is polled five times a
    // second.
    form->SetLevelMode1(2);
    form->SetMainMode(1);
    form->UpdateWaveInput();
    const std::vector<uint8_t> silence(1101, 0x80);
    const auto second = [&] {
        for (int tick = 0; tick < 40; ++tick) {
            if (waveIn.buffersQueued > 0)
                ASSERT_TRUE(waveIn.deliver(silence));
            if (tick % 8 == 0)
                fire(*form->DisplayTimer);
            mainThread.pump();
            runLoopFor(25);
        }
    };
    second(); // the meters drawn at rest once
    const uint64_t before = window->areasPut();
    second();
    EXPECT_EQ(window->areasPut(), before) << "pixels that were already there went again";
    EXPECT_EQ(awaitScreen(*window, form->AllImg, faceSize), "");
}

// A surface whose requests are cut small: rows wider than one request go in pieces, and the
// pieces of one area land where they belong.
TEST(X11SurfaceTest, AreasLargerThanOneRequestArriveWhole)
{
    if (!onX11())
        GTEST_SKIP() << "needs an X server";
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setGeometry(50, 60, 120, 50);
    window.show();
    ASSERT_TRUE(spinUntil([&] { return window.windowHandle()->isExposed(); }));
    runLoopFor(100);
    const int scale = int(std::lround(window.devicePixelRatioF()));
    const QSize device = window.size() * scale;

    Bitmap picture(device.width(), device.height());
    paintPattern(picture, picture.rect(), 9);
    // 24 bytes of header and room for 50 pixels: a 120-pixel row goes in 4 pieces.
    const std::unique_ptr<X11Surface> surface = X11Surface::create(window, 24 + 4 * 50);
    ASSERT_NE(surface, nullptr);
    surface->put(picture.bits(), picture.width(), QRect(QPoint(0, 0), device));
    surface->flush();
    runLoopFor(100);
    EXPECT_EQ(awaitScreen(window, picture, device), "");

    // One area inside, in pieces too.
    paintPattern(picture, QRect(3, 5, 61, 7), 10);
    surface->put(picture.bits(), picture.width(), QRect(3, 5, 61, 7));
    surface->flush();
    runLoopFor(100);
    EXPECT_EQ(awaitScreen(window, picture, device), "");
}

} // namespace
} // namespace quavelin::test
