#include "views/FormWindows.h"

#include "playlist/QvLForm.h"

#include <QCloseEvent>

namespace quavelin {

FormShell::FormShell(FormWindow &form, const QString &title, QSize size) : m_form(form)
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

PlaylistWindow::PlaylistWindow(TQvListForm &form)
    : FormShell(form, form.Caption, QSize(form.Width, form.Height))
    , m_list(form)
{
}

void PlaylistWindow::resizeEvent(QResizeEvent *event)
{
    FormShell::resizeEvent(event);
    m_list.Width = width();
    m_list.Height = height();
}

} // namespace quavelin
