#include "player/player_fixture.h"

namespace quavelin::test {
namespace {

constexpr auto L = MouseButton::Left;
constexpr auto R = MouseButton::Right;

constexpr uint32_t both(uint32_t level)
{
    return level << 16 | level;
}

// The player started with one mixer device, the CD line, as device 1.
class Volume : public PlayerFixture
{
protected:
    void SetUp() override
    {
        aux.devices = {{{QStringLiteral("CD"), AuxTechnology::CdAudio}, 0}};
        start();
    }

    uint32_t &mixer() { return aux.devices[0].volume; }
    sim::ManualTimer &volumeTimer() { return static_cast<sim::ManualTimer &>(*form->VolumeTimer); }
    void tick(int times)
    {
        for (int i = 0; i < times; ++i)
            ASSERT_TRUE(volumeTimer().fire());
    }
};

TEST_F(Volume, AClickStepsTheRightChannelBy500IntoBothWithinTheRange)
{
    struct Case
    {
        const char *name;
        uint32_t before; // right << 16 | left
        bool down;
        uint32_t after;
    };
    const Case cases[] = {
        {"down from 300 stops at 0", both(300), true, both(0)},
        {"up from 65300 stops at 65535", both(65300), false, both(65535)},
        {"down from 0 stays at 0", both(0), true, both(0)},
        {"up in the middle", both(20000), false, both(20500)},
        {"the left channel follows the right", 20000u << 16 | 7, true, both(19500)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mixer() = c.before;
        if (c.down)
            form->minus1Click();
        else
            form->plus1Click();
        EXPECT_EQ(mixer(), c.after);
    }
}

TEST_F(Volume, AnUnreadableDeviceStepsFromTheLastLevelRead)
{
    mixer() = both(10000);
    EXPECT_EQ(form->VolumePercent(), 15);
    aux.devices[0].answers = false;
    mixer() = both(40000); // what the device would say, could it be read
    form->StepVolume(false);
    EXPECT_EQ(mixer(), both(10500));

    // A number that names no device reads and writes nothing.
    form->VolumeDeviceId = QStringLiteral("00");
    aux.devices[0].answers = true;
    mixer() = both(40000);
    form->StepVolume(true);
    EXPECT_EQ(mixer(), both(40000));
    EXPECT_EQ(form->VolumePercent(), 15); // the last level read, 10000
}

TEST_F(Volume, AHeldButtonStepsByGrowingStepsUntilItsRelease)
{
    struct Case
    {
        const char *name;
        bool down;
        uint32_t before;
        int ticks;
        bool click; // the left button was let go over the button
        uint32_t after;
    };
    const Case cases[] = {
        // 1000 + 1500 + ... + 5500, then the click's 500.
        {"plus held from 0 for ten ticks", false, 0, 10, true, 33000},
        // 1000 + 1500 + 2000 + 500: a hold of 350 ms.
        {"minus held for three ticks", true, 40000, 3, true, 35000},
        {"a short click", false, 1000, 0, true, 1500},
        {"a right-button hold gets no click", false, 0, 2, false, 2500},
        {"a long hold ends at the top", false, 60000, 10, true, 65535},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mixer() = both(c.before);
        form->HoldAction = 1; // a nudge key's hold came before
        if (c.down)
            form->minus1MouseDown(c.click ? L : R, 5, 5);
        else
            form->plus1MouseDown(c.click ? L : R, 5, 5);
        EXPECT_EQ(form->HoldAction, 0);
        EXPECT_TRUE(volumeTimer().Enabled());
        EXPECT_EQ(volumeTimer().Interval(), 100);
        EXPECT_EQ(mixer(), both(c.before)); // the press itself changes nothing
        tick(c.ticks);
        if (c.down)
            form->minus1MouseUp(c.click ? L : R, 5, 5);
        else
            form->plus1MouseUp(c.click ? L : R, 5, 5);
        EXPECT_FALSE(volumeTimer().Enabled());
        if (c.click) {
            if (c.down)
                form->minus1Click();
            else
                form->plus1Click();
        }
        EXPECT_EQ(mixer(), both(c.after));
    }
}

TEST_F(Volume, ThePressShowsTheButtonPressedAndTheRestShowsTheVolumeLine)
{
    form->minus1MouseDown(L, 0, 0);
    EXPECT_EQ(form->PressedRect, QRect(230, 74, 40, 16));
    form->minus1MouseUp(L, 0, 0);
    form->plus1MouseDown(R, 0, 0);
    EXPECT_EQ(form->PressedRect, QRect(268, 74, 43, 16));
    form->plus1MouseUp(R, 0, 0);

    for (auto move : {&TQvMainForm::minus1MouseMove, &TQvMainForm::plus1MouseMove}) {
        form->InfoMode = 0;
        (form.get()->*move)(3, 3);
        EXPECT_EQ(form->InfoMode, 21);
    }
}

TEST_F(Volume, PercentAndBarHeightFollowTheRightChannel)
{
    struct Case
    {
        uint32_t right;
        int percent;
        int bar;
    };
    const Case cases[] = {
        {65535, 100, 14}, {655, 0, 0}, {656, 1, 0}, {1300, 1, 0}, {8520, 13, 2}, {8519, 12, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.right);
        mixer() = c.right << 16 | 65535; // the left channel plays no part
        EXPECT_EQ(form->VolumePercent(), c.percent);
        form->ShowVolumeBars();
        EXPECT_EQ(form->Bar1Height, c.bar);
        EXPECT_EQ(form->Bar2Height, c.bar);
    }
}

TEST_F(Volume, AHoldMovesTheBarsOnlyWhereAMeterShowsTheVolume)
{
    struct Case
    {
        const char *name;
        uint8_t levelMode1;
        uint8_t levelMode2;
        int bars; // after three ticks up from 0: 4500, 6 %
    };
    const Case cases[] = {
        {"bar 1 shows the volume", 3, 0, 0},
        {"bar 2 shows the volume", 0, 1, 0},
        {"no bar shows it", 2, 2, 14},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->LevelMode1 = c.levelMode1;
        form->LevelMode2 = c.levelMode2;
        form->SetBar1Height(14);
        form->SetBar2Height(14);
        mixer() = both(0);
        form->plus1MouseDown(L, 0, 0);
        tick(3);
        form->plus1MouseUp(L, 0, 0);
        EXPECT_EQ(form->Bar1Height, c.bars);
        EXPECT_EQ(form->Bar2Height, c.bars);
    }
}

} // namespace
} // namespace quavelin::test
