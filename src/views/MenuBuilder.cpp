#include "views/MenuBuilder.h"

#include "ui/Controls.h"

#include <QCoreApplication>
#include <QMenu>

namespace quavelin {

namespace {

void fillEntries(QMenu &menu, const MenuItem &model, QObject *context)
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
            fillEntries(*sub, *item, context);
            continue;
        }
        QAction *action = menu.addAction(caption);
        action->setEnabled(item->Enabled);
        action->setCheckable(item->Checked);
        action->setChecked(item->Checked);
        // A chosen entry runs once the menu has finished with the key or the click: an entry
        // may open a dialog whose event loop deletes the closed menu, which must not happen
        // while the menu's own handler is still running. The click is copied, since the
        // entries of the model may be made afresh before it runs.
        QObject::connect(action, &QAction::triggered, &menu, [context, click = item->OnClick] {
            QMetaObject::invokeMethod(
                context,
                [click] {
                    if (click)
                        click();
                },
                Qt::QueuedConnection);
        });
    }
}

} // namespace

void fillMenu(QMenu &menu, const MenuItem &model)
{
    // The queued clicks belong to what outlives the menu: the window that opened it.
    QObject *context = menu.parent();
    while (qobject_cast<QMenu *>(context))
        context = context->parent();
    fillEntries(menu, model, context ? context : QCoreApplication::instance());
}

} // namespace quavelin
