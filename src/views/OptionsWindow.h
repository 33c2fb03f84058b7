#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTextEdit;

namespace quavelin {

class TQvOptionsForm;
struct Button;
struct CheckBox;
struct Control;
struct Label;
struct ListBox;
struct Memo;
struct PagePanel;
struct Slider;

// The options dialog on screen: a frameless window of its own title strip over a 402 x 310
// client area, shown and hidden with the form and never modal. Every widget mirrors one model
// of the form and is named after it ("tb2", "p_visual"); what the user does goes to the model,
// then to its handler. Keys that reach the dialog itself go to the form's key handler.
class OptionsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit OptionsWindow(TQvOptionsForm &form);
    ~OptionsWindow() override;

    static constexpr int kClientWidth = 402;
    static constexpr int kClientHeight = 310;
    static constexpr int kTitleHeight = 18;

    // The widget that shows the model of that name; null for none.
    template<typename T = QWidget>
    [[nodiscard]] T *control(const char *name) const
    {
        return findChild<T *>(QString::fromLatin1(name));
    }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildFrame();
    void buildGeneralPage();
    void buildVisualPage();
    void buildTextPages();

    // Each binding makes the widget, places it by its name, shows the model now and whenever
    // the model changes, and sends the user's changes to the model and then to `handler`.
    QWidget *page(PagePanel &panel, const char *name);
    QLabel *label(Label &model, QWidget *parent, const char *name);
    QPushButton *button(Button &model, QWidget *parent, const char *name,
                        void (TQvOptionsForm::*handler)());
    QComboBox *comboBox(ListBox &model, QWidget *parent, const char *name,
                        void (TQvOptionsForm::*handler)());
    QSlider *slider(Slider &model, QWidget *parent, const char *name,
                    void (TQvOptionsForm::*handler)());
    QSpinBox *spinBox(Slider &model, QWidget *parent, const char *name);
    QCheckBox *checkBox(CheckBox &model, QWidget *parent, const char *name,
                        void (TQvOptionsForm::*handler)());
    QTextEdit *memo(Memo &model, QWidget *parent, const char *name);
    // Shows the model now and at every change; the model is let go when the window goes.
    void mirror(Control &model, std::function<void()> show);
    void run(void (TQvOptionsForm::*handler)());

    TQvOptionsForm &m_form;
    QWidget *m_client = nullptr;
    std::vector<Control *> m_bound;
};

} // namespace quavelin
