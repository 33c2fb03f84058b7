// The whole window in the built-in skin, pixel for pixel, in each state that shows something of
// its own. The pictures live in golden/ beside this file; QUAVELIN_UPDATE_GOLDEN=1 writes them
// afresh from what the window shows, and a look at each tells whether the change was meant.
// Text comes from the fixed-width test font, so the info bar shows blocks where letters go.

#include "player/player_fixture.h"
#include "support/GoldenPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace quavelin::test {
namespace {

constexpr auto L = MouseButton::Left;

QString goldenDir()
{
    return QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/golden");
}

// --- The states ---------------------------------------------------------------------------------

// One buffer of a tone in the wave input's format: unsigned 8-bit, 128 the silence.
std::vector<uint8_t> toneBuffer(double amplitude, double period)
{
    std::vector<uint8_t> bytes(1101);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(std::lround(128 + amplitude * std::sin(2 * M_PI * double(i) / period)));
    return bytes;
}

class Golden;

struct State
{
    const char *name;
    std::function<void(Golden &)> prepare;
};

void PrintTo(const State &state, std::ostream *out)
{
    *out << state.name;
}

// The built-in skin with a disc of twelve tracks, 83.456 s into track 1, the window at its
// stored place and the cursor away from it.
class Golden : public DiscFixture, public ::testing::WithParamInterface<State>
{
public:
    // For the states' steps.
    using DiscFixture::applyProgram;
    using DiscFixture::poll;
    using PlayerFixture::form;

    void SetUp() override
    {
        aux.devices = {{{QStringLiteral("CD"), AuxTechnology::CdAudio}, 0xB000B000u}};
        desktop.cursor = QPoint(900, 700);
        startWithDisc({245000, 187000, 301000, 199000, 222000, 176000, 263000, 208000, 191000,
                       240000, 233000, 185000});
        playWholeDisc();
        run(83456);
        poll();
    }

    void tick() { static_cast<sim::ManualTimer &>(form->Timer1->inner()).fire(); }
    void showTitle()
    {
        desktop.cursor = QPoint(form->Left + form->DisplayLeft + 70, form->Top + 4);
        tick();
    }
    void waveBuffers(int count, double amplitude)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(waveIn.deliver(toneBuffer(amplitude, 37.0 + i)));
    }
    // What the screen shows: the window picture, as wide as the window.
    [[nodiscard]] Bitmap shown() const
    {
        Bitmap picture(form->ClientWidth, 91);
        picture.copyRect(0, 0, form->AllImg, picture.rect());
        return picture;
    }
};

const State kStates[] = {
    {"time_remaining", [](Golden &) {}},
    {"time_elapsed",
     [](Golden &g) {
         g.form->SetTrackFormat(0);
         g.poll();
     }},
    {"oscilloscope",
     [](Golden &g) {
         g.form->SetMainMode(1);
         g.form->UpdateWaveInput();
         g.waveBuffers(1, 90);
     }},
    {"vu_bars",
     [](Golden &g) {
         g.form->SetLevelMode1(2);
         g.form->SetLevelMode2(2);
         g.form->UpdateWaveInput();
         g.waveBuffers(3, 110);
     }},
    {"needle_meter",
     [](Golden &g) {
         g.form->SetLevelMode1(4);
         g.form->UpdateWaveInput();
         g.waveBuffers(3, 100);
     }},
    {"volume_bars",
     [](Golden &g) {
         g.form->SetLevelMode1(3);
         g.form->SetLevelMode2(1);
         g.form->UpdateWaveInput();
     }},
    {"mini_player",
     [](Golden &g) {
         g.form->ToggleMiniPlayer();
         g.poll();
     }},
    {"title_shown", [](Golden &g) { g.showTitle(); }},
    {"title_pressed",
     [](Golden &g) {
         g.showTitle();
         g.form->HitRouter.press(L, {87 + 60, 6});
     }},
    {"title_close_held",
     [](Golden &g) {
         g.showTitle();
         g.form->HitRouter.press(L, {87 + 130, 6});
     }},
    {"mini_player_title",
     [](Golden &g) {
         g.form->ToggleMiniPlayer();
         g.showTitle();
     }},
    {"play_pressed",
     [](Golden &g) {
         g.form->HitRouter.press(L, {150, 62});
     }},
    {"mini_player_rewind_pressed",
     [](Golden &g) {
         g.form->ToggleMiniPlayer();
         g.form->HitRouter.press(L, {10, 62});
     }},
    {"program_keys",
     [](Golden &g) {
         g.applyProgram({3, 1, 4});
     }},
};

TEST_P(Golden, TheWindowLooksAsItsPicture)
{
    GetParam().prepare(*this);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_TRUE(matchesGolden(goldenDir(), QLatin1String(GetParam().name), shown()));
}

TEST(GoldenPng, APictureComesBackAsItWent)
{
    Bitmap picture(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            picture.setPixel(x, y,
                             0xFF000000u | uint32_t(x * 50) << 16 | uint32_t(y * 90) << 8 | 7u);
    const std::optional<Bitmap> back = decodePng(encodePng(picture));
    ASSERT_TRUE(back);
    EXPECT_TRUE(samePixels(*back, picture));
}

INSTANTIATE_TEST_SUITE_P(BuiltinSkin, Golden, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<State> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace quavelin::test
