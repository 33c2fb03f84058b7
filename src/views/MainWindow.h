#pragma once

#include <QWidget>

namespace quavelin {

class TQvMainForm;

// The player's face on screen: a frameless window that shows the form's picture, sharp at any
// integer scale, and hands the user's input to the form.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(TQvMainForm &form);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applyPosition();

    TQvMainForm &m_form;
};

} // namespace quavelin
