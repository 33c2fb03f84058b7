// The whole window in the built-in skin, pixel for pixel, in each state that shows something of
// its own. The pictures live in golden/ beside this file; QUAVELIN_UPDATE_GOLDEN=1 writes them
// afresh from what the window shows, and a look at each tells whether the change was meant.
// Text comes from the fixed-width test font, so the info bar shows blocks where letters go.

#include "player/player_fixture.h"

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

// --- A small PNG codec: 8-bit RGB, enough for the window's pictures -----------------------------

uint32_t crc32(const QByteArray &bytes)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t {};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = table[(c ^ uint8_t(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray bigEndian(uint32_t value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    return bigEndian(uint32_t(data.size())) + typed + bigEndian(crc32(typed));
}

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

QByteArray encodePng(const Bitmap &picture)
{
    QByteArray header =
        bigEndian(uint32_t(picture.width())) + bigEndian(uint32_t(picture.height()));
    header += QByteArray("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, not interlaced
    QByteArray rows;
    for (int y = 0; y < picture.height(); ++y) {
        rows += '\0'; // no filter
        for (int x = 0; x < picture.width(); ++x) {
            const uint32_t p = picture.pixel(x, y);
            rows += char(p >> 16);
            rows += char(p >> 8);
            rows += char(p);
        }
    }
    // qCompress puts the length in front of the zlib stream; PNG wants the stream alone.
    const QByteArray zlib = qCompress(rows, 9).mid(4);
    return kPngSignature + chunk("IHDR", header) + chunk("IDAT", zlib) + chunk("IEND", {});
}

uint8_t paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Reads 8-bit RGB or RGBA pictures, as this test writes them or a tool may rewrite them.
std::optional<Bitmap> decodePng(const QByteArray &file)
{
    if (!file.startsWith(kPngSignature))
        return std::nullopt;
    int width = 0, height = 0, channels = 0;
    QByteArray zlib;
    for (qsizetype at = kPngSignature.size(); at + 12 <= file.size();) {
        const auto length = qsizetype(qFromBigEndian<uint32_t>(file.constData() + at));
        const QByteArray type = file.mid(at + 4, 4);
        const QByteArray data = file.mid(at + 8, length);
        at += 12 + length;
        if (type == "IHDR" && data.size() == 13) {
            width = int(qFromBigEndian<uint32_t>(data.constData()));
            height = int(qFromBigEndian<uint32_t>(data.constData() + 4));
            if (data[8] != 8 || data[12] != 0 || (data[9] != 2 && data[9] != 6))
                return std::nullopt;
            channels = data[9] == 2 ? 3 : 4;
        } else if (type == "IDAT") {
            zlib += data;
        }
    }
    const qsizetype stride = qsizetype(width) * channels;
    const QByteArray raw = qUncompress(bigEndian(uint32_t((stride + 1) * height)) + zlib);
    if (width <= 0 || height <= 0 || raw.size() != (stride + 1) * height)
        return std::nullopt;
    Bitmap picture(width, height);
    std::vector<uint8_t> previous(size_t(stride), 0);
    std::vector<uint8_t> row(size_t(stride), 0);
    for (int y = 0; y < height; ++y) {
        const auto *in = reinterpret_cast<const uint8_t *>(raw.constData()) + y * (stride + 1);
        const uint8_t filter = in[0];
        for (qsizetype i = 0; i < stride; ++i) {
            const int a = i >= channels ? row[size_t(i - channels)] : 0;
            const int b = previous[size_t(i)];
            const int c = i >= channels ? previous[size_t(i - channels)] : 0;
            const int predicted = filter == 1 ? a
                : filter == 2                 ? b
                : filter == 3                 ? (a + b) / 2
                : filter == 4                 ? paeth(a, b, c)
                                              : 0;
            row[size_t(i)] = uint8_t(in[1 + i] + predicted);
        }
        for (int x = 0; x < width; ++x) {
            const uint8_t *p = row.data() + x * channels;
            picture.setPixel(x, y, 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
        previous = row;
    }
    return picture;
}

[[nodiscard]] bool samePixels(const Bitmap &a, const Bitmap &b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    return std::equal(a.bits(), a.bits() + a.width() * a.height(), b.bits());
}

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

    void tick() { static_cast<sim::ManualTimer &>(*form->Timer1).fire(); }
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
    const Bitmap actual = shown();
    const QString path =
        goldenDir() + QLatin1Char('/') + QLatin1String(GetParam().name) + QStringLiteral(".png");

    if (qEnvironmentVariable("QUAVELIN_UPDATE_GOLDEN") == QLatin1String("1")) {
        ASSERT_TRUE(QDir().mkpath(goldenDir()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(encodePng(actual)), encodePng(actual).size());
        return;
    }

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly))
        << path.toStdString() << " is missing; QUAVELIN_UPDATE_GOLDEN=1 writes it";
    const std::optional<Bitmap> expected = decodePng(file.readAll());
    ASSERT_TRUE(expected) << path.toStdString() << " is no picture this test reads";
    if (samePixels(*expected, actual))
        return;
    // Keep what the window showed beside the golden picture, for a look at both.
    const QString seen = QDir::temp().filePath(
        QStringLiteral("quavelin-golden-%1.png").arg(QLatin1String(GetParam().name)));
    QFile out(seen);
    if (out.open(QIODevice::WriteOnly))
        out.write(encodePng(actual));
    if (expected->width() != actual.width() || expected->height() != actual.height()) {
        ADD_FAILURE() << path.toStdString() << " is " << expected->width() << " x "
                      << expected->height() << ", the window " << actual.width() << " x "
                      << actual.height() << "; it showed " << seen.toStdString();
        return;
    }
    int differing = 0;
    QPoint first;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (expected->pixel(x, y) != actual.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    ADD_FAILURE() << "the window differs from " << path.toStdString() << " in " << differing
                  << " pixels, the first at (" << first.x() << ", " << first.y() << "); it showed "
                  << seen.toStdString();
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
