#include "platform/cdio/ReadBackoff.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace quavelin::cdio {
namespace {

// Drives the policy over a disc where the reads listed fail, and writes down every request as
// "read 15", "fewer sectors 1", "retry 1", "skip 75" or "give up".
QStringList requestsFor(const std::vector<bool> &readFails, int sectorsToGo, int maxRequests = 40)
{
    ReadBackoff backoff;
    QStringList requests;
    size_t readIndex = 0;
    while (sectorsToGo > 0 && requests.size() < maxRequests) {
        const ReadBackoff::Request request = backoff.next(sectorsToGo);
        requests.append(QStringLiteral("%1 %2").arg(stepName(request.step)).arg(request.sectors));
        if (request.step == ReadBackoff::Step::GiveUp)
            break;
        if (request.step == ReadBackoff::Step::Skip) {
            backoff.skipped();
            sectorsToGo -= request.sectors;
            continue;
        }
        const bool fails = readIndex < readFails.size() ? readFails[readIndex] : false;
        ++readIndex;
        const int good = fails ? 0 : request.sectors;
        backoff.readDone(request.sectors, good);
        sectorsToGo -= good;
    }
    return requests;
}

TEST(ReadBackoff, BacksOffInNamedSteps)
{
    const bool F = true;
    const bool ok = false;
    struct Case
    {
        const char *name;
        std::vector<bool> readFails;
        int sectors;
        QStringList requests;
    };
    const Case cases[] = {
        {"all reads work", {}, 40, {"read 15", "read 15", "read 10"}},
        {"one failed chunk: single sectors, which read",
         {F},
         3,
         {"read 3", "fewer sectors 1", "fewer sectors 1", "fewer sectors 1"}},
        {"the single sector fails too: retries until it reads",
         {F, F, F, ok},
         2,
         {"read 2", "fewer sectors 1", "retry 1", "retry 1", "fewer sectors 1"}},
        {"retries run out: a second is skipped, then single sectors again",
         {F, F, F, F, F},
         77,
         {"read 15", "fewer sectors 1", "retry 1", "retry 1", "retry 1", "skip 75",
          "fewer sectors 1", "fewer sectors 1"}},
        {"a skip is cut at what is left",
         {F, F, F, F, F},
         20,
         {"read 15", "fewer sectors 1", "retry 1", "retry 1", "retry 1", "skip 20"}},
        {"nothing reads: three skips, then it gives up",
         std::vector<bool>(30, F),
         1000,
         {"read 15",  "fewer sectors 1", "retry 1", "retry 1", "retry 1",
          "skip 75",  "fewer sectors 1", "retry 1", "retry 1", "retry 1",
          "skip 75",  "fewer sectors 1", "retry 1", "retry 1", "retry 1",
          "skip 75",  "fewer sectors 1", "retry 1", "retry 1", "retry 1",
          "give up 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(requestsFor(c.readFails, c.sectors), c.requests);
    }
}

TEST(ReadBackoff, GoodSectorsBringBackWholeChunks)
{
    ReadBackoff backoff;
    backoff.readDone(15, 4); // the fifth sector failed
    EXPECT_EQ(backoff.step(), ReadBackoff::Step::FewerSectors);
    for (int k = 0; k < 74; ++k)
        backoff.readDone(1, 1);
    EXPECT_EQ(backoff.step(), ReadBackoff::Step::FewerSectors);
    backoff.readDone(1, 1);
    EXPECT_EQ(backoff.step(), ReadBackoff::Step::Read);
    EXPECT_EQ(backoff.next(100).sectors, 15);
}

TEST(ReadBackoff, AGoodSectorEndsARunOfSkips)
{
    ReadBackoff backoff;
    // Two skips, a good sector, then three more skips in a row are allowed before giving up.
    auto failUntilSkip = [&] {
        backoff.readDone(1, 0);
        while (backoff.step() == ReadBackoff::Step::Retry)
            backoff.readDone(1, 0);
    };
    backoff.readDone(15, 0);
    for (int skip = 0; skip < 2; ++skip) {
        failUntilSkip();
        ASSERT_EQ(backoff.step(), ReadBackoff::Step::Skip);
        backoff.skipped();
    }
    backoff.readDone(1, 1);
    for (int skip = 0; skip < 3; ++skip) {
        failUntilSkip();
        ASSERT_EQ(backoff.step(), ReadBackoff::Step::Skip) << skip;
        backoff.skipped();
    }
    failUntilSkip();
    EXPECT_EQ(backoff.step(), ReadBackoff::Step::GiveUp);
}

} // namespace
} // namespace quavelin::cdio
