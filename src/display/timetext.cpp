// The time the display shows: digit texts, the minus bar and the four time formats.

#include "display/timetext.h"

#include "options/QvOpts.h"
#include "player/QvMain.h"

namespace quavelin {

namespace {

QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value < 0 ? 0 : value, width, 10, QLatin1Char('0'));
}

bool showsRemainingTime(int format)
{
    return format == 2 || format == 4;
}

} // namespace

QString MinutesText(int32_t ms)
{
    return padded(ms / 60000, 2);
}

QString SecondsText(int32_t ms)
{
    return padded(ms / 1000 - 60 * (ms / 60000), 2);
}

QString MillisText(int32_t ms)
{
    return padded(ms - 1000 * (ms / 1000), 3);
}

QString DisplayDigits(int32_t ms)
{
    return MinutesText(ms).left(2) + SecondsText(ms) + MillisText(ms);
}

void TQvMainForm::ShowTime(int32_t value)
{
    ShownTime = value;
    ShownDigits = DisplayDigits(value);
    DrawDigits();
}

void TQvMainForm::SetMinus(bool flag)
{
    MinusShown = flag;
    DrawDisplay();
}

void TQvMainForm::CycleTrackFormat()
{
    TrackFormat = TrackFormat >= 4 ? 1 : TrackFormat + 1;
    SetMinus(showsRemainingTime(TrackFormat));
    // Setting the list from here does not run its change handler, so no second switch.
    if (QvOptionsForm)
        QvOptionsForm->cb3.SetItemIndex(TrackFormat - 1);
}

void TQvMainForm::SetTrackFormat(int index)
{
    if (index < 0 || index > 3)
        return;
    TrackFormat = static_cast<uint8_t>(index + 1);
    SetMinus(showsRemainingTime(TrackFormat));
}

} // namespace quavelin
