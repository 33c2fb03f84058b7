#pragma once

#include <QWidget>

namespace quavelin {

struct FormWindow;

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

} // namespace quavelin
