// The about window on screen: its outline from the picture, its place and flags, and closing on
// a click. AboutOnX11 runs against a real X server (view_tests_on_x11*) and is skipped on the
// offscreen platform.

#include "components/QvAbout.h"
#include "qt/EventLoopSpin.h"
#include "views/AboutWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace quavelin::test {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

void click(QWidget &window, QPoint at)
{
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, window.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    }
}

TEST(AboutOutline, BatchesJoinIntoTheRegionOfTheirRuns)
{
    Bitmap whole(20, 10, 0xFF336699);
    const QRegion rectangle = regionOf(RegionFromPicture(whole));
    EXPECT_EQ(rectangle.rectCount(), 1);
    EXPECT_EQ(rectangle.boundingRect(), QRect(0, 0, 20, 10));

    Bitmap holed = whole;
    holed.setPixel(7, 4, kWhite);
    const QRegion withHole = regionOf(RegionFromPicture(holed));
    EXPECT_FALSE(withHole.contains(QPoint(7, 4)));
    EXPECT_TRUE(withHole.contains(QPoint(6, 4)) && withHole.contains(QPoint(8, 4)));
    EXPECT_EQ(withHole, QRegion(0, 0, 20, 10) - QRegion(7, 4, 1, 1));

    // 2001 runs: two batches give the region that all of them in one would.
    Bitmap striped(2, 2001, 0xFF336699);
    for (int y = 0; y < striped.height(); ++y)
        striped.setPixel(1, y, kWhite);
    const RegionBatches two = RegionFromPicture(striped);
    ASSERT_EQ(two.size(), 2u);
    RegionBatches one(1);
    for (const auto &batch : two)
        one[0].insert(one[0].end(), batch.begin(), batch.end());
    EXPECT_EQ(regionOf(two), regionOf(one));
    EXPECT_EQ(regionOf(two), QRegion(0, 0, 1, 2001));
}

class AboutView : public ::testing::Test
{
protected:
    AboutView()
    {
        form.FormCreate();
        window = std::make_unique<AboutWindow>(form);
    }

    TQvAboutForm form;
    std::unique_ptr<AboutWindow> window;
};

TEST_F(AboutView, IsAFramelessModalWindowOnTopShapedByItsPicture)
{
    EXPECT_EQ(window->geometry(), QRect(380, 236, 237, 249));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window->mask(), regionOf(RegionFromPicture(AboutPicture())));
    EXPECT_EQ(window->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(window->windowTitle(), "About Quavelin");
}

TEST_F(AboutView, TheCreditsAreWhiteWithAMaroonShadowOverThePicture)
{
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int scale = int(shown.devicePixelRatio());
    int white = 0, maroon = 0;
    const QRect label = TQvAboutForm::kLabelRect;
    for (int y = label.top() * scale; y <= label.bottom() * scale; ++y)
        for (int x = label.left() * scale; x <= label.right() * scale; ++x) {
            white += shown.pixel(x, y) == 0xFFFFFFFF;
            maroon += shown.pixel(x, y) == 0xFF800000;
        }
    EXPECT_GT(white, 200);
    EXPECT_GT(maroon, 200);
    // Outside the credits the picture shows as it is.
    EXPECT_EQ(shown.pixel(118 * scale, 240 * scale), 0xFF000000 | form.Image1.pixel(118, 240));
}

TEST_F(AboutView, AClickOnThePictureOrTheCreditsEndsTheModalShow)
{
    for (const QPoint at : {QPoint(5, 120), QPoint(118, 120)}) {
        SCOPED_TRACE(at.x());
        QTimer::singleShot(0, window.get(), [&] {
            EXPECT_TRUE(window->isVisible());
            click(*window, at);
        });
        form.ShowModal();
        EXPECT_FALSE(form.Visible);
        EXPECT_FALSE(window->isVisible());
    }
}

// A real server: the pointer over a hole is over the window below, so a click there goes to
// it; the about window stays, and a click on the picture closes it.
TEST(AboutOnX11, AClickThroughAHoleReachesTheWindowBelow)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X server";
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        GTEST_SKIP() << "needs xdotool";

    QWidget below(nullptr, Qt::Window | Qt::FramelessWindowHint);
    // At the screen's corner, so that the window fits the screen at any scale.
    below.setGeometry(0, 0, 237, 249);
    below.show();
    ASSERT_TRUE(
        spinUntil([&] { return below.windowHandle() && below.windowHandle()->isExposed(); }));

    TQvAboutForm form;
    form.Image1.fill(form.Image1.rect(), 0xFF203040);
    form.Image1.fill(QRect(100, 200, 5, 5), kWhite);
    form.FormCreate();
    AboutWindow about(form);
    about.move(0, 0);
    form.Show();
    ASSERT_TRUE(
        spinUntil([&] { return about.windowHandle() && about.windowHandle()->isExposed(); }));
    spinFor(200);

    // The pointer moved to a point of the picture, and the X window under it.
    const auto pointTo = [&](QPoint at, bool click) {
        const QPoint screen =
            at * about.devicePixelRatio() + QPoint(1, 1) * (about.devicePixelRatio() / 2);
        QStringList args = {QStringLiteral("mousemove"), QString::number(screen.x()),
                            QString::number(screen.y())};
        if (click)
            args << QStringLiteral("click") << QStringLiteral("1");
        args << QStringLiteral("getmouselocation") << QStringLiteral("--shell");
        QProcess run;
        run.start(xdotool, args);
        run.waitForFinished(5000);
        for (const QByteArray &line : run.readAllStandardOutput().split('\n'))
            if (line.startsWith("WINDOW="))
                return line.mid(7).toULongLong();
        return 0ull;
    };
    EXPECT_EQ(pointTo({102, 202}, false), below.winId());
    EXPECT_EQ(pointTo({94, 202}, false), about.winId());
    pointTo({102, 202}, true);
    spinFor(300);
    EXPECT_TRUE(form.Visible);
    pointTo({20, 202}, true);
    EXPECT_TRUE(spinUntil([&] { return !form.Visible; }, 3000));
}

} // namespace
} // namespace quavelin::test
