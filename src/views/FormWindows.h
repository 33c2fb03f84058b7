#pragma once

#include <QWidget>

namespace quavelin {

struct FormWindow;
class TQvListForm;

// A window that follows a form's visibility; closing it only hides it.
class FormShell : public QWidget
{
    Q_OBJECT
public:
    FormShell(FormWindow &form, const QString &title, QSize size);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    FormWindow &m_form;
};

// The playlist window; its size is the form's, and is stored at exit.
class PlaylistWindow : public FormShell
{
    Q_OBJECT
public:
    explicit PlaylistWindow(TQvListForm &form);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TQvListForm &m_list;
};

} // namespace quavelin
