#pragma once

#include <QString>
#include <cstdint>

namespace quavelin {

// A signed count of milliseconds as the display's digit texts. Divisions truncate toward zero
// and a negative part shows as zeros, so a time just past its end reads 00:00.000.

// Whole minutes, at least two digits: 0 gives "00", 6000000 (100 minutes) gives "100".
[[nodiscard]] QString MinutesText(int32_t ms);
// The seconds within the minute, two digits.
[[nodiscard]] QString SecondsText(int32_t ms);
// The milliseconds within the second, three digits.
[[nodiscard]] QString MillisText(int32_t ms);
// The seven digits the display shows, "mmssfff": the first two characters of the minutes
// (100 minutes and more show their first two digits), the seconds and the milliseconds.
[[nodiscard]] QString DisplayDigits(int32_t ms);

} // namespace quavelin
