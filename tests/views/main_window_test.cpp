#include "player/player_fixture.h"

#include "views/MainWindow.h"
#include "views/MenuBuilder.h"

#include <QAction>
#include <QMenu>

namespace quavelin::test {
namespace {

class MainWindowView : public PlayerFixture
{
protected:
    MainWindowView()
    {
        store("xPos", 40u);
        store("yPos", 30u);
        start();
        window = std::make_unique<MainWindow>(*form);
    }

    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowView, ShowsTheFormsPictureAtTheStoredPlace)
{
    EXPECT_EQ(window->size(), QSize(314, 91));
    EXPECT_EQ(window->pos(), QPoint(40, 30));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);

    form->AllImg.setPixel(10, 5, 0xFFFF8000);
    form->AllImg.setPixel(313, 90, 0xFF0000FF);
    const QImage shown = window->grab().toImage();
    const qreal scale = shown.devicePixelRatio();
    EXPECT_EQ(shown.pixel(QPoint(10, 5) * scale), 0xFFFF8000);
    EXPECT_EQ(shown.pixel(QPoint(313, 90) * scale), 0xFF0000FF);
    EXPECT_EQ(shown.pixel(QPoint(11, 5) * scale), 0xFF000000);
}

TEST_F(MainWindowView, ClosingRunsTheExitAndACancelKeepsTheWindow)
{
    cd.addDrive(QStringLiteral("/dev/sr0"));
    cd.insertDisc(QStringLiteral("/dev/sr0"), sim::SimDisc::fromLengths({60000}));
    mainThread.pump();
    window->show();
    form->FormActivate();
    form->DisplayTimerTimer();
    playWholeDisc();

    dialogs.answers = {MessageResult::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(dialogs.messages.back().text, "Continue to play CD ?");

    window->move(70, 80);
    dialogs.answers = {MessageResult::No};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(registry.read(kSettingsKey, QStringLiteral("xPos")), RegistryValue(70u));
    EXPECT_EQ(registry.read(kSettingsKey, QStringLiteral("yPos")), RegistryValue(80u));
    EXPECT_EQ(cd.driveStatus(QStringLiteral("/dev/sr0"), CdStatusItem::Mode),
              uint32_t(CdMode::Stopped));
}

TEST_F(MainWindowView, TheMenuShowsTheModelsAndItsEntriesReachTheForm)
{
    QMenu menu;
    fillMenu(menu, form->QvMainMenu);
    auto find = [&](QMenu &in, const QString &caption) -> QAction * {
        for (QAction *action : in.actions())
            if (action->text().section(QLatin1Char('\t'), 0, 0) == caption)
                return action;
        return nullptr;
    };
    QAction *repeat = find(menu, QStringLiteral("&Repeat CD"));
    ASSERT_NE(repeat, nullptr);
    EXPECT_TRUE(repeat->isChecked());
    EXPECT_EQ(repeat->text(), "&Repeat CD\tCtrl+R");
    repeat->trigger();
    EXPECT_FALSE(form->Repeat1->Checked);

    QAction *playlist = find(menu, QStringLiteral("&Playlist"));
    ASSERT_NE(playlist, nullptr);
    ASSERT_NE(playlist->menu(), nullptr);
    QAction *deactivate = find(*playlist->menu(), QStringLiteral("Deactivate"));
    ASSERT_NE(deactivate, nullptr);
    EXPECT_FALSE(deactivate->isEnabled());
    EXPECT_EQ(menu.actions().last()->text(), "E&xit Quavelin\tCtrl+X");
}

} // namespace
} // namespace quavelin::test
