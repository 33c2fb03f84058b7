// The "order" key of cdplayer.ini, the program of a disc: any text gives track indices that
// are never negative, and the program written back reads as the same program.

#include "discinfo/TrackLine.h"
#include "fuzz/FuzzSupport.h"

#include <QStringList>

using namespace quavelin;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<int> order = parseOrder(QString::fromUtf8(fuzz::bytesOf(data, size)));
    QStringList written;
    for (const int index : order) {
        check(index >= 0, "an index is never negative");
        written.append(QString::number(index));
    }
    check(parseOrder(written.join(u' ')) == order, "a program written back reads the same");
    return 0;
}
