// Disc images through the image drive: a cue, toc or nrg file of any bytes (the first byte
// picks the kind) in a Discs folder, beside a small bin it may name, is listed, opened and
// read without harm; what it reports is a consistent disc, a disc that cannot be read, or none.

#include "cdio/FakePcmOutput.h"
#include "fuzz/FuzzSupport.h"
#include "platform/cdio/CdioDevice.h"
#include "platform/sim/FakeMainThread.h"

using namespace quavelin;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const char *const kinds[] = {"disc.cue", "disc.toc", "disc.nrg"};
    static const bool binWritten =
        !fuzz::writeScratch(QStringLiteral("Discs/a.bin"), QByteArray(2352 * 600, '\x11'))
             .isEmpty();
    (void)binWritten;
    for (const char *kind : kinds)
        QFile::remove(fuzz::scratch().filePath(QStringLiteral("Discs/") + QLatin1String(kind)));
    fuzz::writeScratch(QStringLiteral("Discs/") + QLatin1String(kinds[data[0] % 3]),
                       fuzz::bytesOf(data + 1, size - 1));

    sim::FakeMainThread mainThread;
    test::FakePcmOutput output {0.0};
    CdioDevice cd(mainThread, output, {fuzz::scratch().path()});
    for (const QString &drive : cd.drives()) {
        const int id = cd.open(drive);
        if (id <= 0)
            continue;
        const uint32_t tracks = cd.status(id, CdStatusItem::NumberOfTracks);
        check(tracks <= 99, "at most 99 tracks");
        if (tracks > 0) {
            check(cd.status(id, CdStatusItem::MediaPresent) != 0, "a disc with tracks is in");
            for (uint32_t t = 1; t <= tracks; ++t) {
                const uint32_t start = cd.trackStatus(id, CdStatusItem::Position, int(t));
                const uint32_t next = t < tracks
                    ? cd.trackStatus(id, CdStatusItem::Position, int(t + 1))
                    : start + cd.trackStatus(id, CdStatusItem::Length, int(t));
                check(next >= start, "tracks start in order");
            }
            (void)cd.mediaIdentity(id);
        }
        cd.close(id, CloseWait::Yes);
    }
    mainThread.pump();
    return 0;
}
