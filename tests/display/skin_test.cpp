/*
 * Checks how the player's form takes its look from a skin folder, and whether the pictures drawn
 * by code fit the places the form reads them from. The Skins tests write small folders under a
 * temporary root, then either load one directly or go through SelectSkin, which only marks a
 * reload for the next Timer1 tick. Results are read from the form's picture holders, from the
 * DgImage atlas built out of them, and from the requests and errors the fakes record. Those
 * records add up during a test, so they are cleared before a step whose effect is counted. The
 * DrawnSkins and DrawnWindow tests draw pictures from palettes and inspect single pixels, with no
 * skin folder involved.
 */
#include "display/builtinskin.h"
#include "display/test_skin.h"
#include "platform/sim/FakeImages.h"
#include "player/player_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace quavelin::test {
namespace {

// --- Skin folders on disk -----------------------------------------------------------------------

class Skins : public DiscFixture
{
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs without
    // its folder.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        start();
        // Creating the form can read pictures itself, when it starts in a skin folder. Clearing
        // the list leaves only the requests that the test causes.
        images.requests.clear();
    }

    [[nodiscard]] QString path(const QString &relative) const { return root.filePath(relative); }

    // Returns nothing because the ASSERT macros need a void function. A failed ASSERT leaves this
    // helper only, not the test that called it.
    static void writeFile(const QString &file, const QByteArray &bytes)
    {
        // Creates the whole chain of parents and also succeeds when they exist already, so callers
        // may pass nested paths such as "first/Skins/Beta/skin.ini" without preparing them.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    // A skin folder under the temporary root: skin.ini with this text and these pictures as
    // BMP files. Returns the folder's path.
    QString makeSkin(const QString &name, const QByteArray &ini,
                     const std::map<QString, Bitmap> &pictures = {})
    {
        const QString dir = path(name);
        writeFile(dir + QStringLiteral("/skin.ini"), ini);
        // The map is sorted by file name, so pictures reach the disk in another order than the
        // form reads them in.
        for (const auto &[file, picture] : pictures)
            writeFile(dir + QLatin1Char('/') + file, sim::FakeImages::encodeBmp24(picture));
        return dir;
    }

    // Sets the folder directly and so passes by SelectSkin's test for skin.ini and the wait for a
    // tick. That lets a test load from a folder that holds no skin at all.
    void load(const QString &dir)
    {
        form->SkinDirectory = dir;
        form->LoadSkin();
    }

    // Fires the manual timer behind Timer1, so a tick happens at once and no test waits for real
    // time. The cast holds only while the form runs on the simulated timer.
    void tick() { static_cast<sim::ManualTimer &>(form->Timer1->inner()).fire(); }

    static Bitmap solid(int w, int h, uint32_t color) { return Bitmap(w, h, color); }

    // Each test gets a fixture object of its own and with it a new root, which is deleted with
    // everything in it when the object goes.
    QTemporaryDir root;
};

using Holder = Bitmap TQvMainForm::*;

// Gives each file a colour of its own, then compares the list of requests with the table and looks
// up each colour in the holder that the table names.
TEST_F(Skins, ALoadReadsTheFourteenPicturesInItsOrderEachIntoItsHolder)
{
    struct File
    {
        const char *name;
        Holder holder;
    };
    // The order of the rows is the expected order of reading, so it matters here. Note the
    // crossing in the first two rows: main1.bmp goes to klad2, the normal window, and main2.bmp to
    // klad1, the pressed one.
    const File files[] = {
        {"main1.bmp", &TQvMainForm::klad2},     {"main2.bmp", &TQvMainForm::klad1},
        {"title.bmp", &TQvMainForm::titleim},   {"o.bmp", &TQvMainForm::s1},
        {"minimize.bmp", &TQvMainForm::s3},     {"x.bmp", &TQvMainForm::s4},
        {"display.bmp", &TQvMainForm::DisImg},  {"state.bmp", &TQvMainForm::StavImg},
        {"repeat.bmp", &TQvMainForm::RepImg},   {"auto.bmp", &TQvMainForm::alla},
        {"digits1.bmp", &TQvMainForm::Digits1}, {"track1.bmp", &TQvMainForm::tr1},
        {"track2.bmp", &TQvMainForm::tr2},      {"digits2.bmp", &TQvMainForm::Digits2},
    };
    std::map<QString, Bitmap> pictures;
    // The index becomes part of the colour: title.bmp, at index 2, is filled with 0xFF100002. Two
    // holders that were swapped would therefore show each other's number.
    for (size_t i = 0; i < std::size(files); ++i)
        pictures[QString::fromLatin1(files[i].name)] = solid(3, 3, 0xFF100000 + uint32_t(i));
    const QString dir = makeSkin(QStringLiteral("Full"), "[Colors]\n", pictures);

    load(dir);

    QStringList expected;
    for (const File &file : files)
        expected.append(dir + QLatin1Char('/') + QLatin1String(file.name));
    // Comparing whole lists covers the order, the number of requests and the absence of repeats in
    // one step.
    EXPECT_EQ(images.requests, expected);
    for (size_t i = 0; i < std::size(files); ++i) {
        SCOPED_TRACE(files[i].name);
        EXPECT_EQ(((*form).*files[i].holder).pixel(1, 1), 0xFF100000 + uint32_t(i));
    }
}

// Loads two skins one after the other into the same form, so that what the second one lacks must
// come from the first or from the start.
TEST_F(Skins, APictureTheSkinLacksOrCannotDecodeStaysAndTheAtlasFollowsTheNewDisplay)
{
    // Copies taken before the load are the reference for "unchanged": digits1.bmp will be present
    // but unreadable, title.bmp missing altogether.
    const Bitmap digits = form->Digits1;
    const Bitmap title = form->titleim;
    constexpr uint32_t kDisplay = 0xFF00A0A0, kPressed = 0xFFFF0000;
    const QString first = makeSkin(QStringLiteral("First"), "[Colors]\nMinus=FF8000\n",
                                   {{QStringLiteral("display.bmp"), solid(140, 25, kDisplay)},
                                    {QStringLiteral("main2.bmp"), solid(314, 91, kPressed)}});
    writeFile(first + QStringLiteral("/digits1.bmp"), "not a picture");

    load(first);

    EXPECT_EQ(form->DisImg, solid(140, 25, kDisplay));
    EXPECT_EQ(form->Digits1, digits);
    EXPECT_EQ(form->titleim, title);
    // Everything the atlas cuts from the display: a large digit's background, a state cell's
    // unused row, a lit bar's unstriped row.
    EXPECT_EQ(form->DgImage.pixel(0, 0), kDisplay);
    // The state cells begin at row 107 of the atlas, and 9 is the index of their tenth row, the
    // unused one.
    EXPECT_EQ(form->DgImage.pixel(100, 107 + 9), kDisplay);
    // Row 117 of a lit bar carries the stripe in the drawing colour, while row 118 below it shows
    // the display through.
    EXPECT_EQ(form->DgImage.pixel(100, 118), kDisplay);

    // A later skin without main2.bmp and without colours keeps the pressed picture and paints
    // both colours black.
    load(makeSkin(QStringLiteral("Second"), "[Other]\n"));
    // This is the first skin's main2.bmp, not the built-in picture: a gap in a skin is filled with
    // whatever the form holds at that moment.
    EXPECT_EQ(form->klad1, solid(314, 91, kPressed));
    EXPECT_EQ(form->InfoFontColor, 0x000000u);
    EXPECT_EQ(form->AllImg.penColor(), 0xFF000000u);
    EXPECT_EQ(form->AllImg.fillColor(), 0xFF000000u);
}

TEST_F(Skins, APictureLargerThanTheFaceCanShowIsRefusedWithTheSkinsName)
{
    // The headers claim the sizes; nothing that large is ever decoded.
    const Bitmap title = form->titleim;
    constexpr uint32_t kDisplay = 0xFF00A0A0;
    const QString dir = makeSkin(QStringLiteral("Huge"), "[Colors]\n",
                                 {{QStringLiteral("display.bmp"), solid(140, 25, kDisplay)},
                                  {QStringLiteral("main1.bmp"), solid(314, 91, 0xFF0000FF)},
                                  {QStringLiteral("title.bmp"), solid(140, 30, 0xFF00FF00)}});
    // Overrides the size reported for this path while the file itself stays small. One picture is
    // too wide and the other too high by a single pixel, so each side is tested alone.
    images.sizes[dir + QStringLiteral("/main1.bmp")] = QSize(20000, 91);
    images.sizes[dir + QStringLiteral("/title.bmp")] = QSize(140, 4097);
    const Bitmap face = form->klad2;

    load(dir);
    EXPECT_EQ(form->DisImg, solid(140, 25, kDisplay)) << "the pictures that fit still load";
    EXPECT_EQ(form->klad2, face);
    EXPECT_EQ(form->titleim, title);
    // The refusal comes before the decoder is asked, so the path never shows up among the
    // requests.
    EXPECT_FALSE(images.requests.contains(dir + QStringLiteral("/main1.bmp")));
    // One message covers the whole load. It uses the folder's name as the skin's name and lists
    // the refused files in reading order, each with its claimed size.
    EXPECT_EQ(
        dialogs.errors,
        QStringList({"The skin \"Huge\" has pictures larger than 4096 x 4096 pixels, "
                     "which are not loaded: main1.bmp (20000 x 91), title.bmp (140 x 4097)"}));

    // 4096 on a side is still taken.
    images.sizes[dir + QStringLiteral("/title.bmp")] = QSize(4096, 4096);
    dialogs.errors.clear();
    // Without the override main1.bmp counts with its real 314 x 91 again. Left in place, it would
    // raise the error a second time and hide the result for title.bmp.
    images.sizes.erase(dir + QStringLiteral("/main1.bmp"));
    load(dir);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(form->titleim, solid(140, 30, 0xFF00FF00));
}

// Tries one picture larger than its holder and one smaller. The holder's size has to survive both,
// since the rest of the form reads fixed places in it.
TEST_F(Skins, APictureFillsItsHolderAtTheHoldersSize)
{
    const Bitmap digits = form->Digits2;
    load(makeSkin(QStringLiteral("Sizes"), "",
                  {{QStringLiteral("display.bmp"), solid(200, 40, 0xFF0000FF)},
                   {QStringLiteral("digits2.bmp"), solid(50, 15, 0xFF00FF00)}}));

    // The 200 x 40 picture is cut down to the holder's 140 x 25.
    EXPECT_EQ(form->DisImg, solid(140, 25, 0xFF0000FF));
    ASSERT_EQ(form->Digits2.rect(), QRect(0, 0, 100, 15));
    // The last pixel of the 50 x 15 picture is at (49, 14), and column 50 still has the old
    // content. So the picture is laid in at the top left and not stretched to 100 columns.
    EXPECT_EQ(form->Digits2.pixel(49, 14), 0xFF00FF00u);
    // Beyond the smaller picture the holder keeps what it had.
    EXPECT_EQ(form->Digits2.pixel(50, 0), digits.pixel(50, 0));
    EXPECT_EQ(form->Digits2.pixel(99, 14), digits.pixel(99, 14));
}

// Separates two cases that are easy to confuse: a key that is missing gives black, while a key
// whose text is not a colour leaves the colour as it was.
TEST_F(Skins, AColourIsSixHexadecimalDigitsAndAnyOtherTextKeepsThePreviousColour)
{
    constexpr uint32_t kInfoBefore = 0x123456, kPenBefore = 0x654321;
    struct Case
    {
        const char *name;
        const char *ini;
        uint32_t info; // 0xRRGGBB
        uint32_t pen;
    };
    // In a row that sets Minus only, the info colour is black because its key is missing. "0x1234"
    // has six characters like a valid value, yet the pen keeps its colour because "x" is not a
    // digit.
    const Case cases[] = {
        {"six digits, either case", "[Colors]\nInfobar Font=FF8000\nMinus=0080ff\n", 0xFF8000,
         0x0080FF},
        {"three characters", "[Colors]\nInfobar Font=F80\nMinus=F80\n", kInfoBefore, kPenBefore},
        {"not hexadecimal", "[Colors]\nInfobar Font=GG0000\nMinus=12345Z\n", kInfoBefore,
         kPenBefore},
        {"a prefix is no digit", "[Colors]\nMinus=0x1234\n", 0x000000, kPenBefore},
        {"blanks around the value are not part of it", "[Colors]\nMinus =  00FF00 \n", 0x000000,
         0x00FF00},
        {"empty values", "[Colors]\nInfobar Font=\nMinus=\n", kInfoBefore, kPenBefore},
        {"missing keys are black", "[Colors]\n", 0x000000, 0x000000},
        {"another section is not read", "[Other]\nMinus=FFFFFF\n", 0x000000, 0x000000},
        {"names are matched without case", "[colors]\nMINUS=ABCDEF\n", 0x000000, 0xABCDEF},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one form, so both colours are set again each time. Otherwise a kept
        // colour would be the one from the case before.
        form->InfoFontColor = kInfoBefore;
        form->AllImg.setPenColor(kPenBefore);
        // The running number gives every case a new folder, Colours0, Colours1 and so on, so no
        // skin.ini is read twice.
        load(makeSkin(QStringLiteral("Colours%1").arg(n++), c.ini));
        EXPECT_EQ(form->InfoFontColor, c.info);
        // The file and the table hold 0xRRGGBB. The pen and fill colours carry an opaque alpha
        // byte on top, InfoFontColor does not.
        EXPECT_EQ(form->AllImg.penColor(), 0xFF000000 | c.pen);
        EXPECT_EQ(form->AllImg.fillColor(), 0xFF000000 | c.pen);
        // The lit bars' stripes are drawn in the new drawing colour.
        EXPECT_EQ(form->DgImage.pixel(100, 117), 0xFF000000 | c.pen);
    }
}

TEST_F(Skins, OnlyAFolderHoldingTheFileSkinIniCanBeSelected)
{
    const QString skin = makeSkin(QStringLiteral("Skin"), "");
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Bare"))));
    // Makes a folder with the name skin.ini, so a check for mere existence would wrongly accept
    // "Odd".
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Odd/skin.ini"))));
    const QString previous = QStringLiteral("/previous/skin");
    struct Case
    {
        const char *name;
        QString dir;
        std::optional<QString> selected;
    };
    // An empty optional means the choice is refused. The accepted path is stored without its
    // trailing separator, so both spellings of the skin folder end up the same.
    const Case cases[] = {
        {"a skin folder", skin, skin},
        {"with a trailing separator", skin + QLatin1Char('/'), skin},
        {"a folder without skin.ini", path(QStringLiteral("Bare")), std::nullopt},
        {"skin.ini that is a folder", path(QStringLiteral("Odd")), std::nullopt},
        {"a folder that does not exist", path(QStringLiteral("Gone")), std::nullopt},
        {"no folder", QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->SkinDirectory = previous;
        form->SkinReloadPending = false;
        form->SelectSkin(c.dir);
        // A refusal must leave the earlier folder in place and must not ask for a reload.
        EXPECT_EQ(form->SkinDirectory, c.selected.value_or(previous));
        EXPECT_EQ(form->SkinReloadPending, c.selected.has_value());
    }
    // Selecting reads no picture even when it succeeds, and a refused folder is passed over
    // without an error message.
    EXPECT_TRUE(images.requests.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// A skin made on a file system that ignores letter case names its files as it likes: skin.ini
// and the pictures are found whatever their case, and a name in the exact case comes first.
TEST_F(Skins, SkinFilesAreFoundWhateverTheirLetterCase)
{
    constexpr uint32_t kDisplay = 0xFF00A0A0, kWindow = 0xFF102030, kExact = 0xFF0000FF;
    const QString dir = path(QStringLiteral("Skins/Upper"));
    writeFile(dir + QStringLiteral("/SKIN.INI"), "[Colors]\nMinus=FF8000\n");
    writeFile(dir + QStringLiteral("/Display.bmp"),
              sim::FakeImages::encodeBmp24(solid(140, 25, kDisplay)));
    writeFile(dir + QStringLiteral("/MAIN1.BMP"),
              sim::FakeImages::encodeBmp24(solid(314, 91, kWindow)));
    // Where the file system tells letter case apart, this and the next file exist side by side and
    // the exact name must win. Where it does not, the second write replaces the first, and the
    // expected colour is the same.
    writeFile(dir + QStringLiteral("/Title.BMP"),
              sim::FakeImages::encodeBmp24(solid(140, 30, 0xFFFFFFFF)));
    writeFile(dir + QStringLiteral("/title.bmp"),
              sim::FakeImages::encodeBmp24(solid(140, 30, kExact)));

    form->SelectSkin(dir);
    EXPECT_EQ(form->SkinDirectory, dir);
    // The menu looks for skins in the "Skins" folder below each data folder, which is why this
    // skin was written to Skins/Upper.
    desktop.folders = {root.path()};
    form->QvMainMenuPopup();
    ASSERT_EQ(form->SkinMenuItems.size(), 1u);
    EXPECT_EQ(form->SkinMenuItems[0]->Caption, "Upper");

    load(dir);
    EXPECT_EQ(form->DisImg, solid(140, 25, kDisplay));
    EXPECT_EQ(form->klad2.pixel(0, 0), kWindow);
    EXPECT_EQ(form->titleim, solid(140, 30, kExact));
    // The colour from SKIN.INI arrives too, so the settings file is found on loading and not just
    // on selecting.
    EXPECT_EQ(form->AllImg.penColor(), 0xFFFF8000u);
}

TEST_F(Skins, ASelectionLoadsOnceOnTheNextTimer1Tick)
{
    const QString dir = makeSkin(QStringLiteral("Later"), "",
                                 {{QStringLiteral("display.bmp"), solid(140, 25, 0xFF0000FF)}});
    // Also while the tick rests with the pointer away from the program.
    desktop.overProgram = false;
    // This first tick with the pointer away puts the timer to rest. The assertion after it secures
    // that starting point, without which the test would cover only the normal tick.
    tick();
    ASSERT_TRUE(form->Timer1->resting());
    form->SelectSkin(dir);
    EXPECT_TRUE(images.requests.isEmpty());
    EXPECT_NE(form->DisImg.pixel(70, 12), 0xFF0000FFu);

    tick();
    // The skin holds one picture and there is one request: files that are absent are not asked
    // for.
    EXPECT_EQ(images.requests, QStringList {dir + QStringLiteral("/display.bmp")});
    EXPECT_EQ(form->DisImg.pixel(70, 12), 0xFF0000FFu);
    EXPECT_FALSE(form->SkinReloadPending);

    images.requests.clear();
    // The reload mark was dropped by the tick before, so a further tick must not read the skin
    // again.
    tick();
    EXPECT_TRUE(images.requests.isEmpty());
}

TEST_F(Skins, AStartInASkinFolderLoadsItAtCreationAndOnceMoreOnTheFirstTick)
{
    const QString dir = makeSkin(QStringLiteral("Here"), "",
                                 {{QStringLiteral("display.bmp"), solid(140, 25, 0xFF0000FF)}});
    const QStringList once {dir + QStringLiteral("/display.bmp")};
    // The current folder is looked at when the form is created, so it has to be set before
    // start().
    desktop.current = dir;
    images.requests.clear();
    start();
    EXPECT_EQ(images.requests, once);
    tick();
    EXPECT_EQ(images.requests, once + once);

    // A stored skin folder replaces it, unchecked, before the load.
    const QString stored = makeSkin(QStringLiteral("Stored"), "",
                                    {{QStringLiteral("title.bmp"), solid(140, 30, 0xFF00FF00)}});
    // The setting must be stored before start() as well. The current folder is still "Here", so
    // the requests below show that the stored folder won.
    store("Skin Directory", stored);
    images.requests.clear();
    start();
    EXPECT_EQ(form->SkinDirectory, stored);
    EXPECT_EQ(images.requests, QStringList {stored + QStringLiteral("/title.bmp")});
}

TEST_F(Skins, TheSkinMenuListsEverySkinOfTheDataFoldersOnceInNameOrder)
{
    const QString first = path(QStringLiteral("first")), second = path(QStringLiteral("second"));
    // The folders are created out of name order, and "gamma" is expected between "Beta" and
    // "Rock&Roll", which holds only for an order that ignores case.
    makeSkin(QStringLiteral("first/Skins/Beta"), "");
    makeSkin(QStringLiteral("first/Skins/Alpha"), "");
    makeSkin(QStringLiteral("first/Skins/Rock&Roll"), "");
    ASSERT_TRUE(QDir().mkpath(first + QStringLiteral("/Skins/NoIni")));
    writeFile(first + QStringLiteral("/Skins/notes.txt"), "a file, not a skin");
    makeSkin(QStringLiteral("second/Skins/Alpha"), "");
    makeSkin(QStringLiteral("second/Skins/gamma"), "");
    // The folder "third" is never created: a data folder that is missing adds nothing and does no
    // harm to the others.
    desktop.folders = {first, second, path(QStringLiteral("third"))};

    // Turns the menu into plain text with "-" for a separator, so order, grouping and duplicates
    // can be compared at once.
    auto captions = [this] {
        QStringList result;
        for (const auto &item : form->Openskin1->Items)
            result.append(item->Separator ? QStringLiteral("-") : item->Caption);
        return result;
    };
    const QStringList expected {QStringLiteral("Skin Browser"), QStringLiteral("-"),
                                QStringLiteral("Alpha"),        QStringLiteral("Beta"),
                                QStringLiteral("gamma"),        QStringLiteral("Rock&Roll")};
    // Two popups in a row show that the entries are rebuilt each time and not appended to the
    // earlier ones.
    form->QvMainMenuPopup();
    form->QvMainMenuPopup();
    EXPECT_EQ(captions(), expected);
    // Only the four skins are counted here. The browser entry and the separator belong to the menu
    // but not to SkinMenuItems.
    ASSERT_EQ(form->SkinMenuItems.size(), 4u);

    struct Case
    {
        const char *caption;
        QString selected; // empty: nothing is selected
    };
    const Case clicks[] = {
        {"Alpha", first + QStringLiteral("/Skins/Alpha")}, // the first folder wins
        {"gamma", second + QStringLiteral("/Skins/gamma")},
        // The caption loses its "&" on the way to the folder's name.
        {"Rock&Roll", QString()},
    };
    for (const Case &c : clicks) {
        SCOPED_TRACE(c.caption);
        form->SkinDirectory = QStringLiteral("/previous");
        form->SkinReloadPending = false;
        const auto item = std::find_if(form->SkinMenuItems.begin(), form->SkinMenuItems.end(),
                                       [&](MenuItem *i) { return i->Caption == c.caption; });
        ASSERT_NE(item, form->SkinMenuItems.end());
        (*item)->Click();
        EXPECT_EQ(form->SkinDirectory,
                  c.selected.isEmpty() ? QStringLiteral("/previous") : c.selected);
        EXPECT_EQ(form->SkinReloadPending, !c.selected.isEmpty());
    }

    // Skins that are gone by the next popup leave the menu with the browser only.
    desktop.folders = {path(QStringLiteral("third"))};
    form->QvMainMenuPopup();
    // What remains are the first two entries, the browser and the separator.
    EXPECT_EQ(captions(), expected.mid(0, 2));
    EXPECT_TRUE(form->SkinMenuItems.empty());
}

// Answers the folder dialog in advance and clicks the menu entry. A confirmed folder then passes
// the same test for skin.ini as any other selection.
TEST_F(Skins, TheSkinBrowserSelectsTheFolderTheUserConfirms)
{
    const QString skin = makeSkin(QStringLiteral("Chosen"), "");
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Plain"))));
    struct Case
    {
        const char *name;
        std::optional<QString> answer;
        bool selects;
    };
    const Case cases[] = {
        {"a skin folder", skin, true},
        {"a folder without skin.ini", path(QStringLiteral("Plain")), false},
        {"cancelled", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->SkinDirectory = QStringLiteral("/previous");
        form->SkinReloadPending = false;
        dialogs.fileDialogs.clear();
        // The answer has to be queued before the click, because the click asks for it. An empty
        // optional stands for a cancelled dialog.
        dialogs.fileAnswers = {c.answer};
        form->SelectSkinDirectory1->Click();
        ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
        // The dialog opens at the folder in use, so the user starts from the present skin.
        EXPECT_EQ(dialogs.fileDialogs[0].initialDir, QStringLiteral("/previous"));
        EXPECT_EQ(form->SkinDirectory, c.selects ? skin : QStringLiteral("/previous"));
        EXPECT_EQ(form->SkinReloadPending, c.selects);
    }
    // The choice is loaded by the tick, not by the click.
    EXPECT_TRUE(images.requests.isEmpty());
}

TEST_F(Skins, ALoadWithoutASkinRebuildsFromThePicturesHeldNow)
{
    // Changes the display picture behind the atlas's back. Only a rebuild during the load can
    // bring this colour into DgImage.
    form->DisImg.fill(form->DisImg.rect(), 0xFF336699);
    form->InfoFontColor = 0x123456;
    load(path(QStringLiteral("NoSkinHere")));
    EXPECT_TRUE(images.requests.isEmpty());
    EXPECT_EQ(form->DgImage.pixel(0, 0), 0xFF336699u);
    // Unlike a skin.ini without colours, which gives black, a folder without skin.ini leaves the
    // colours alone.
    EXPECT_EQ(form->InfoFontColor, 0x123456u);
}

// The window picture has labels painted into it while keys are shown. Hiding keys later must bring
// back the empty panel, although the skin brought no new window picture.
TEST_F(Skins, KeysHiddenAfterALoadShowTheEmptyPanelEvenWhenTheSkinKeepsTheWindowPicture)
{
    startWithDisc(std::vector<int32_t>(20, 60000));
    const Bitmap builtin = drawSkinPictures(builtinSkinPalette()).klad2;
    // A skin without main1.bmp, loaded while all twenty keys show their labels.
    load(makeSkin(QStringLiteral("NoWindow"), ""));
    form->sg1.SetRowCount(4); // then a disc of three tracks
    form->ShowTrackKeys();

    // With three tracks, keys 4 to 20 are hidden and must match the unlabelled built-in picture.
    for (int k = 4; k <= 20; ++k) {
        SCOPED_TRACE(k);
        // Keys lie in rows of five from x = 230, 17 pixels apart across and 18 down. Key 8 has
        // column 7 % 5 = 2 and row 7 / 5 = 1, so it starts at (264, 18).
        const QPoint at(230 + 17 * ((k - 1) % 5), 18 * ((k - 1) / 5));
        EXPECT_TRUE(sameRect(form->klad2, at, builtin, at, QSize(15, 16)));
    }
    // Key 3 is still in use and must differ from the empty panel. Without this check, a form that
    // hid every key would pass.
    const QPoint key3(230 + 34, 0);
    EXPECT_FALSE(sameRect(form->klad2, key3, builtin, key3, QSize(15, 16)));
}

// --- The skins drawn by code --------------------------------------------------------------------

std::vector<const SkinPalette *> drawnSkins()
{
    // Holds addresses and not copies, so the palettes must live on after the functions that hand
    // them out have returned.
    std::vector<const SkinPalette *> result {&builtinSkinPalette()};
    for (const SkinPalette &palette : shippedSkinPalettes())
        result.push_back(&palette);
    return result;
}

TEST(DrawnSkins, EveryPictureHasTheSizeItsFileMustHave)
{
    // The sizes follow from the cells: 150 is ten digits of 15, 27 is three state glyphs of 9. In
    // auto.bmp five keys 17 apart and 15 wide make 4 * 17 + 15 = 83, and four rows make 3 * 18 +
    // 16 = 70.
    const std::map<QString, QSize> sizes {
        {"main1.bmp", {314, 91}},   {"main2.bmp", {314, 91}},   {"title.bmp", {140, 30}},
        {"o.bmp", {16, 15}},        {"minimize.bmp", {16, 15}}, {"x.bmp", {16, 15}},
        {"display.bmp", {140, 25}}, {"state.bmp", {27, 10}},    {"repeat.bmp", {26, 12}},
        {"auto.bmp", {83, 70}},     {"digits1.bmp", {150, 23}}, {"digits2.bmp", {100, 15}},
        {"track1.bmp", {35, 15}},   {"track2.bmp", {35, 15}},
    };
    for (const SkinPalette *palette : drawnSkins()) {
        const SkinPictures pictures = drawSkinPictures(*palette);
        for (const SkinFile &file : kSkinFiles) {
            SCOPED_TRACE(std::string(palette->name) + " " + file.fileName);
            // A file that is missing from the table makes at() throw, which fails the test. A new
            // entry in kSkinFiles therefore needs a size here.
            EXPECT_EQ((pictures.*file.picture).rect().size(),
                      sizes.at(QString::fromLatin1(file.fileName)));
        }
    }
}

// For the digits, state and repeat pictures the place is the last pixel at the bottom right, such
// as (149, 22) in 150 x 23. That pixel must stay plain background in every palette.
TEST(DrawnSkins, TheTransparentColourLiesWhereEachPictureIsReadForIt)
{
    for (const SkinPalette *palette : drawnSkins()) {
        SCOPED_TRACE(palette->name);
        const SkinPictures s = drawSkinPictures(*palette);
        // Palette colours have no alpha, but bitmap pixels are opaque, so the top byte is added
        // before comparing.
        const uint32_t field = palette->field | 0xFF000000;
        EXPECT_EQ(s.Digits1.pixel(149, 22), field);
        EXPECT_EQ(s.Digits2.pixel(99, 14), field);
        EXPECT_EQ(s.StavImg.pixel(26, 9), field);
        EXPECT_EQ(s.RepImg.pixel(25, 11), field);
        // The state glyphs' tenth row is never shown: it is all background.
        for (int x = 0; x < 27; ++x)
            EXPECT_EQ(s.StavImg.pixel(x, 9), field) << x;
        // The thumbs' cut corners are transparent, their bodies not.
        for (const Bitmap *thumb : {&s.tr1, &s.tr2}) {
            // The thumbs are 35 x 15 and are keyed by their lower left pixel instead.
            const uint32_t key = thumb->pixel(0, 14);
            EXPECT_EQ(thumb->pixel(0, 0), key);
            EXPECT_EQ(thumb->pixel(34, 14), key);
            EXPECT_NE(thumb->pixel(17, 7), key);
            // One step in from the corner the body has already begun, so the cut must not reach
            // this pixel.
            EXPECT_NE(thumb->pixel(1, 13), key);
        }
    }
}

// The pixels of a digit's cell that are not the transparent colour, and how many of them are
// in the lit colour.
struct Glyph
{
    // Relative to the digit's own cell, so that different digits can be compared. It stays a null
    // rectangle when nothing is drawn.
    QRect bounds;
    int drawn = 0;
    int lit = 0;
};

// Walks over the cell of digit d in a strip of equal cells. The transparent colour comes from the
// strip's last pixel, inside the cell of digit 9, so that corner must be free of ink.
Glyph glyphOf(const Bitmap &digits, int cellWidth, int d, uint32_t lit)
{
    const uint32_t key = digits.pixel(digits.width() - 1, digits.height() - 1);
    Glyph g;
    for (int y = 0; y < digits.height(); ++y)
        for (int x = cellWidth * d; x < cellWidth * (d + 1); ++x) {
            const uint32_t p = digits.pixel(x, y);
            if (p == key)
                continue;
            // Unites one-pixel rectangles. Uniting with a null rectangle gives the other one, so
            // the first pixel needs no special case.
            g.bounds |= QRect(x - cellWidth * d, y, 1, 1);
            ++g.drawn;
            g.lit += p == lit;
        }
    return g;
}

// Uses the digit 8 as the measure, since it lights all seven segments: each digit must cover the
// same pixels, and only the share of lit ones may vary.
TEST(DrawnSkins, EachDigitStaysInsideItsCellWithAllSegmentsDrawnFaintOrLit)
{
    struct Case
    {
        const char *name;
        Bitmap SkinPictures::*picture;
        int cellWidth;
        QRect inside; // within the cell: the columns a neighbour never covers, with a gap
    };
    // Large digits may use columns 1 to 13 of 15. Small ones may use columns 1 to 7, because only
    // columns 0 to 8 are seen, which leaves a free column on either side.
    const Case cases[] = {
        {"large", &SkinPictures::Digits1, 15, QRect(1, 0, 13, 23)},
        // Small cells are drawn 9 apart, so the last column is never seen.
        {"small", &SkinPictures::Digits2, 10, QRect(1, 0, 7, 15)},
    };
    for (const SkinPalette *palette : drawnSkins()) {
        const SkinPictures s = drawSkinPictures(*palette);
        const uint32_t lit = palette->segment | 0xFF000000;
        for (const Case &c : cases) {
            const Glyph eight = glyphOf(s.*c.picture, c.cellWidth, 8, lit);
            for (int d = 0; d < 10; ++d) {
                SCOPED_TRACE(std::string(palette->name) + " " + c.name + " " + std::to_string(d));
                const Glyph g = glyphOf(s.*c.picture, c.cellWidth, d, lit);
                EXPECT_TRUE(c.inside.contains(g.bounds))
                    << g.bounds.x() << "," << g.bounds.y() << " " << g.bounds.width() << "x"
                    << g.bounds.height();
                // Every digit shows the same seven segments, faint where unlit.
                EXPECT_EQ(g.drawn, eight.drawn);
                EXPECT_EQ(g.bounds, eight.bounds);
                // Any digit but 8 has at least one unlit segment, so some of its pixels must be
                // faint.
                if (d != 8)
                    EXPECT_LT(g.lit, g.drawn);
            }
            EXPECT_EQ(eight.lit, eight.drawn);
            // The digit 1 lights two of seven segments, about 29 percent, which stays below a
            // third even if the segments differ somewhat in size.
            EXPECT_LT(glyphOf(s.*c.picture, c.cellWidth, 1, lit).lit, eight.lit / 3);
        }
    }
}

TEST(DrawnSkins, TheStateGlyphsAreACrossASquareAndATriangle)
{
    const SkinPalette &palette = builtinSkinPalette();
    const Bitmap state = drawSkinPictures(palette).StavImg;
    const uint32_t ink = palette.segment | 0xFF000000;
    struct Case
    {
        const char *name;
        QPoint at;
        bool inked;
    };
    // The glyphs sit in cells 9 wide, so x is written as the cell's start plus an offset: 0 for
    // idle, 9 for stopped, 18 for playing.
    const Case cases[] = {
        {"idle: the cross's middle", {4, 4}, true},
        {"idle: the cross's corner", {1, 1}, true},
        {"idle: nothing above the middle", {4, 1}, false},
        {"stopped: the square's corners", {9 + 1, 1}, true},
        {"stopped: and its middle", {9 + 4, 4}, true},
        {"stopped: the square's far corner", {9 + 7, 7}, true},
        {"playing: the triangle's tall edge", {18 + 2, 0}, true},
        {"playing: its point", {18 + 6, 4}, true},
        {"playing: nothing right of the tall edge's top", {18 + 4, 0}, false},
    };
    // Comparing two truth values lets the one table hold points that must be inked and points that
    // must not.
    for (const Case &c : cases)
        EXPECT_EQ(state.pixel(c.at.x(), c.at.y()) == ink, c.inked) << c.name;
}

// Starts the form without a skin folder, so its holders show what it has by itself.
class DrawnWindow : public PlayerFixture
{
protected:
    void SetUp() override { start(); }
};

TEST_F(DrawnWindow, TheWindowStartsWithTheBuiltInPictures)
{
    const SkinPictures builtin = drawSkinPictures(builtinSkinPalette());
    for (const SkinFile &file : kSkinFiles) {
        SCOPED_TRACE(file.fileName);
        EXPECT_TRUE((*form).*file.holder == builtin.*file.picture);
    }
    // PodAuto must equal the key field of the normal window. From x = 230 its 83 columns end at
    // 312, just inside the 314 wide picture.
    EXPECT_TRUE(sameRect(form->PodAuto, {0, 0}, builtin.klad2, {230, 0}, QSize(83, 70)));
}

// Takes the button areas from the form itself, so the drawn pictures are held against the places
// that react to the mouse.
TEST_F(DrawnWindow, ThePressedPictureDiffersFromTheNormalOneAtTheButtonsOnly)
{
    const char *buttons[] = {"rew1",  "play1",  "forward1", "previous1", "stop1",
                             "next1", "minus1", "plus1",    "loop1",     "div1",
                             "mul1",  "rec1",   "min1",     "plusn1",    "press"};
    for (const SkinPalette *palette : drawnSkins()) {
        SCOPED_TRACE(palette->name);
        const SkinPictures s = drawSkinPictures(*palette);
        std::vector<QRect> buttonArea;
        for (const char *name : buttons) {
            const QRect r = form->Area(QLatin1String(name))->Rect;
            buttonArea.push_back(r);
            int differing = 0;
            // A QRect's bottom() and right() are the last row and column inside it, hence the "<="
            // in both loops.
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    differing += s.klad1.pixel(x, y) != s.klad2.pixel(x, y);
            // More than half of a button's pixels must change, so that pressing it is clearly
            // visible and not just a thin edge.
            EXPECT_GT(differing, r.width() * r.height() / 2) << name;
        }
        // Everything outside the buttons must be identical. A fatal assertion stops at the first
        // wrong pixel, where a mild one could report up to 28574 of them.
        for (int y = 0; y < 91; ++y)
            for (int x = 0; x < 314; ++x)
                if (std::none_of(buttonArea.begin(), buttonArea.end(),
                                 [&](const QRect &r) { return r.contains(x, y); }))
                    ASSERT_EQ(s.klad1.pixel(x, y), s.klad2.pixel(x, y)) << x << "," << y;
    }
}

TEST(DrawnSkins, EveryTrackKeyLabelCoversItsEmptySocket)
{
    for (const SkinPalette *palette : drawnSkins()) {
        const SkinPictures s = drawSkinPictures(*palette);
        for (int k = 1; k <= 20; ++k) {
            SCOPED_TRACE(std::string(palette->name) + " key " + std::to_string(k));
            // The label sheet has the same grid as the window's key field, only without the offset
            // of 230. Key 20 has column 4 and row 3, so its cell starts at (68, 54).
            const QPoint cell(17 * ((k - 1) % 5), 18 * ((k - 1) / 5));
            EXPECT_FALSE(sameRect(s.alla, cell, s.klad2, cell + QPoint(230, 0), QSize(15, 14)));
            // The label's centre is drawn in the key's ink.
            int inked = 0;
            // Looks at rows 3 to 9 and columns 2 to 12, which is 77 pixels away from the key's
            // rim. At least 8 of them must have the ink colour for a number to count as drawn.
            for (int y = 3; y < 10; ++y)
                for (int x = 2; x < 13; ++x)
                    inked +=
                        s.alla.pixel(cell.x() + x, cell.y() + y) == (palette->up.ink | 0xFF000000);
            EXPECT_GE(inked, 8);
        }
    }
}

} // namespace
} // namespace quavelin::test
