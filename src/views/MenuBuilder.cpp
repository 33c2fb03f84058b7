#include "views/MenuBuilder.h"

#include "ui/Controls.h"

#include <QMenu>

namespace quavelin {

void fillMenu(QMenu &menu, const MenuItem &model)
{
    for (const auto &entry : model.Items) {
        const MenuItem *item = entry.get();
        if (item->Separator) {
            menu.addSeparator();
            continue;
        }
        if (!item->Visible)
            continue;
        // The shortcut texts are labels only: the keys are bound elsewhere.
        QString caption = item->Caption.trimmed();
        if (!item->ShortCut.isEmpty())
            caption += QLatin1Char('\t') + item->ShortCut;
        if (!item->Items.empty()) {
            QMenu *sub = menu.addMenu(caption);
            sub->setEnabled(item->Enabled);
            fillMenu(*sub, *item);
            continue;
        }
        QAction *action = menu.addAction(caption);
        action->setEnabled(item->Enabled);
        action->setCheckable(item->Checked);
        action->setChecked(item->Checked);
        QObject::connect(action, &QAction::triggered, &menu, [item] { item->Click(); });
    }
}

} // namespace quavelin
