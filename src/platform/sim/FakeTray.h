#pragma once

#include "platform/Tray.h"

#include <QString>
#include <QStringList>

namespace quavelin::sim {

// A notification area that records what it is told, one line per call ("add 0 tip=Quavelin
// 2.12", "modify 0 tip tip=...", "remove 0"), and the icons it holds; mouse() plays an action.
class FakeTray : public Tray
{
public:
    void add(const TrayIconData &data) override
    {
        calls << QStringLiteral("add %1 tip=%2").arg(data.id).arg(data.tip);
        shown = data;
        ++shownCount;
    }
    void modify(const TrayIconData &data, unsigned parts) override
    {
        QString what;
        for (const auto &[flag, name] :
             {std::pair {TrayPartMessage, "message"}, std::pair {TrayPartIcon, "icon"},
              std::pair {TrayPartTip, "tip"}})
            if (parts & flag)
                what += QLatin1String(name) + QLatin1Char(' ');
        calls << QStringLiteral("modify %1 %2tip=%3").arg(data.id).arg(what, data.tip);
        shown = data;
    }
    void remove(int id) override
    {
        calls << QStringLiteral("remove %1").arg(id);
        --shownCount;
    }
    Bitmap applicationIcon() override { return icon; }

    void mouse(TrayMouse action, int id = 0)
    {
        if (OnMouse)
            OnMouse(id, action);
    }

    Bitmap icon {32, 32, 0xFF2060A0}; // the program's icon
    QStringList calls;
    TrayIconData shown; // as last added or modified
    int shownCount = 0; // icons added and not removed
};

} // namespace quavelin::sim
