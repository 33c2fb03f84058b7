#pragma once

#include "components/QvMenus.h"

#include <QFileInfo>
#include <QString>

namespace quavelin::test {

// Fixed desktop metrics for the popup menu's rules: a classic desktop's menu line, check mark
// and 3D colours, with the fixed-width test font.
inline MenuMetrics fixedMenuMetrics(Fonts *fonts)
{
    MenuMetrics metrics;
    metrics.fonts = fonts;
    metrics.textHeight = 13;
    metrics.ascent = 10;
    metrics.tabWidth = 14;
    metrics.menuHeight = 19;
    metrics.checkWidth = 13;
    metrics.checkHeight = 13;
    metrics.frameWidth = 3;
    metrics.btnFace = 0xC0C0C0;
    metrics.btnShadow = 0x808080;
    metrics.btnHighlight = 0xFFFFFF;
    metrics.btnDarkShadow = 0x000000;
    metrics.grayText = 0x808080;
    return metrics;
}

// The main menu's golden pictures, painted by its rules with the metrics above.
inline QString menuGoldenDir()
{
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/golden");
}

} // namespace quavelin::test
