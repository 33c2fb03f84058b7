#pragma once

#include "ui/Controls.h"

#include <QString>

#include <functional>

namespace quavelin {

// The about window: the product's picture; any click closes it. Created hidden, second of the
// four windows. Main thread only.
class TQvAboutForm : public FormWindow
{
public:
    QString Caption = QStringLiteral("About Quavelin");
};

} // namespace quavelin
