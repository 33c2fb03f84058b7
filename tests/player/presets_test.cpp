#include "player/PresetFile.h"
#include "player_fixture.h"
#include "support/FileSizeLimit.h"
#include "support/SmallTmpfs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <optional>
#include <sys/stat.h>

namespace quavelin::test {
namespace {

const QString kDrive = QStringLiteral("/dev/sr0");
// DiscLength 420000: the bound of the increase key.
const sim::SimDisc kDisc = sim::SimDisc::fromLengths({180000, 240000});
constexpr int kDiscLength = 420000;

const QRect kRec1(2, 57, 40, 16);
const QRect kMin1(2, 40, 20, 16);
const QRect kPlusn1(65, 40, 20, 16);

class Presets : public PlayerFixture
{
protected:
    void SetUp() override
    {
        cd.addDrive(kDrive);
        cd.insertDisc(kDrive, kDisc);
        ASSERT_TRUE(m_dir.isValid());
    }

    // A fresh player on the drive, with the disc read.
    void startWithDisc()
    {
        startAndOpen();
        form->LoadDiscInfo();
        ASSERT_EQ(form->DiscLength(), kDiscLength);
    }

    sim::ManualTimer &volumeTimer() { return static_cast<sim::ManualTimer &>(*form->VolumeTimer); }

    void setPreset(int row, const QString &a, const QString &b)
    {
        form->prest.SetCell(0, row, a);
        form->prest.SetCell(1, row, b);
    }
    [[nodiscard]] QStringList preset(int row) const
    {
        return {form->prest.Cell(0, row), form->prest.Cell(1, row)};
    }
    // Every cell, A and B of row 0 first.
    [[nodiscard]] QStringList allCells() const
    {
        QStringList cells;
        for (int row = 0; row < form->prest.RowCount(); ++row)
            cells += preset(row);
        return cells;
    }

    QString pathOf(const QString &name) const { return m_dir.filePath(name); }
    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = pathOf(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

// `lines` value lines, each ending in `end`: line n (1-based) holds n * 1000, except that line
// `special` holds `text`.
QByteArray presetFile(const QByteArray &end = "\r\n", int lines = 40, int special = 0,
                      const QByteArray &text = {})
{
    QByteArray bytes;
    for (int n = 1; n <= lines; ++n) {
        bytes += n == special ? text : QByteArray::number(n * 1000);
        bytes += end;
    }
    return bytes;
}

// --- Recording ---

TEST_F(Presets, RecordingTakesAAtThePressAndBAtTheReleaseOnlyWhilePlaying)
{
    enum class State { Playing, PlayingThenJumpBack, Paused, Looping };
    struct Case
    {
        const char *name;
        State state;
        QStringList preset; // preset 3 afterwards
        uint8_t infoMode;
    };
    const Case cases[] = {
        {"playing", State::Playing, {"7000", "10000"}, 42},
        // Nothing puts A and B in order.
        {"the disc jumps back while held", State::PlayingThenJumpBack, {"7000", "4000"}, 42},
        {"paused", State::Paused, {"0", "0"}, 0},
        {"a loop runs", State::Looping, {"0", "0"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startWithDisc();
        form->pressMouseDown(MouseButton::Left, 40, 5); // key 3
        playWholeDisc();
        cd.advance(5000); // at 7000
        if (c.state == State::Paused) {
            cd.stop(form->CdDeviceId, Notify::No);
            form->RefreshPlayState();
            ASSERT_EQ(form->PlayState, 2);
        }
        form->LoopActive = c.state == State::Looping;
        form->InfoMode = 0;

        form->rec1MouseDown(MouseButton::Left, 3, 3);
        EXPECT_EQ(form->PressedRect, kRec1);
        EXPECT_EQ(form->MouseHeld, c.infoMode != 0);
        if (c.state == State::PlayingThenJumpBack)
            cd.play(form->CdDeviceId, 3000, form->DiscEnd(), Notify::No);
        cd.advance(1000);
        if (c.state != State::PlayingThenJumpBack)
            cd.advance(2000);
        form->rec1MouseUp(MouseButton::Left, 3, 3);
        mainThread.pump();

        EXPECT_EQ(preset(2), c.preset);
        EXPECT_EQ(form->InfoMode, c.infoMode);
        EXPECT_FALSE(form->MouseHeld);
        EXPECT_EQ(preset(0), QStringList({"0", "0"})) << "only the current preset changes";
    }
}

// --- The preset panel ---

TEST_F(Presets, PanelKeysSelectPresetsOneToTenAndTheGapsSelectNothing)
{
    struct Case
    {
        const char *name;
        int x, y;
        int key; // 1..10, 0 for none
    };
    const Case cases[] = {
        {"key 1", 1, 1, 1},
        {"key 3, inside", 40, 8, 3},
        {"key 5, last pixel", 82, 15, 5},
        {"key 6", 1, 19, 6},
        {"key 10, last pixel", 82, 33, 10},
        {"the left edge of key 1", 0, 5, 0},
        {"the right edge of key 1", 15, 5, 0},
        {"the gap between keys 1 and 2", 16, 5, 0},
        {"the top edge of key 1", 5, 0, 0},
        {"the gap between the rows", 70, 17, 0},
        {"the bottom edge of key 6", 5, 34, 0},
        {"past the panel", 90, 5, 0},
    };
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->prest.SetRow(12); // a row no key selects
        form->PressedRect = QRect();
        form->InfoMode = 7;

        form->pressMouseMove(c.x, c.y);
        form->pressMouseDown(MouseButton::Right, c.x, c.y);
        form->pressMouseUp(MouseButton::Right, c.x, c.y);
        if (c.key == 0) {
            EXPECT_EQ(form->prest.Row(), 12);
            EXPECT_EQ(form->InfoMode, 7);
            EXPECT_EQ(form->PressedRect, QRect());
            continue;
        }
        const int index = c.key - 1;
        EXPECT_EQ(form->prest.Row(), index);
        EXPECT_EQ(form->InfoMode, 40 + index);
        EXPECT_EQ(form->PressedRect, QRect(17 * (index % 5), 18 * (index / 5), 15, 16));
    }
}

// --- Nudging ---

TEST_F(Presets, HeldNudgeKeysStepFasterAndStopAtTheOtherPointAndTheDiscBounds)
{
    enum class Key { Decrease, Increase };
    struct Case
    {
        const char *name;
        Key key;
        MouseButton button;
        QString a, b; // the current preset before the press
        int column; // the column that moves
        QStringList values; // the moving value after the press and after each tick
    };
    const Case cases[] = {
        {"A held down walks to 0 and snaps to it",
         Key::Decrease,
         MouseButton::Left,
         "30",
         "100000",
         0,
         {"29", "27", "24", "20", "15", "8", "0"}},
        {"A one below B does not move up",
         Key::Increase,
         MouseButton::Left,
         "1000",
         "1001",
         0,
         {"1000", "1000", "1000"}},
        {"A climbs and stops short of B",
         Key::Increase,
         MouseButton::Left,
         "100",
         "110",
         0,
         {"101", "103", "106", "106"}},
        {"B goes down and stops short of A",
         Key::Decrease,
         MouseButton::Right,
         "100",
         "110",
         1,
         {"109", "107", "104", "104"}},
        {"B climbs and is then set to the disc length",
         Key::Increase,
         MouseButton::Right,
         "0",
         "419990",
         1,
         {"419991", "419993", "419996", "419996", "420000"}},
        {"A past the disc end comes back to it at once",
         Key::Increase,
         MouseButton::Left,
         "500000",
         "600000",
         0,
         {"420000", "420000"}},
        {"B below A stays until it is within one step of 0",
         Key::Decrease,
         MouseButton::Right,
         "5000",
         "3",
         1,
         {"3", "3", "3", "0"}},
    };
    startWithDisc();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->prest.SetRow(4);
        form->prest.SetCol(1 - c.column);
        setPreset(4, c.a, c.b);
        const QString other = c.column == 0 ? c.b : c.a;
        QStringList values;
        if (c.key == Key::Increase)
            form->plusn1MouseDown(c.button, 5, 5);
        else
            form->min1MouseDown(c.button, 5, 5);
        EXPECT_EQ(form->PressedRect, c.key == Key::Increase ? kPlusn1 : kMin1);
        EXPECT_EQ(form->HoldAction, c.key == Key::Increase ? 1 : 2);
        EXPECT_EQ(form->prest.Col(), c.column);
        values.append(form->prest.Cell(c.column, 4));
        while (values.size() < c.values.size()) {
            ASSERT_TRUE(volumeTimer().fire()) << "the key repeats while held";
            values.append(form->prest.Cell(c.column, 4));
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(form->prest.Cell(1 - c.column, 4), other);

        if (c.key == Key::Increase)
            form->plusn1MouseUp(c.button, 5, 5);
        else
            form->min1MouseUp(c.button, 5, 5);
        EXPECT_FALSE(volumeTimer().Enabled());
        EXPECT_EQ(form->HoldAction, 0);
    }
}

TEST_F(Presets, TheMiddleButtonNudgesTheColumnChosenBefore)
{
    startWithDisc();
    setPreset(0, "100", "200");
    form->min1MouseDown(MouseButton::Right, 5, 5);
    form->min1MouseUp(MouseButton::Right, 5, 5);
    form->plusn1MouseDown(MouseButton::Middle, 5, 5);
    ASSERT_TRUE(volumeTimer().fire());
    form->plusn1MouseUp(MouseButton::Middle, 5, 5);
    EXPECT_EQ(preset(0), QStringList({"100", "202"})) << "199, then +1 and +2 on B";
}

TEST_F(Presets, TheStepGrowsByAFifthAndOneEachTick)
{
    startWithDisc();
    setPreset(0, "0", "0");
    form->plusn1MouseDown(MouseButton::Right, 5, 5);
    QList<int> steps {form->HoldStep};
    for (int tick = 0; tick < 19; ++tick) {
        ASSERT_TRUE(volumeTimer().fire());
        steps.append(form->HoldStep);
    }
    EXPECT_EQ(steps, QList<int>({1,  2,  3,  4,  5,  7,  9,  11, 14,  17,
                                 21, 26, 32, 39, 47, 57, 69, 83, 100, 121}));
    EXPECT_EQ(preset(0).at(1).toInt(),
              1 + 2 + 3 + 4 + 5 + 7 + 9 + 11 + 14 + 17 + 21 + 26 + 32 + 39 + 47 + 57 + 69 + 83 + 100
                  + 121);
}

TEST_F(Presets, AVeryLongHoldKeepsItsStepWithin32BitsAndItsValueWithinTheBounds)
{
    startWithDisc();
    setPreset(0, "300000", "300001");
    form->plusn1MouseDown(MouseButton::Right, 5, 5);
    for (int tick = 0; tick < 300; ++tick)
        ASSERT_TRUE(volumeTimer().fire());
    EXPECT_EQ(form->HoldStep, INT_MAX);
    EXPECT_EQ(preset(0), QStringList({"300000", "420000"}));
    form->plusn1MouseUp(MouseButton::Right, 5, 5);

    form->min1MouseDown(MouseButton::Left, 5, 5);
    for (int tick = 0; tick < 300; ++tick)
        ASSERT_TRUE(volumeTimer().fire());
    EXPECT_EQ(preset(0), QStringList({"0", "420000"}));
}

TEST_F(Presets, IncreaseBeforeAnyDiscReportsTheConversionAndChangesNothing)
{
    start();
    setPreset(0, "10", "20");
    form->Guarded([&] { form->plusn1MouseDown(MouseButton::Left, 5, 5); });
    EXPECT_EQ(dialogs.errors, QStringList({"'' is not a valid integer value"}));
    EXPECT_EQ(preset(0), QStringList({"10", "20"}));
    EXPECT_FALSE(volumeTimer().Enabled());

    // The decrease key never reads the disc length.
    form->min1MouseDown(MouseButton::Left, 5, 5);
    EXPECT_EQ(preset(0), QStringList({"9", "20"}));
    EXPECT_EQ(dialogs.errors.size(), 1);
}

TEST_F(Presets, MovingOverANudgeKeyShowsTheCurrentPreset)
{
    start();
    form->pressMouseDown(MouseButton::Left, 70, 20); // key 10
    form->InfoMode = 0;
    form->min1MouseMove(1, 1);
    EXPECT_EQ(form->InfoMode, 49);
    form->InfoMode = 0;
    form->plusn1MouseMove(1, 1);
    EXPECT_EQ(form->InfoMode, 49);
}

// --- New, Open, Append, Save ---

TEST_F(Presets, NewEmptiesEveryPreset)
{
    start();
    setPreset(0, "1", "2");
    setPreset(19, "3", "4");
    form->New->Click();
    EXPECT_EQ(allCells(), QStringList(40, QStringLiteral("0")));
}

TEST_F(Presets, ValueLinesAreReadAsWholeIntegersAndOpenKeepsOnly74Minutes)
{
    struct Case
    {
        const char *name;
        QByteArray line; // line 3, A of preset 2
        std::optional<int32_t> value;
        QString opened; // A of preset 2 after Open
        QString appended; // after Append into an empty table
    };
    const Case cases[] = {
        {"plain", "12", 12, "12", "12"},
        {"leading spaces", "  12", 12, "12", "12"},
        {"a trailing space", "12 ", std::nullopt, "0", "0"},
        {"a leading tab", "\t12", std::nullopt, "0", "0"},
        {"empty", "", std::nullopt, "0", "0"},
        {"leading zeros", "0012", 12, "12", "12"},
        {"a plus sign", "+12", 12, "12", "12"},
        {"a minus sign", "-12", -12, "0", "0"},
        {"a sign alone", "-", std::nullopt, "0", "0"},
        {"a space after the sign", "- 12", std::nullopt, "0", "0"},
        {"dollar hex", "$1F", 31, "31", "31"},
        {"x hex", "x1F", 31, "31", "31"},
        {"X hex, lower-case digits", "X1f", 31, "31", "31"},
        {"0x hex", "0x1F", 31, "31", "31"},
        {"0X hex", "0X1F", 31, "31", "31"},
        {"a prefix alone", "$", std::nullopt, "0", "0"},
        {"0x alone", "0x", std::nullopt, "0", "0"},
        {"a sign before hex", "-$10", -16, "0", "0"},
        {"hex of all 32 bits is negative", "$FFFFFFFF", -1, "0", "0"},
        {"hex with leading zeros beyond 8 digits", "$000000001F", 31, "31", "31"},
        {"hex past 32 bits", "$100000000", std::nullopt, "0", "0"},
        {"a letter after the digits", "12a", std::nullopt, "0", "0"},
        {"two numbers", "1 2", std::nullopt, "0", "0"},
        {"a decimal point", "1.5", std::nullopt, "0", "0"},
        {"the end of a 74-minute disc", "4440000", 4440000, "4440000", "4440000"},
        {"past 74 minutes", "4440001", 4440001, "0", "4440001"},
        {"far past 74 minutes", "5000000", 5000000, "0", "5000000"},
        {"the largest integer", "2147483647", 2147483647, "0", "2147483647"},
        {"one past it", "2147483648", std::nullopt, "0", "0"},
        {"the smallest integer", "-2147483648", INT32_MIN, "0", "0"},
        {"one below it", "-2147483649", std::nullopt, "0", "0"},
        {"a digit that is not ASCII", "1\xD9\xA3", std::nullopt, "0", "0"},
    };
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(presetfile::parseValue(c.line), c.value);

        const QString path =
            writeFile(QStringLiteral("line.qvp"), presetFile("\r\n", 40, 3, c.line));
        form->NewClick();
        dialogs.fileAnswers = {path};
        form->LoadPreset1Click();
        EXPECT_EQ(preset(1), QStringList({c.opened, "4000"}));
        EXPECT_EQ(preset(0), QStringList({"1000", "2000"}));

        form->NewClick();
        dialogs.fileAnswers = {path};
        form->AppendPreset2Click();
        EXPECT_EQ(preset(1), QStringList({c.appended, "4000"}));
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(Presets, OpenTakesOnlyFilesOfExactly40LinesWhateverTheirLineEnds)
{
    QByteArray mixed;
    for (int n = 1; n <= 40; ++n)
        mixed += QByteArray::number(n * 1000) + (n % 3 == 0 ? "\r\n" : n % 3 == 1 ? "\n" : "\r");
    QByteArray lastWithoutEnd = presetFile();
    lastWithoutEnd.chop(2);

    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool loaded;
    };
    const Case cases[] = {
        {"CR LF", presetFile("\r\n"), true},
        {"lone LF", presetFile("\n"), true},
        {"lone CR", presetFile("\r"), true},
        {"mixed", mixed, true},
        {"the last line without a line end", lastWithoutEnd, true},
        {"an empty line after the last value makes 41", presetFile("\r\n") + "\r\n", false},
        {"41 values", presetFile("\r\n", 41), false},
        {"39 values", presetFile("\r\n", 39), false},
        {"LF CR is two line ends", presetFile("\n\r"), false},
        {"an empty file", "", false},
        {"a NUL ends the text after 40 lines", presetFile() + '\0' + "1\r\n2\r\n", true},
        {"a NUL ends the text after 20 lines",
         presetFile("\r\n", 20) + '\0' + presetFile("\r\n", 20), false},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + presetFile(), true},
    };
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setPreset(0, "7", "8");
        const QString path = writeFile(QStringLiteral("lines.qvp"), c.bytes);
        dialogs.fileAnswers = {path};
        form->LoadPreset1Click();
        if (c.loaded) {
            EXPECT_EQ(preset(0), QStringList({"1000", "2000"}));
            EXPECT_EQ(preset(19), QStringList({"39000", "40000"}));
        } else {
            EXPECT_EQ(preset(0), QStringList({"7", "8"})) << "the table stays as it was";
        }
    }
    EXPECT_TRUE(dialogs.errors.isEmpty()) << "a file of another length is ignored silently";
}

TEST_F(Presets, AppendFillsOnlyEmptyPresetsEachFromItsOwnNumber)
{
    start();
    setPreset(0, "5", "6");
    setPreset(3, "0", "7000"); // not empty: only both "0" is
    setPreset(5, "00", "0"); // "00" is not the text "0"
    const QString path = writeFile(QStringLiteral("a.qvp"), presetFile("\r\n", 40, 4, "-5"));
    dialogs.fileAnswers = {path};
    form->AppendPreset2Click();
    EXPECT_EQ(preset(0), QStringList({"5", "6"}));
    EXPECT_EQ(preset(1), QStringList({"3000", "0"})) << "a negative B leaves the empty B";
    EXPECT_EQ(preset(2), QStringList({"5000", "6000"}));
    EXPECT_EQ(preset(3), QStringList({"0", "7000"}));
    EXPECT_EQ(preset(5), QStringList({"00", "0"}));
    EXPECT_EQ(preset(19), QStringList({"39000", "40000"}));
}

TEST_F(Presets, DialogsHaveTheirTitlesAndFilterAndOpenWhereTheyLastChose)
{
    start();
    const QString first = writeFile(QStringLiteral("first.qvp"), presetFile());
    const QString saved = pathOf(QStringLiteral("saved.qvp"));
    dialogs.fileAnswers = {first, std::nullopt, saved, std::nullopt};
    form->LoadPreset1Click();
    form->AppendPreset2Click();
    form->SavePreset1Click();
    form->SavePreset1Click();

    const QString filter = QStringLiteral("Quavelin preset *.qvp|*.qvp|All files *.*|*.*");
    struct Expected
    {
        QString title, defaultExt, fileName;
        bool refuseReadOnly;
    };
    const Expected expected[] = {
        {"Open preset", "", "", true},
        {"Append presets", "", first, true},
        {"Save preset", "qvp", "", false},
        {"Save preset", "qvp", saved, false},
    };
    ASSERT_EQ(dialogs.fileDialogs.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dialogs.fileDialogs[i].title, expected[i].title);
        EXPECT_EQ(dialogs.fileDialogs[i].filter, filter);
        EXPECT_EQ(dialogs.fileDialogs[i].defaultExt, expected[i].defaultExt);
        EXPECT_EQ(dialogs.fileDialogs[i].fileName, expected[i].fileName);
        EXPECT_EQ(dialogs.fileDialogs[i].refuseReadOnly, expected[i].refuseReadOnly);
    }
}

TEST_F(Presets, CancellingADialogDoesNothingWhateverAnEarlierUseChose)
{
    start();
    const QString path = writeFile(QStringLiteral("p.qvp"), presetFile());
    dialogs.fileAnswers = {path};
    form->LoadPreset1Click();
    ASSERT_EQ(preset(0), QStringList({"1000", "2000"}));

    writeFile(QStringLiteral("p.qvp"), presetFile("\r\n", 40, 1, "9"));
    setPreset(0, "0", "0");
    dialogs.fileAnswers = {std::nullopt, std::nullopt, std::nullopt};
    form->LoadPreset1Click();
    form->AppendPreset2Click();
    EXPECT_EQ(preset(0), QStringList({"0", "0"}));

    form->SavePreset1Click();
    EXPECT_EQ(readFile(path), presetFile("\r\n", 40, 1, "9"));
}

TEST_F(Presets, SaveWrites40LinesEachEndingInCrLf)
{
    start();
    setPreset(0, "83456", "90000");
    setPreset(19, "1", "4440000");
    const QString path = pathOf(QStringLiteral("out.qvp"));
    writeFile(QStringLiteral("out.qvp"), "an older, longer file that is replaced whole\r\n");
    dialogs.fileAnswers = {path};
    form->SavePreset1Click();

    QByteArray expected = "83456\r\n90000\r\n";
    for (int row = 1; row < 19; ++row)
        expected += "0\r\n0\r\n";
    expected += "1\r\n4440000\r\n";
    EXPECT_EQ(readFile(path), expected);
    EXPECT_TRUE(dialogs.errors.isEmpty());

    // What Save writes, Open reads back.
    form->NewClick();
    dialogs.fileAnswers = {path};
    form->LoadPreset1Click();
    EXPECT_EQ(preset(0), QStringList({"83456", "90000"}));
    EXPECT_EQ(preset(19), QStringList({"1", "4440000"}));
}

TEST_F(Presets, AFailedSaveKeepsThePreviousFileAndShowsTheError)
{
    start();
    const QByteArray before = presetFile();
    const QString path = writeFile(QStringLiteral("keep.qvp"), before);
    setPreset(0, "123456", "234567");
    dialogs.fileAnswers = {path};
    {
        FileSizeLimit limit(16); // the new file is 92 bytes
        ASSERT_TRUE(limit.ok());
        form->SavePreset1Click();
    }
    EXPECT_EQ(readFile(path), before);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.front().startsWith("Cannot create file \"" + path + "\""))
        << qPrintable(dialogs.errors.front());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.qvp"}))
        << "no temporary file left behind";
}

TEST_F(Presets, ASaveOnAFullDiskKeepsThePreviousFile)
{
    test::SmallTmpfs disk;
    if (!disk.mounted())
        GTEST_SKIP() << qPrintable(disk.reason());
    start();
    const QByteArray before = presetFile();
    const QString path = disk.filePath(QStringLiteral("keep.qvp"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(before), before.size());
    }
    setPreset(0, "123456", "234567");
    dialogs.fileAnswers = {path};
    ASSERT_TRUE(disk.fill());
    form->SavePreset1Click();
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(dialogs.errors,
              QStringList({"Cannot create file \"" + path + "\". No space left on device"}));
}

TEST_F(Presets, AFileThatCannotBeReadIsReportedAndChangesNothing)
{
    start();
    setPreset(0, "7", "8");
    const QString missing = pathOf(QStringLiteral("gone.qvp"));
    const QString folder = pathOf(QStringLiteral("folder.qvp"));
    ASSERT_TRUE(QDir().mkpath(folder));
    dialogs.fileAnswers = {missing, folder};
    form->LoadPreset1Click();
    form->AppendPreset2Click();
    EXPECT_EQ(preset(0), QStringList({"7", "8"}));
    ASSERT_EQ(dialogs.errors.size(), 2);
    EXPECT_TRUE(dialogs.errors[0].startsWith("Cannot open file \"" + missing + "\""));
    EXPECT_TRUE(dialogs.errors[1].startsWith("Cannot open file \"" + folder + "\""));
}

TEST_F(Presets, AFifoOrADeviceIsRefusedWithoutReading)
{
    start();
    setPreset(0, "7", "8");
    const QString fifo = pathOf(QStringLiteral("fifo.qvp"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    dialogs.fileAnswers = {fifo, QStringLiteral("/dev/zero")};
    form->LoadPreset1Click();
    form->AppendPreset2Click();
    EXPECT_EQ(preset(0), QStringList({"7", "8"}));
    EXPECT_EQ(dialogs.errors,
              QStringList({"Cannot open file \"" + fifo + "\". not a regular file",
                           "Cannot open file \"/dev/zero\". not a regular file"}));
}

TEST_F(Presets, TheMenuEntriesRunTheFileCommands)
{
    start();
    const QString path = writeFile(QStringLiteral("m.qvp"), presetFile());
    dialogs.fileAnswers = {path};
    form->LoadPreset1->Click();
    EXPECT_EQ(preset(0), QStringList({"1000", "2000"}));
    const QString saved = pathOf(QStringLiteral("menu.qvp"));
    dialogs.fileAnswers = {saved};
    form->SavePreset1->Click();
    EXPECT_EQ(readFile(saved), presetFile());
    form->New->Click();
    dialogs.fileAnswers = {path};
    form->AppendPreset2->Click();
    EXPECT_EQ(preset(19), QStringList({"39000", "40000"}));
}

} // namespace
} // namespace quavelin::test
