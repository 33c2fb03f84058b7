// The merge into mimeapps.list: any file takes the player as the default for audio CDs, a
// second merge changes nothing, and the lines of other groups stay as they were.

#include "fuzz/FuzzSupport.h"
#include "platform/qt/QtDesktop.h"

using namespace quavelin;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray before = fuzz::bytesOf(data, size);
    const QByteArray type = "x-content/audio-cdda";
    const QByteArray entry = "quavelin.desktop";
    const QByteArray once = withDefaultApplication(before, type, entry);
    check(once.contains(type + '=' + entry), "the default is in the file");
    check(withDefaultApplication(once, type, entry) == once, "a second merge changes nothing");
    for (const QByteArray &line : before.split('\n'))
        check(line.contains(type) || once.contains(line), "every other line stays");
    return 0;
}
