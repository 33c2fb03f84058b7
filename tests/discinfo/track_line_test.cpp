#include "discinfo/TrackLine.h"

#include <gtest/gtest.h>

namespace quavelin::test {
namespace {

TEST(TrackLine, NamedLinesCarryTheLabelTheNameAndTheLength)
{
    struct Case
    {
        const char *name;
        int track;
        QString title;
        int lengthMs;
        QString line;
    };
    const Case cases[] = {
        {"track 3: two spaces before the dash", 3, "Intro", 245800, "CD Track 3  - Intro [4:05]"},
        {"track 12: one space", 12, "Outro", 61000, "CDTrack 12 - Outro [1:01]"},
        {"track 9, the last short label", 9, "x", 60000, "CD Track 9  - x [1:00]"},
        {"track 10, the first long label", 10, "x", 59999, "CDTrack 10 - x [0:59]"},
        {"seconds below 10 get a zero", 1, "x", 9000, "CD Track 1  - x [0:09]"},
        {"minutes are not padded", 1, "x", 3600000, "CD Track 1  - x [60:00]"},
        {"a negative length shows 0:00", 1, "x", -5000, "CD Track 1  - x [0:00]"},
        {"an empty name", 5, "", 1000, "CD Track 5  -  [0:01]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatTrackLine(c.track, c.title, c.lengthMs), c.line);
    }
    EXPECT_EQ(trackLabel(7), "CD Track 7");
    EXPECT_EQ(trackLabel(99), "CDTrack 99");
}

TEST(TrackLine, TheTrackNumberIsReadAfterTheLabel)
{
    struct Case
    {
        QString line;
        int number;
    };
    const Case cases[] = {
        {"CD Track 5  - Name [1:00]", 5},
        {"CD Track 7", 7},
        {"CDTrack 12 - Name [1:00]", 12},
        {"CDTrack 99", 99},
        {"CDTrack 100 - x [0:01]", 100},
        {"CD Track x", 0},
        {"CD ", 0},
        {"", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(TrackNumberOf(c.line), c.number);
    }
}

TEST(TrackLine, TheNameIsWhatLiesBetweenTheDashAndTheLastBracketOfTheLength)
{
    struct Case
    {
        const char *name;
        QString line;
        QString title;
    };
    const Case cases[] = {
        {"short label", "CD Track 3  - Intro [4:05]", "Intro"},
        {"long label", "CDTrack 12 - Outro [1:01]", "Outro"},
        {"an unnamed track", "CD Track 3", ""},
        {"an unnamed long-label track", "CDTrack 12", ""},
        {"an empty name", "CD Track 5  -  [0:01]", ""},
        {"a bracket in the name stays", "CD Track 3  - Live [1999] [4:05]", "Live [1999]"},
        {"an open bracket at the name's end", "CD Track 3  - Live[ [4:05]", "Live["},
        {"a long length", "CDTrack 10 - x [100:05]", "x"},
        {"a bracket before the last nine characters is the name's",
         "CD Track 1  - Hello [world of sound", "Hello [world of sound"},
        {"blanks and control characters around the name", "CD Track 1  -  \t Name \x01 [1:00]",
         "Name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrackNameOf(c.line), c.title);
    }
}

TEST(TrackLine, ANameSurvivesItsLine)
{
    for (const QString name : {"Intro", "a[b", "[x]", "Live [1999]", "Ünïcode ♫", "x]"}) {
        for (const int track : {1, 9, 10, 42}) {
            SCOPED_TRACE(name.toStdString() + " on track " + std::to_string(track));
            const QString line = FormatTrackLine(track, name, 183000);
            EXPECT_EQ(TrackNameOf(line), name);
            EXPECT_EQ(TrackNumberOf(line), track);
        }
    }
}

TEST(DiscIdentity, TheSectionNameIsTheIdentityInHexadecimalOneDigitShorter)
{
    struct Case
    {
        const char *name;
        QString identity;
        std::optional<QString> discId;
    };
    const Case cases[] = {
        {"nine digits give eight", "123456789", "075BCD15"},
        {"blanks and control characters around it", " \t123456789 \x01", "075BCD15"},
        {"the text ends at a NUL", QString::fromUtf16(u"123456789\0 77", 13), "075BCD15"},
        {"one digit", "1", "1"},
        {"two digits", "15", "F"},
        {"hex longer than the padding", "16", "10"},
        {"zero", "00", "0"},
        {"upper-case digits", "3054198966", "0B60B60B6"},
        {"a negative number is its 32-bit pattern", "-1", "FFFFFFFF"},
        {"the unsigned 32-bit range", "4294967295", "0FFFFFFFF"},
        {"past 32 bits", "4294967296", std::nullopt},
        {"below the signed range", "-2147483649", std::nullopt},
        {"empty", "", std::nullopt},
        {"blanks only", "   ", std::nullopt},
        {"not a number", "12ab", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(discIdFromIdentity(c.identity), c.discId);
    }
}

TEST(DiscIdentity, TheWindowsNameDropsTheLeadingZeros)
{
    EXPECT_EQ(unpaddedDiscId("075BCD15"), "75BCD15");
    EXPECT_EQ(unpaddedDiscId("000F"), "F");
    EXPECT_EQ(unpaddedDiscId("000"), "0");
    EXPECT_EQ(unpaddedDiscId("75BCD15"), std::nullopt);
    EXPECT_EQ(unpaddedDiscId("0"), std::nullopt);
}

TEST(ProgramOrder, EveryRunOfDigitsIsOneTrackIndex)
{
    struct Case
    {
        const char *name;
        QString value;
        std::vector<int> indices;
    };
    const Case cases[] = {
        {"single spaces", "3 0 3", {3, 0, 3}},
        {"blanks around", "  0 2 2 5 ", {0, 2, 2, 5}},
        {"empty", "", {}},
        {"two separators in a row", "1  2", {1, 2}},
        {"other separators", "1,x2;;7", {1, 2, 7}},
        {"a run too long for a number", "99999999999 4", {4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseOrder(c.value), c.indices);
    }
}

} // namespace
} // namespace quavelin::test
