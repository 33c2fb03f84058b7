#include "views/OptionsWindow.h"

#include "options/QvOpts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QWindow>
#include <cstring>

namespace quavelin {

namespace {

// Where each widget sits: page controls in their page, the frame's in the client area.
struct Place
{
    const char *name;
    int x, y, width, height;
};

constexpr Place kPlaces[] = {
    // Frame.
    {"Panel1", 0, 0, 402, 24},
    {"l_general", 4, 2, 96, 20},
    {"l_visual", 102, 2, 96, 20},
    {"l_shortcuts", 200, 2, 96, 20},
    {"l_info", 298, 2, 96, 20},
    {"RzStatusBar2", 0, 290, 402, 20},
    {"p_Bottom", 0, 0, 402, 20},
    // General page.
    {"lcddrives", 8, 10, 112, 20},
    {"cb5", 124, 8, 262, 22},
    {"Def_Button", 124, 40, 262, 26},
    {"ldeviceid", 8, 82, 112, 20},
    {"cb4", 124, 80, 100, 22},
    {"tb1", 230, 81, 88, 20},
    {"se1", 322, 80, 48, 22},
    {"lres", 8, 120, 112, 20},
    {"cb1", 124, 118, 100, 22},
    {"tb2", 230, 119, 88, 20},
    {"se2", 322, 118, 48, 22},
    {"ms", 374, 120, 20, 20},
    {"ltimeformat", 8, 158, 112, 20},
    {"cb3", 124, 156, 262, 22},
    // Visual page.
    {"lmainmode", 8, 10, 110, 20},
    {"mode3cb", 122, 8, 160, 22},
    {"llevel1", 8, 46, 110, 20},
    {"mode1cb", 122, 44, 160, 22},
    {"log1cb", 290, 46, 104, 20},
    {"lfalls1", 8, 76, 110, 20},
    {"speed1", 122, 76, 160, 20},
    {"lmin1", 122, 96, 40, 16},
    {"lmax1", 252, 96, 30, 16},
    {"llevel2", 8, 130, 110, 20},
    {"mode2cb", 122, 128, 160, 22},
    {"log2cb", 290, 130, 104, 20},
    {"lfalls2", 8, 160, 110, 20},
    {"speed2", 122, 160, 160, 20},
    {"lmin2", 122, 180, 40, 16},
    {"lmax2", 252, 180, 30, 16},
    // Text pages.
    {"ShortMemo", 0, 0, 394, 262},
    {"Memo2", 0, 0, 394, 262},
};

constexpr QSize kPageSize {394, 262};

QRect placeOf(const char *name)
{
    for (const Place &place : kPlaces)
        if (std::strcmp(place.name, name) == 0)
            return {place.x, place.y, place.width, place.height};
    return {};
}

const QColor kBlack(Qt::black);
const QColor kWhite(Qt::white);

// A control's face, and the face of its drop-down list, in the model's colour in every state.
void paintFace(QWidget *widget, uint32_t rgb)
{
    QPalette palette = widget->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window})
            palette.setColor(group, role, QColor::fromRgb(rgb));
    widget->setPalette(palette);
}

// Black text on a face: the page bar, the status bar, the controls.
void writeBlack(QWidget *widget)
{
    QPalette palette = widget->palette();
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Active, role, kBlack),
            palette.setColor(QPalette::Inactive, role, kBlack);
    widget->setPalette(palette);
}

void makeBold(QWidget *widget)
{
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

// The title strip: a gradient from black with the caption in bold white, a close box at the
// right, and a drag on it moves the window.
class TitleStrip : public QWidget
{
public:
    TitleStrip(QWidget *parent, const QString &caption, std::function<void()> onClose)
        : QWidget(parent)
        , m_caption(caption)
    {
        setObjectName(QStringLiteral("Caption"));
        auto *close = new QPushButton(QStringLiteral("×"), this);
        close->setObjectName(QStringLiteral("closeBox"));
        close->setFocusPolicy(Qt::NoFocus);
        paintFace(close, TQvOptionsForm::kLightGrey);
        writeBlack(close);
        close->setGeometry(OptionsWindow::kClientWidth - 18, 2, 16, 14);
        connect(close, &QPushButton::clicked, this, std::move(onClose));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, Qt::black);
        gradient.setColorAt(1, QColor(0x00, 0x00, 0x80));
        painter.fillRect(rect(), gradient);
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(6, 0, -24, 0), int(Qt::AlignLeft | Qt::AlignVCenter),
                         m_caption);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
    }

private:
    const QString &m_caption; // the form's, which a language file may change
};

} // namespace

OptionsWindow::OptionsWindow(TQvOptionsForm &form)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_form(form)
{
    setObjectName(QStringLiteral("OptionsWindow"));
    setWindowTitle(m_form.Caption);
    setFixedSize(kClientWidth, kTitleHeight + kClientHeight);
    // Black, with white writing; each control paints its own face over it.
    QPalette black = palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        black.setColor(group, QPalette::Window, kBlack);
    black.setColor(QPalette::Active, QPalette::WindowText, kWhite);
    black.setColor(QPalette::Inactive, QPalette::WindowText, kWhite);
    setPalette(black);
    setAutoFillBackground(true);

    new TitleStrip(this, m_form.Caption, [this] { m_form.Hide(); });
    findChild<QWidget *>(QStringLiteral("Caption"))->setGeometry(0, 0, kClientWidth, kTitleHeight);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setGeometry(0, kTitleHeight, kClientWidth, kClientHeight);

    buildFrame();
    buildGeneralPage();
    buildVisualPage();
    buildTextPages();
    // One style draws every widget, whatever the desktop's, so that the colours are the ones
    // given here.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion"))) {
        style->setParent(this);
        setStyle(style);
        for (QWidget *child : findChildren<QWidget *>())
            child->setStyle(style);
    }

    m_form.VisibilityChanged = [this] {
        setVisible(m_form.Visible);
        if (m_form.Visible) {
            raise();
            activateWindow();
        }
    };
}

OptionsWindow::~OptionsWindow()
{
    m_form.VisibilityChanged = nullptr;
    for (Control *model : m_bound)
        model->Changed = nullptr;
}

void OptionsWindow::buildFrame()
{
    auto *bar = new QWidget(m_client);
    bar->setObjectName(QStringLiteral("Panel1"));
    bar->setGeometry(placeOf("Panel1"));
    paintFace(bar, TQvOptionsForm::kLightGrey);
    bar->setAutoFillBackground(true);
    button(m_form.l_general, bar, "l_general", &TQvOptionsForm::l_generalClick);
    button(m_form.l_visual, bar, "l_visual", &TQvOptionsForm::l_visualClick);
    button(m_form.l_shortcuts, bar, "l_shortcuts", &TQvOptionsForm::l_shortcutsClick);
    button(m_form.l_info, bar, "l_info", &TQvOptionsForm::l_infoClick);

    auto *status = new QWidget(m_client);
    status->setObjectName(QStringLiteral("RzStatusBar2"));
    status->setGeometry(placeOf("RzStatusBar2"));
    paintFace(status, TQvOptionsForm::kLightGrey);
    writeBlack(status);
    status->setAutoFillBackground(true);
    QLabel *notice = label(m_form.p_Bottom, status, "p_Bottom");
    notice->setAlignment(Qt::AlignCenter);
    notice->setFont(status->font());
}

void OptionsWindow::buildGeneralPage()
{
    TQvOptionsForm &f = m_form;
    QWidget *p = page(f.p_general, "p_general");
    label(f.lcddrives, p, "lcddrives");
    comboBox(f.cb5, p, "cb5", &TQvOptionsForm::cb5Change);
    button(f.Def_Button, p, "Def_Button", &TQvOptionsForm::Def_ButtonClick);
    label(f.ldeviceid, p, "ldeviceid");
    comboBox(f.cb4, p, "cb4", &TQvOptionsForm::cb4Change);
    slider(f.tb1, p, "tb1", &TQvOptionsForm::tb1Change);
    spinBox(f.se1, p, "se1");
    label(f.lres, p, "lres");
    comboBox(f.cb1, p, "cb1", &TQvOptionsForm::cb1Change);
    slider(f.tb2, p, "tb2", &TQvOptionsForm::tb2Change);
    spinBox(f.se2, p, "se2");
    label(f.ms, p, "ms");
    label(f.ltimeformat, p, "ltimeformat");
    comboBox(f.cb3, p, "cb3", &TQvOptionsForm::cb3Change);
}

void OptionsWindow::buildVisualPage()
{
    TQvOptionsForm &f = m_form;
    QWidget *p = page(f.p_visual, "p_visual");
    label(f.lmainmode, p, "lmainmode");
    comboBox(f.mode3cb, p, "mode3cb", &TQvOptionsForm::mode3cbChange);
    label(f.llevel1, p, "llevel1");
    comboBox(f.mode1cb, p, "mode1cb", &TQvOptionsForm::mode1cbChange);
    checkBox(f.log1cb, p, "log1cb", &TQvOptionsForm::log1cbClick);
    label(f.lfalls1, p, "lfalls1");
    slider(f.speed1, p, "speed1", &TQvOptionsForm::speed1Change);
    label(f.lmin1, p, "lmin1");
    label(f.lmax1, p, "lmax1")->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label(f.llevel2, p, "llevel2");
    comboBox(f.mode2cb, p, "mode2cb", &TQvOptionsForm::mode2cbChange);
    checkBox(f.log2cb, p, "log2cb", &TQvOptionsForm::log2cbClick);
    label(f.lfalls2, p, "lfalls2");
    slider(f.speed2, p, "speed2", &TQvOptionsForm::speed2Change);
    label(f.lmin2, p, "lmin2");
    label(f.lmax2, p, "lmax2")->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void OptionsWindow::buildTextPages()
{
    memo(m_form.ShortMemo, page(m_form.p_shortcuts, "p_shortcuts"), "ShortMemo");
    memo(m_form.Memo2, page(m_form.p_infos, "p_infos"), "Memo2");
}

void OptionsWindow::mirror(Control &model, std::function<void()> show)
{
    show();
    model.Changed = std::move(show);
    m_bound.push_back(&model);
}

void OptionsWindow::run(void (TQvOptionsForm::*handler)())
{
    TQvOptionsForm &form = m_form;
    form.Guarded([&form, handler] { (form.*handler)(); });
}

QWidget *OptionsWindow::page(PagePanel &panel, const char *name)
{
    auto *widget = new QWidget(m_client);
    widget->setObjectName(QLatin1String(name));
    // A page out of the client area is hidden too, so that the focus never goes there.
    mirror(panel, [widget, &panel] {
        widget->setGeometry(QRect(panel.Place, kPageSize));
        widget->setVisible(QRect(0, 0, kClientWidth, kClientHeight).contains(panel.Place));
    });
    return widget;
}

QLabel *OptionsWindow::label(Label &model, QWidget *parent, const char *name)
{
    auto *widget = new QLabel(parent);
    makeBold(widget);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(placeOf(name));
    mirror(model, [widget, &model] { widget->setText(model.Caption); });
    return widget;
}

QPushButton *OptionsWindow::button(Button &model, QWidget *parent, const char *name,
                                   void (TQvOptionsForm::*handler)())
{
    auto *widget = new QPushButton(parent);
    writeBlack(widget);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(placeOf(name));
    mirror(model, [widget, &model] {
        widget->setText(model.Caption);
        widget->setEnabled(model.Enabled);
        paintFace(widget, model.Color);
    });
    connect(widget, &QPushButton::clicked, this, [this, handler] { run(handler); });
    return widget;
}

QComboBox *OptionsWindow::comboBox(ListBox &model, QWidget *parent, const char *name,
                                   void (TQvOptionsForm::*handler)())
{
    auto *widget = new QComboBox(parent);
    writeBlack(widget);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(placeOf(name));
    mirror(model, [widget, &model] {
        const QSignalBlocker quiet(widget);
        QStringList shown;
        for (int i = 0; i < widget->count(); ++i)
            shown.append(widget->itemText(i));
        if (shown != model.Items) {
            widget->clear();
            widget->addItems(model.Items);
        }
        widget->setCurrentIndex(model.ItemIndex);
        widget->setEnabled(model.Enabled);
        paintFace(widget, model.Color);
    });
    // Only the user's choices: a selection set from code runs no handler.
    connect(widget, &QComboBox::activated, this, [this, &model, handler](int index) {
        model.SetItemIndex(index);
        run(handler);
    });
    return widget;
}

QSlider *OptionsWindow::slider(Slider &model, QWidget *parent, const char *name,
                               void (TQvOptionsForm::*handler)())
{
    auto *widget = new QSlider(Qt::Horizontal, parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(placeOf(name));
    mirror(model, [widget, &model] {
        const QSignalBlocker quiet(widget);
        widget->setRange(model.Min, std::max(model.Min, model.Max));
        widget->setValue(model.Position);
        widget->setEnabled(model.Enabled);
        paintFace(widget, model.Color);
    });
    connect(widget, &QSlider::valueChanged, this, [this, &model, handler](int value) {
        model.SetPosition(value);
        run(handler);
    });
    return widget;
}

QSpinBox *OptionsWindow::spinBox(Slider &model, QWidget *parent, const char *name)
{
    auto *widget = new QSpinBox(parent);
    writeBlack(widget);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(placeOf(name));
    widget->setReadOnly(true);
    widget->setButtonSymbols(QAbstractSpinBox::NoButtons);
    widget->setFocusPolicy(Qt::NoFocus);
    mirror(model, [widget, &model] {
        widget->setRange(model.Min, std::max(model.Min, model.Max));
        widget->setValue(model.Position);
        widget->setToolTip(model.Hint);
        paintFace(widget, model.Color);
    });
    return widget;
}

QCheckBox *OptionsWindow::checkBox(CheckBox &model, QWidget *parent, const char *name,
                                   void (TQvOptionsForm::*handler)())
{
    auto *widget = new QCheckBox(parent);
    makeBold(widget);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(placeOf(name));
    mirror(model, [widget, &model] {
        widget->setText(model.Caption);
        widget->setChecked(model.Checked);
        widget->setEnabled(model.Enabled);
    });
    connect(widget, &QCheckBox::clicked, this, [this, &model, handler](bool checked) {
        model.Checked = checked;
        run(handler);
    });
    return widget;
}

QTextEdit *OptionsWindow::memo(Memo &model, QWidget *parent, const char *name)
{
    auto *widget = new QTextEdit(parent);
    makeBold(widget);
    widget->setFrameStyle(QFrame::NoFrame);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, kBlack);
    palette.setColor(QPalette::Text, kWhite);
    widget->setPalette(palette);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(placeOf(name));
    widget->setReadOnly(true);
    widget->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mirror(model, [widget, &model] {
        widget->setPlainText(model.Lines.join(u'\n'));
        QTextCursor all(widget->document());
        all.select(QTextCursor::Document);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        all.mergeBlockFormat(centred);
    });
    return widget;
}

void OptionsWindow::keyPressEvent(QKeyEvent *event)
{
    // The key still counts as not taken, as every key of the player's windows.
    if (m_form.OnKeyDown) {
        const int key = event->key();
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        m_form.Guarded([this, key, modifiers] { m_form.OnKeyDown(key, modifiers); });
    }
    QWidget::keyPressEvent(event);
}

void OptionsWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    m_form.Hide();
}

void OptionsWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_form.Guarded([this] { m_form.FormActivate(); });
}

} // namespace quavelin
