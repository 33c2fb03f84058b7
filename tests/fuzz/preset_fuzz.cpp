// Preset files as Open and Append read them: any bytes split into lines and values without
// harm; a value read is written back as a line that reads as the same value.

#include "fuzz/FuzzSupport.h"
#include "player/PresetFile.h"

using namespace quavelin;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QList<QByteArrayView> lines = presetfile::splitLines(bytes, presetfile::kLineCount + 1);
    check(lines.size() <= presetfile::kLineCount + 1, "the split stops after the lines asked for");
    for (const QByteArrayView line : lines) {
        check(line.data() >= bytes.constData()
                  && line.data() + line.size() <= bytes.constData() + bytes.size(),
              "a line lies inside the file");
        check(!line.contains('\n') && !line.contains('\r'), "a line holds no line end");
        if (const std::optional<int32_t> value = presetfile::parseValue(line))
            check(presetfile::parseValue(QByteArray::number(*value)) == value,
                  "a value written as decimal text reads back");
    }
    return 0;
}
