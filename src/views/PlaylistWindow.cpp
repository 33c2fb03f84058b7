/*
 * Shows the playlist form on screen and carries the user's input back to it. Changes in the form
 * arrive through callbacks that refresh the widgets, while input is written to the form's models
 * first and then handed to its handlers through guarded(). The pairs in m_placed tie a model to
 * its widget and serve both the layout and the teardown. Mirroring blocks widget signals, and
 * m_reporting stops a selection the user has just made from being mirrored back. Widgets must
 * exist before the models are bound, and binding must precede the first FormResize.
 */
#include "views/PlaylistWindow.h"

#include "player/QvMain.h"
#include "playlist/QvLForm.h"
#include "views/MouseInput.h"
#include "views/PopupMenuView.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <cmath>
#include <optional>

namespace quavelin {

namespace {

// The round buttons' look: light captions on dark blue circles over a darker band.
constexpr QRgb kBandColour = qRgb(32, 48, 96);
constexpr QRgb kCircleColour = qRgb(64, 96, 176);
constexpr QRgb kCaptionUp = qRgb(255, 255, 255);
constexpr QRgb kCaptionHeld = qRgb(0, 0, 0);

// The modifiers held with a key, the key itself included when it is one: pressing Ctrl alone
// is a key with Ctrl held.
Qt::KeyboardModifiers modifiersOf(const QKeyEvent &key)
{
    Qt::KeyboardModifiers shift = key.modifiers();
    // Or-ing the flag in does no harm when Qt has already counted the key among the modifiers.
    switch (key.key()) {
    case Qt::Key_Control:
        shift |= Qt::ControlModifier;
        break;
    case Qt::Key_Shift:
        shift |= Qt::ShiftModifier;
        break;
    case Qt::Key_Alt:
        shift |= Qt::AltModifier;
        break;
    default:
        break;
    }
    return shift;
}

// The band behind a pair of round buttons.
class Band : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(kBandColour));
        // Half the width as the corner radius turns the short ends into semicircles: a band 40
        // wide and taller than that gets a radius of 20.
        const qreal radius = width() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

} // namespace

// A caption on a circle: black while the mouse button is held on it, white otherwise, as the
// form's model says. A release over it is a click.
class RoundButton : public QWidget
{
public:
    // The model is kept by reference and read at every paint, so it must outlive the button.
    RoundButton(const Button &model, QWidget *parent)
        : QWidget(parent)
        , m_model(model)
    {
        setCursor(Qt::PointingHandCursor);
    }
    // Any of these may stay empty; each is tested before it is called.
    std::function<void()> pressed, released, clicked;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(kCircleColour));
        // The inset of 2 on each side keeps the smoothed edge inside the widget: a 30 x 30 button
        // gets a circle 26 across.
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(m_model.Down ? kCaptionHeld : kCaptionUp));
        painter.drawText(rect(), Qt::AlignCenter, m_model.Caption);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && pressed)
            pressed();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it, so the form can always lift the button again. This comes before the click, so the
        // click handler finds the release already dealt with.
        if (released)
            released();
        if (rect().contains(pointOf(event)) && clicked)
            clicked();
    }

private:
    const Button &m_model;
};

// The program list. Its own press selects the line under the pointer, then the form hears of
// the press; while the form drags, moves go to the form alone, so that the lines move by the
// form's rule and the list's own drag selection stays out of it.
class DstListWidget : public QListWidget
{
public:
    using QListWidget::QListWidget;
    std::function<void(MouseButton, QPoint)> down, up;
    std::function<void(QPoint)> moved;
    std::function<bool()> dragging;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        QListWidget::mousePressEvent(event);
        reportPress(event);
    }
    // The second press of a double click is a press too.
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // The base class emits itemDoubleClicked while it runs, so the form's double-click handler
        // comes before the report of this press.
        QListWidget::mouseDoubleClickEvent(event);
        reportPress(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (dragging && dragging()) {
            if (moved)
                moved(pointOf(event));
            return;
        }
        QListWidget::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The list gets the release even after a drag by the form has withheld the moves, since it
        // saw the press and has to end its own press state.
        QListWidget::mouseReleaseEvent(event);
        if (const auto button = buttonOf(event->button()); button && up)
            up(*button, pointOf(event));
    }

private:
    void reportPress(const QMouseEvent *event)
    {
        // A button that buttonOf cannot translate yields an empty result and is not reported.
        if (const auto button = buttonOf(event->button()); button && down)
            down(*button, pointOf(event));
    }
};

// Both forms are held by reference and must outlive the window, whose destructor still writes to
// the playlist form.
PlaylistWindow::PlaylistWindow(TQvListForm &form, TQvMainForm &main)
    : m_form(form)
    , m_main(main)
    , m_optionsView(new PopupMenuView(form.OptionsMenu, main.platform().fonts, this))
{
    setWindowTitle(m_form.Caption);
    m_form.CaptionChanged = [this] { setWindowTitle(m_form.Caption); };
    // The player's exit ends the program whether or not this window is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont font(m_form.Font.family);
    font.setPixelSize(m_form.Font.pixelSize);
    font.setBold(m_form.Font.bold);
    setFont(font);
    buildWidgets();
    // This sets SizeChanged and LayoutChanged, so it has to precede the FormResize below;
    // otherwise a size or layout reported by that call would reach no one.
    bindModels();
    // The size the window starts with, kept to the minimum; the form lays the controls out.
    guarded([this] { m_form.FormResize(m_form.Width, m_form.Height); });
    m_form.RaiseRequested = [this] {
        raise();
        activateWindow();
    };
    // The window is shown before it is raised, because raising and activating have no use on a
    // hidden window. RaiseRequested is called from here, so it must be set whenever this callback
    // is.
    m_form.VisibilityChanged = [this] {
        setVisible(m_form.Visible);
        if (m_form.Visible)
            m_form.RaiseRequested();
    };
}

// The form lives on after the window, and its callbacks hold pointers to this window and its
// widgets. Each is cleared here, before the child widgets are destroyed, so a later change in the
// form calls nothing. A callback added elsewhere needs its line here too.
PlaylistWindow::~PlaylistWindow()
{
    m_form.VisibilityChanged = nullptr;
    m_form.CaptionChanged = nullptr;
    m_form.RaiseRequested = nullptr;
    m_form.SizeChanged = nullptr;
    m_form.LayoutChanged = nullptr;
    for (auto &[control, widget] : m_placed)
        control->Changed = nullptr;
    m_form.SrcList.Changed = nullptr;
    m_form.DstList.Changed = nullptr;
}

// Callers pass lambdas that capture locals and parameters by reference, so the handler has to run
// before this returns, never be queued for later.
void PlaylistWindow::guarded(const std::function<void()> &handler)
{
    m_main.Guarded(handler);
}

QLabel *PlaylistWindow::addLabel(Label &model, const char *name)
{
    auto *label = new QLabel(model.Caption, this);
    label->setObjectName(QLatin1String(name));
    // Being listed here gives the label its bounds and visibility from place() and gets its
    // Changed callback cleared in the destructor.
    m_placed.emplace_back(&model, label);
    // A model holds a single Changed callback, so binding a second widget to the same model would
    // silence the first.
    model.Changed = [label, &model] { label->setText(model.Caption); };
    return label;
}

// A maxTyped of zero or less sets no limit.
QLineEdit *PlaylistWindow::addEdit(Edit &model, const char *name, int maxTyped)
{
    auto *edit = new QLineEdit(model.Text, this);
    edit->setObjectName(QLatin1String(name));
    m_placed.emplace_back(&model, edit);
    model.Changed = [this, edit, &model] { mirrorEdit(model, *edit); };
    // textEdited reports the user's edits and not setText, so text mirrored from the model does
    // not come back through here.
    connect(edit, &QLineEdit::textEdited, this, [edit, &model, maxTyped](const QString &text) {
        // Typing may not make the text longer than maxTyped; a longer text the form set stays
        // whole, and can still be shortened.
        if (maxTyped > 0 && text.size() > maxTyped && text.size() > model.Text.size()) {
            // The cursor steps back by the number of characters refused. With a limit of 4 and the
            // text "1999", typing 5 after "19" gives "19599" with the cursor at 3; the old text
            // returns and the cursor goes to 3 - (5 - 4) = 2. It must be computed before setText,
            // which moves the cursor to the end.
            const int cursor = edit->cursorPosition() - int(text.size() - model.Text.size());
            edit->setText(model.Text);
            edit->setCursorPosition(std::max(cursor, 0));
            return;
        }
        model.Text = text;
    });
    return edit;
}

QPushButton *PlaylistWindow::addButton(Button &model, const char *name, std::function<void()> click)
{
    auto *button = new QPushButton(model.Caption, this);
    button->setObjectName(QLatin1String(name));
    m_placed.emplace_back(&model, button);
    model.Changed = [button, &model] { button->setText(model.Caption); };
    connect(button, &QPushButton::clicked, this,
            [this, click = std::move(click)] { guarded(click); });
    return button;
}

RoundButton *PlaylistWindow::addRoundButton(Button &model, const char *name,
                                            std::function<void()> click)
{
    auto *button = new RoundButton(model, this);
    button->setObjectName(QLatin1String(name));
    m_placed.emplace_back(&model, button);
    // A repaint is enough, since the button draws caption and colour straight from the model.
    model.Changed = [button] { button->update(); };
    button->pressed = [this, &model] { guarded([&] { m_form.butonMouseDown(model); }); };
    button->released = [this, &model] { guarded([&] { m_form.butonMouseUp(model); }); };
    button->clicked = [this, click = std::move(click)] { guarded(click); };
    return button;
}

// The order of creation matters: Qt takes the default tab order from it, and later siblings lie
// above earlier ones.
void PlaylistWindow::buildWidgets()
{
    TQvListForm &f = m_form;
    auto *band1 = new Band(this);
    auto *band2 = new Band(this);
    band1->setObjectName(QStringLiteral("kruh1"));
    band2->setObjectName(QStringLiteral("kruh2"));
    m_placed.emplace_back(&f.kruh1, band1);
    m_placed.emplace_back(&f.kruh2, band2);

    // f is itself a reference, so these captures bind to the form and stay valid after this
    // function returns.
    addButton(f.apply1, "apply1", [&f] { f.apply1Click(); });
    addButton(f.save, "save", [&f] { f.SaveClick(); });
    addButton(f.infonotepad, "infonotepad", [&f] { f.infonotepadClick(); });
    m_menuButton = addButton(f.options1, "options1", [this] { openOptionsMenu(); });

    addLabel(f.SrcLabel, "SrcLabel");
    addLabel(f.DstLabel, "DstLabel");
    m_srcList = new QListWidget(this);
    m_srcList->setObjectName(QStringLiteral("SrcList"));
    m_placed.emplace_back(&f.SrcList, m_srcList);
    m_dstList = new DstListWidget(this);
    m_dstList->setObjectName(QStringLiteral("DstList"));
    m_placed.emplace_back(&f.DstList, m_dstList);
    // With rows of one height, the height mirrorList measures on the first row holds for the
    // others.
    for (QListWidget *list : {m_srcList, static_cast<QListWidget *>(m_dstList)})
        list->setUniformItemSizes(true);

    addRoundButton(f.buton1, "buton1", [&f] { f.buton1Click(); });
    addRoundButton(f.buton2, "buton2", [&f] { f.buton2Click(); });
    addRoundButton(f.buton3, "buton3", [&f] { f.buton3Click(); });
    addRoundButton(f.buton4, "buton4", [&f] { f.buton4Click(); });

    addLabel(f.Label2, "Label2");
    addEdit(f.ed1, "ed1");
    addLabel(f.Label3, "Label3");
    addEdit(f.ed2, "ed2");
    addLabel(f.Label1, "Label1");
    m_tb1 = new QComboBox(this);
    m_tb1->setObjectName(QStringLiteral("tb1"));
    m_placed.emplace_back(&f.tb1, m_tb1);
    m_ed3 = addEdit(f.ed3, "ed3");
    addLabel(f.Label4, "Label4");
    m_ed4 = addEdit(f.ed4, "ed4");
    addLabel(f.Label5, "Label5");
    m_tb2 = new QComboBox(this);
    m_tb2->setObjectName(QStringLiteral("tb2"));
    m_placed.emplace_back(&f.tb2, m_tb2);
    addLabel(f.Label6, "Label6");
    m_tb3 = addEdit(f.tb3, "tb3", TQvListForm::YearMaxTyped);

    for (Label *pane : {&f.Panels1, &f.Panels2}) {
        QLabel *label = addLabel(*pane, pane == &f.Panels1 ? "Panels1" : "Panels2");
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setIndent(4);
    }
    band1->lower();
    band2->lower();
    // The window's keys: whichever control has the focus, the form hears them first.
    installEventFilter(this);
    // The search goes through all levels, so inner parts such as a list's viewport are included.
    // It finds what exists at this moment, so widgets have to be created above it for the form to
    // hear their keys.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

// Changed reports later changes, so each list and combo box is also mirrored once here to show
// what the model already holds.
void PlaylistWindow::bindModels()
{
    TQvListForm &f = m_form;
    f.SizeChanged = [this] { applySize(); };
    f.LayoutChanged = [this] { place(); };

    f.SrcList.Changed = [this] { mirrorList(m_form.SrcList, *m_srcList); };
    f.DstList.Changed = [this] { mirrorList(m_form.DstList, *m_dstList); };
    mirrorList(f.SrcList, *m_srcList);
    mirrorList(f.DstList, *m_dstList);
    connect(m_srcList, &QListWidget::itemSelectionChanged, this,
            [this] { reportSelection(m_form.SrcList, *m_srcList); });
    connect(m_dstList, &QListWidget::itemSelectionChanged, this,
            [this] { reportSelection(m_form.DstList, *m_dstList); });
    connect(m_srcList, &QListWidget::itemDoubleClicked, this,
            [this] { guarded([this] { m_form.SrcListDblClick(); }); });
    connect(m_dstList, &QListWidget::itemDoubleClicked, this,
            [this] { guarded([this] { m_form.DstListDblClick(); }); });
    m_dstList->down = [this](MouseButton button, QPoint p) {
        // itemSelectionChanged stays silent when a press leaves the selection as it was, so the
        // selection is reported here as well; the form's handler then finds the current line in
        // the model.
        reportSelection(m_form.DstList, *m_dstList);
        guarded([&] { m_form.dstListMouseDown(button, p.x(), p.y()); });
    };
    m_dstList->moved = [this](QPoint p) {
        guarded([&] { m_form.dstListMouseMove(p.x(), p.y()); });
    };
    m_dstList->up = [this](MouseButton button, QPoint p) {
        guarded([&] { m_form.DstListMouseUp(button, p.x(), p.y()); });
    };
    // Asked afresh at each move, so the list returns to its own handling as soon as the form ends
    // the drag.
    m_dstList->dragging = [this] { return m_form.ReorderDragging; };

    f.tb1.Changed = [this] { mirrorCombo(m_form.tb1, *m_tb1); };
    f.tb2.Changed = [this] { mirrorCombo(m_form.tb2, *m_tb2); };
    mirrorCombo(f.tb1, *m_tb1);
    mirrorCombo(f.tb2, *m_tb2);
    // activated comes from a choice by the user, not from setCurrentIndex, so mirroring the model
    // cannot trigger the handler. The index is stored first because the handler works on the
    // model.
    connect(m_tb1, &QComboBox::activated, this, [this](int index) {
        m_form.tb1.ItemIndex = index;
        guarded([this] { m_form.tb1Change(); });
    });
    connect(m_tb2, &QComboBox::activated, this,
            [this](int index) { m_form.tb2.ItemIndex = index; });
}

// Makes the widget match the model by altering the rows it has instead of refilling it, so
// unchanged lines are left alone. Calls that arrive while reportSelection is copying the other way
// are dropped, or a half-copied selection would overwrite the user's.
void PlaylistWindow::mirrorList(const ListBox &model, QListWidget &widget)
{
    if (m_reporting)
        return;
    // Without this, changing rows and selection below would emit itemSelectionChanged and write an
    // intermediate state back to the model.
    const QSignalBlocker blocker(widget);
    // Surplus rows go from the end: with 5 rows shown and 3 in the model, rows 4 and 3 are
    // removed. takeItem hands over ownership, hence the delete.
    while (widget.count() > model.Count())
        delete widget.takeItem(widget.count() - 1);
    for (int i = 0; i < model.Count(); ++i) {
        if (i < widget.count()) {
            QListWidgetItem *item = widget.item(i);
            if (item->text() != model.Items.at(i))
                item->setText(model.Items.at(i));
        } else {
            widget.addItem(model.Items.at(i));
        }
    }
    // The mode has to be set before the lines are selected, since in single selection each newly
    // selected line would deselect the one before.
    widget.setSelectionMode(model.MultiSelect ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection);
    // The focus follows the model's, none included, so that the arrow keys start from it.
    widget.setCurrentRow(model.ItemIndex, QItemSelectionModel::NoUpdate);
    for (int i = 0; i < widget.count(); ++i)
        widget.item(i)->setSelected(model.Selected(i));
    widget.setEnabled(model.Enabled);
    // The form's drag steps by half the height the list really gives its lines.
    if (&model == &m_form.DstList && widget.count() > 0) {
        // A list not yet laid out can give a height of 0; the form then keeps the height it had.
        const int height = widget.visualItemRect(widget.item(0)).height();
        if (height > 0)
            m_form.DstList.ItemHeight = height;
    }
}

// Copies the widget's current row and selection into the model, with m_reporting set so that the
// model's change callbacks do not touch the widget meanwhile.
void PlaylistWindow::reportSelection(ListBox &model, QListWidget &widget)
{
    m_reporting = true;
    model.ItemIndex = widget.currentRow();
    // Both counts bound the loop, as the widget and the model may briefly differ in length.
    // Writing just the lines that differ spares the model needless changes.
    for (int i = 0; i < widget.count() && i < model.Count(); ++i)
        if (model.Selected(i) != widget.item(i)->isSelected())
            model.SetSelected(i, widget.item(i)->isSelected());
    // Qt can keep a current row with nothing selected. A single-selection list then reports -1, so
    // current row 2 without a selection counts as no line; a multi-selection list keeps 2 as its
    // focus.
    if (!model.MultiSelect && widget.selectedItems().isEmpty())
        model.ItemIndex = -1;
    m_reporting = false;
}

void PlaylistWindow::mirrorCombo(const ListBox &model, QComboBox &widget)
{
    const QSignalBlocker blocker(widget);
    QStringList shown;
    for (int i = 0; i < widget.count(); ++i)
        shown.append(widget.itemText(i));
    // The entries are rebuilt just when they differ, so a change of index or enabled state leaves
    // the list in place. An ItemIndex of -1 shows no entry.
    if (shown != model.Items) {
        widget.clear();
        widget.addItems(model.Items);
    }
    widget.setCurrentIndex(model.ItemIndex);
    widget.setEnabled(model.Enabled);
}

void PlaylistWindow::mirrorEdit(const Edit &model, QLineEdit &widget)
{
    // Setting equal text would still throw the cursor to the end, which would disturb someone
    // typing in the middle.
    if (widget.text() != model.Text)
        widget.setText(model.Text);
}

void PlaylistWindow::place()
{
    for (auto &[control, widget] : m_placed) {
        // Bounds are relative to the window, the parent of all these widgets. Geometry goes first
        // so that a widget becoming visible appears in its new place.
        widget->setGeometry(control->Bounds);
        widget->setVisible(control->Visible);
    }
}

void PlaylistWindow::applySize()
{
    // Fixing the size sets minimum and maximum alike, so the size is the form's to decide. The
    // resize event this causes finds the sizes equal and does not call FormResize again.
    setFixedSize(m_form.Width, m_form.Height);
}

QMenu *PlaylistWindow::openOptionsMenu()
{
    // The menu opens at the button's lower left corner, converted to screen coordinates because
    // Popup is given a position outside this window's own system.
    const QPoint at = m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height()));
    guarded([&] { m_form.OptionsMenu.Popup(at.x(), at.y()); });
    return m_optionsView->shownMenu();
}

bool PlaylistWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A key the focused control ignores travels on to its parents: the form hears it once.
    const bool focused = watched == focusWidget() || (watched == this && !focusWidget());
    if (event->type() == QEvent::KeyPress && focused) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int code = key->key();
        const Qt::KeyboardModifiers shift = modifiersOf(*key);
        // The form's general handler runs before the one for the focused control. The key and
        // modifiers are copied beforehand, and the choice below rests on the widget that received
        // the key, even if the first handler moves the focus.
        guarded([&] { m_form.FormKeyDown(code, shift); });
        if (watched == m_ed3 || watched == m_ed4 || watched == m_tb3)
            guarded([&] { m_form.ed3KeyDown(code, shift); });
        else if (watched == m_dstList)
            guarded([&] { m_form.DstListKeyDown(code, shift); });
    }
    // The key is not consumed here, so the control still acts on it: an edit takes the character
    // and a list moves its current line.
    return QWidget::eventFilter(watched, event);
}

void PlaylistWindow::closeEvent(QCloseEvent *event)
{
    // Refusing the event keeps Qt from closing the window itself; visibility stays with the form,
    // which is told of the close and then hidden.
    event->ignore();
    guarded([this] { m_form.FormClose(); });
    m_form.Hide();
}

void PlaylistWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Qt sends this event on losing activation too, so the second test limits the call to gaining
    // it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded([this] { m_form.FormActivate(); });
}

void PlaylistWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Sizes that already agree came from applySize; calling the form for them would send the two
    // resizing each other in a circle.
    if (width() != m_form.Width || height() != m_form.Height)
        guarded([this] { m_form.FormResize(width(), height()); });
}

} // namespace quavelin
