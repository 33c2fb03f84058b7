#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace quavelin {

class TQvListForm;
class PopupMenuView;
class TQvMainForm;
struct Button;
struct Control;
struct Edit;
struct Label;
struct ListBox;
class DstListWidget;
class RoundButton;

// The playlist window on screen. It mirrors the form's controls into widgets, places them where
// the form's layout puts them, and tells the form what the user does: the form decides
// everything. The window's keys reach the form before the focused control, which still gets
// them. Every widget is named after its control ("SrcList", "ed3", "buton2").
class PlaylistWindow : public QWidget
{
    Q_OBJECT
public:
    PlaylistWindow(TQvListForm &form, TQvMainForm &main);
    ~PlaylistWindow() override;

    // Opens the window's menu under the "Menu" button; it closes by itself.
    QMenu *openOptionsMenu();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildWidgets();
    void bindModels();
    void place();
    void applySize();
    void mirrorList(const ListBox &model, QListWidget &widget);
    void reportSelection(ListBox &model, QListWidget &widget);
    void mirrorCombo(const ListBox &model, QComboBox &widget);
    void mirrorEdit(const Edit &model, QLineEdit &widget);
    void guarded(const std::function<void()> &handler);
    QLabel *addLabel(Label &model, const char *name);
    QLineEdit *addEdit(Edit &model, const char *name, int maxTyped = 0);
    QPushButton *addButton(Button &model, const char *name, std::function<void()> click);
    RoundButton *addRoundButton(Button &model, const char *name, std::function<void()> click);

    TQvListForm &m_form;
    TQvMainForm &m_main;
    QListWidget *m_srcList = nullptr;
    DstListWidget *m_dstList = nullptr;
    QComboBox *m_tb1 = nullptr;
    QComboBox *m_tb2 = nullptr;
    QLineEdit *m_ed3 = nullptr;
    QLineEdit *m_ed4 = nullptr;
    QLineEdit *m_tb3 = nullptr;
    QPushButton *m_menuButton = nullptr;
    PopupMenuView *m_optionsView = nullptr; // owned as a child
    // Every widget with the control it shows, for placing them all.
    std::vector<std::pair<Control *, QWidget *>> m_placed;
    bool m_reporting = false; // a widget is telling its model: no mirroring back meanwhile
};

} // namespace quavelin
