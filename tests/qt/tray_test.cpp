// The tray icon through QSystemTrayIcon, under the offscreen platform (which has no tray: the
// icons are kept, nothing shows).

#include "components/QvMenus.h"
#include "components/TrayIcon.h"
#include "platform/qt/QtTray.h"
#include "platform/sim/FakeServices.h"
#include "qt/EventLoopSpin.h"

#include <QGuiApplication>
#include <QIcon>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace quavelin::test {
namespace {

class QtTrayIcon : public ::testing::Test
{
protected:
    QtTray tray;
    sim::FakeDesktop desktop;
};

TEST_F(QtTrayIcon, EnablingAddsOneIconWithTheHintAndDestructionRemovesIt)
{
    {
        TTrayIcon icon(&tray, &desktop);
        icon.SetHint(QStringLiteral("set while disabled"));
        EXPECT_EQ(tray.icon(0), nullptr);
        icon.SetEnabled(true);
        QSystemTrayIcon *shown = tray.icon(0);
        ASSERT_NE(shown, nullptr);
        icon.SetEnabled(true);
        EXPECT_EQ(tray.icon(0), shown);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_FALSE(shown->icon().isNull());
        EXPECT_EQ(shown->toolTip(), "set while disabled");
        icon.SetHint(QStringLiteral("Quavelin 2.12"));
        EXPECT_EQ(shown->toolTip(), "Quavelin 2.12");
        icon.SetHint(QString(70, u'q'));
        EXPECT_EQ(shown->toolTip(), QString(63, u'q'));
        icon.SetEnabled(false);
        EXPECT_EQ(tray.icon(0), nullptr);
        icon.SetEnabled(true);
        ASSERT_NE(tray.icon(0), nullptr);
    }
    EXPECT_EQ(tray.icon(0), nullptr);
}

TEST_F(QtTrayIcon, ActivationsReachTheComponentFromTheEventLoop)
{
    TTrayIcon icon(&tray, &desktop);
    icon.SetEnabled(true);
    TQvPopupMenu menu;
    QStringList log;
    menu.add(QStringLiteral("about2"), QStringLiteral("&About..."))->OnClick = [&] {
        log << QStringLiteral("about");
    };
    menu.Track = [&](QPoint) { log << QStringLiteral("menu"); };
    icon.PopupMenu = &menu;
    icon.OnLeftBtnClick = [&] { log << QStringLiteral("down"); };
    icon.OnLeftBtnUP = [&] { log << QStringLiteral("up"); };

    QSystemTrayIcon *shown = tray.icon(0);
    ASSERT_NE(shown, nullptr);
    Q_EMIT shown->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(log.isEmpty()); // not inside Qt's own handling
    EXPECT_TRUE(spinUntil([&] { return !log.isEmpty(); }));
    Q_EMIT shown->activated(QSystemTrayIcon::Context);
    Q_EMIT shown->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(spinUntil([&] { return log.size() == 4; }));
    EXPECT_EQ(log, QStringList({"about", "menu", "down", "up"}));
}

TEST_F(QtTrayIcon, AnIconRemovedWhileItsActionWaitsIsSafe)
{
    auto icon = std::make_unique<TTrayIcon>(&tray, &desktop);
    icon->SetEnabled(true);
    Q_EMIT tray.icon(0)->activated(QSystemTrayIcon::DoubleClick);
    icon.reset();
    spinFor(50);
    EXPECT_EQ(tray.icon(0), nullptr);
}

TEST_F(QtTrayIcon, TheIconIsTheApplicationsOrADiscOfOurOwn)
{
    const Bitmap own = tray.applicationIcon();
    EXPECT_EQ(own.rect(), QRect(0, 0, 32, 32));
    EXPECT_NE(own.pixel(16, 6), own.pixel(0, 0)); // a disc on a panel

    QImage red(48, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(red)));
    const Bitmap application = tray.applicationIcon();
    QGuiApplication::setWindowIcon(QIcon());
    EXPECT_EQ(application.rect(), QRect(0, 0, 32, 32));
    EXPECT_EQ(application.pixel(16, 16), 0xFFFF0000u);
}

} // namespace
} // namespace quavelin::test
