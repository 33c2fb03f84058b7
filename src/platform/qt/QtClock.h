#pragma once

#include "platform/Clock.h"

#include <QDateTime>

namespace quavelin {

// The system clock (wall time, so it may step when the clock is set).
class QtClock : public Clock
{
public:
    int64_t nowMs() override { return QDateTime::currentMSecsSinceEpoch(); }
};

} // namespace quavelin
