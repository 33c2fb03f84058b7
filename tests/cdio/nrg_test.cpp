#include "cdio/DiscImages.h"
#include "platform/cdio/CdioSupport.h"

#include <cdio/cdio.h>
#include <gtest/gtest.h>

namespace quavelin::cdio {
namespace {

QByteArray bigEndian(uint64_t value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char(value >> (8 * i)));
    return out;
}

// A version-2 NRG file of one audio track of `sectors` sectors: the samples, an ETN2 chunk
// for the track, an END! chunk, and the footer that points at the chunks.
QByteArray nrgFile(int sectors)
{
    const QByteArray samples = test::binBytes(sectors);
    const QByteArray track = bigEndian(0, 8) + bigEndian(uint64_t(samples.size()), 8)
        + bigEndian(7, 4) + bigEndian(0, 4) + bigEndian(0, 8);
    const QByteArray chunks =
        "ETN2" + bigEndian(uint64_t(track.size()), 4) + track + "END!" + bigEndian(0, 4);
    return samples + chunks + "NER5" + bigEndian(uint64_t(samples.size()), 8);
}

TEST(NrgImages, AWholeFileOpensAndOneThatLiesAboutItsChunksIsRefused)
{
    test::DiscFolder folder;
    const QByteArray whole = nrgFile(300);
    const qsizetype footer = whole.size() - 12;
    QByteArray chunkTooLong = whole;
    chunkTooLong.replace(footer - 8 - 4 - 32, 4, bigEndian(1u << 30, 4));
    QByteArray footerPastTheEnd = whole;
    footerPastTheEnd.replace(footer + 4, 8, bigEndian(uint64_t(whole.size()) + 100, 8));
    struct Case
    {
        const char *name;
        QByteArray file;
        bool opens;
    };
    const Case cases[] = {
        {"whole", whole, true},
        {"a chunk longer than the file", chunkTooLong, false},
        {"chunks that start past the end", footerPastTheEnd, false},
        {"no footer", whole.first(footer), false},
        {"shorter than a footer", "NER5", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        folder.write(QStringLiteral("disc.nrg"), c.file);
        CdIo_t *cdio = openImage(folder.discPath(QStringLiteral("disc.nrg")).toStdString());
        EXPECT_EQ(cdio != nullptr, c.opens);
        if (cdio) {
            const std::optional<DiscToc> toc = readToc(cdio);
            ASSERT_TRUE(toc);
            EXPECT_EQ(toc->trackCount(), 1);
            cdio_destroy(cdio);
        }
    }
}

} // namespace
} // namespace quavelin::cdio
