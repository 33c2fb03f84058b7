#include "views/FormWindows.h"

#include "ui/Controls.h"

#include <QCloseEvent>

namespace quavelin {

FormShell::FormShell(FormWindow &form, const QString &title, QSize size)
    : m_form(form)
{
    setWindowTitle(title);
    resize(size);
    m_form.VisibilityChanged = [this] { setVisible(m_form.Visible); };
}

void FormShell::closeEvent(QCloseEvent *event)
{
    event->ignore();
    m_form.Hide();
}

} // namespace quavelin
