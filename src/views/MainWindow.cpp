#include "views/MainWindow.h"

#include "player/QvMain.h"
#include "views/InputWatch.h"
#include "views/KeyPreview.h"
#include "views/MouseInput.h"
#include "views/PopupMenuView.h"
#include "views/X11Surface.h"

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>

namespace quavelin {

namespace {

constexpr int kFaceHeight = 91;

// The tooltip's look: bold 12-pixel Arial, left-aligned, on light grey, at most 200 pixels wide,
// with a shadow to the lower right; it opens below the pointer.
constexpr QRgb kHintBackground = qRgb(223, 223, 223);
constexpr QRgb kHintBorder = qRgb(128, 128, 128);
constexpr QRgb kHintShadow = qRgb(96, 96, 96);
constexpr int kHintMaxWidth = 200;
constexpr int kHintPadX = 4, kHintPadY = 2;
constexpr int kHintShadowSize = 2;
const QPoint kHintOffset {0, 20};

QFont hintFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

// `width` x `height` of `face` with every pixel repeated `scale` times each way.
// Brings `area` of the scaled copy up to date with the face, each picture pixel a square of
// `scale` screen pixels. A copy of another size is made anew, whole.
void scaleFace(const Bitmap &face, QSize size, QRect area, int scale, QImage &out)
{
    if (out.size() != size * scale) {
        out = QImage(size * scale, QImage::Format_RGB32);
        out.setDevicePixelRatio(scale);
        area = QRect(QPoint(0, 0), size);
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uint32_t *from = face.bits() + y * face.width();
        auto *to = reinterpret_cast<uint32_t *>(out.scanLine(y * scale)) + area.left() * scale;
        for (int x = area.left(); x <= area.right(); ++x, to += scale)
            std::fill_n(to, scale, from[x]);
        const auto *row = reinterpret_cast<const uint32_t *>(out.scanLine(y * scale));
        for (int r = 1; r < scale; ++r)
            std::copy_n(row + area.left() * scale, area.width() * scale,
                        reinterpret_cast<uint32_t *>(out.scanLine(y * scale + r))
                            + area.left() * scale);
    }
}

} // namespace

// The tooltip window. Its shape leaves out the corners that the shadow does not cover, so that
// no compositor is needed.
class HintWindow : public QWidget
{
public:
    explicit HintWindow(QWidget *owner)
        : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFont(hintFont());
    }

    void setText(const QString &text)
    {
        m_text = text;
        const QFontMetrics metrics(font());
        const QRect bounds = metrics.boundingRect(QRect(0, 0, kHintMaxWidth - 2 * kHintPadX, 10000),
                                                  int(Qt::AlignLeft | Qt::TextWordWrap), text);
        m_box = QRect(0, 0, bounds.width() + 2 * kHintPadX, bounds.height() + 2 * kHintPadY);
        resize(m_box.size() + QSize(kHintShadowSize, kHintShadowSize));
        setMask(QRegion(m_box) + QRegion(m_box.translated(kHintShadowSize, kHintShadowSize)));
        update();
    }
    [[nodiscard]] QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(m_box.translated(kHintShadowSize, kHintShadowSize), QColor(kHintShadow));
        painter.fillRect(m_box, QColor(kHintBackground));
        painter.setPen(QColor(kHintBorder));
        painter.drawRect(m_box.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawText(m_box.adjusted(kHintPadX, kHintPadY, -kHintPadX, -kHintPadY),
                         int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), m_text);
    }

private:
    QString m_text;
    QRect m_box;
};

MainWindow::MainWindow(TQvMainForm &form)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_form(form)
    , m_hintWindow(new HintWindow(this))
    , m_menuView(new PopupMenuView(form.QvMainMenu, form.platform().fonts, this))
{
    setWindowTitle(QStringLiteral("Quavelin 2.12"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button held reach the hit areas too: the info bar follows them.
    setMouseTracking(true);
    m_hintTimer.setSingleShot(true);
    connect(&m_hintTimer, &QTimer::timeout, this, [this] { showPendingHint(); });

    // The face is drawn in its own coordinates, which are the widget's logical ones.
    m_form.AllImgChanged = [this](const QRect &area) { faceChanged(area); };
    if (auto *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { putPending(); });
    m_form.PositionChanged = [this] { applyPosition(); };
    m_form.SizeChanged = [this] { applySize(); };
    m_form.RequestClose = [this] { close(); };
    m_form.PopupMainMenu = [this](QPoint at) { openMainMenu(at); };
    // The user's input to any of the program's windows may change what the poll shows.
    new InputWatch(this, [this] { m_form.WakePoll(); });
    // Keys act on the player and still go on to whatever has the focus.
    new KeyPreview(*this, [this](int key, Qt::KeyboardModifiers modifiers) {
        m_form.Guarded([&] { m_form.FormKeyDown(key, modifiers); });
    });
    // The hint of the entry under selection shows where the window's hints do, at the pointer.
    m_form.QvMainMenu.OnHint = [this](const QString &hint) {
        followHint(m_hints.cancelled());
        if (hint.isEmpty())
            return;
        m_pendingHint = hint;
        m_pointer = QCursor::pos();
        showPendingHint();
    };
    applySize();
    applyPosition();
}

MainWindow::~MainWindow()
{
    m_form.AllImgChanged = nullptr;
    m_form.PositionChanged = nullptr;
    m_form.SizeChanged = nullptr;
    m_form.RequestClose = nullptr;
    m_form.PopupMainMenu = nullptr;
    m_form.QvMainMenu.OnHint = nullptr;
}

void MainWindow::faceChanged(const QRect &area)
{
    if (!canPutDirectly()) {
        area.isEmpty() ? update() : update(area);
        return;
    }
    const QRect face = shownFace();
    m_toPut += area.isEmpty() ? face : area & face;
}

QRect MainWindow::shownFace() const
{
    const Bitmap &face = m_form.AllImg;
    return {0, 0, std::min(m_form.ClientWidth, face.width()), std::min(kFaceHeight, face.height())};
}

bool MainWindow::canPutDirectly()
{
    const QWindow *window = windowHandle();
    if (!isVisible() || !window || !window->isExposed())
        return false;
    // The picture fills whole device pixels only at a whole scale factor.
    if (devicePixelRatioF() != pictureScale())
        return false;
    // A native window destroyed and made anew needs a surface of its own.
    if (m_surface && m_surface->window() != winId()) {
        m_surface.reset();
        m_surfaceTried = false;
    }
    if (!m_surfaceTried) {
        m_surfaceTried = true;
        m_surface = X11Surface::create(*this);
        m_onScreen.clear();
        if (m_surface)
            windowHandle()->installEventFilter(this);
    }
    return m_surface != nullptr;
}

void MainWindow::putPending()
{
    if (m_toPut.isEmpty() || !m_surface)
        return;
    const Bitmap &face = m_form.AllImg;
    const QRect bounds = shownFace();
    const int scale = pictureScale();
    const size_t pixels = size_t(face.width()) * size_t(face.height());
    if (m_onScreen.size() != pixels) {
        // What the screen shows is not known: all of it goes, and is known from then on.
        m_onScreen.assign(face.bits(), face.bits() + pixels);
        m_toPut = bounds;
    } else {
        QRegion changed;
        for (const QRect &part : m_toPut)
            changed += changedRows(part & bounds);
        m_toPut = changed;
    }
    bool put = false;
    for (const QRect &part : m_toPut) {
        const QRect area = part & bounds;
        if (area.isEmpty())
            continue;
        put = true;
        ++m_areasPut;
        if (scale == 1) {
            m_surface->put(face.bits(), face.width(), area);
            continue;
        }
        scaleFace(face, bounds.size(), area, scale, m_scaled);
        m_surface->put(reinterpret_cast<const uint32_t *>(m_scaled.constBits()),
                       int(m_scaled.bytesPerLine() / 4),
                       QRect(area.topLeft() * scale, area.size() * scale));
    }
    if (put)
        m_surface->flush();
    m_putOnly += m_toPut;
    m_toPut = QRegion();
}

QRect MainWindow::changedRows(const QRect &area)
{
    if (area.isEmpty())
        return {};
    const Bitmap &face = m_form.AllImg;
    const auto row = [&](int y) { return size_t(y) * size_t(face.width()) + size_t(area.x()); };
    const auto differs = [&](int y) {
        return !std::equal(face.bits() + row(y), face.bits() + row(y) + area.width(),
                           m_onScreen.begin() + std::ptrdiff_t(row(y)));
    };
    int top = area.top();
    while (top <= area.bottom() && !differs(top))
        ++top;
    int bottom = area.bottom();
    while (bottom >= top && !differs(bottom))
        --bottom;
    if (top > bottom)
        return {};
    for (int y = top; y <= bottom; ++y)
        std::copy_n(face.bits() + row(y), area.width(),
                    m_onScreen.begin() + std::ptrdiff_t(row(y)));
    return QRect(area.left(), top, area.width(), bottom - top + 1);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // An exposed window shows what its backing store holds: what went past it goes again.
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        if (!m_putOnly.isEmpty())
            m_toPut += m_putOnly;
        m_onScreen.clear();
    }
    return QWidget::eventFilter(watched, event);
}

int MainWindow::pictureScale() const
{
    return std::max(1, int(std::floor(devicePixelRatioF())));
}

void MainWindow::applyPosition()
{
    if (pos() != QPoint(m_form.Left, m_form.Top))
        move(m_form.Left, m_form.Top);
}

void MainWindow::applySize()
{
    setFixedSize(m_form.ClientWidth, kFaceHeight);
    update();
}

void MainWindow::openMainMenu(QPoint screenPos)
{
    // The menu makes its skin items afresh before it opens, then shows itself through the view.
    m_form.Guarded([&] { m_form.QvMainMenu.Popup(screenPos.x(), screenPos.y()); });
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    const Bitmap &face = m_form.AllImg;
    const QSize size = shownFace().size();
    // Only the part that changed.
    const QRect area = event->rect() & shownFace();
    if (area.isEmpty())
        return;
    m_putOnly -= event->region();
    QPainter painter(this);
    // Whole pixels only: each picture pixel becomes a square of screen pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int scale = pictureScale();
    if (scale == 1) {
        const QImage image(reinterpret_cast<const uchar *>(face.bits()), face.width(),
                           face.height(), face.stride(), QImage::Format_RGB32);
        painter.drawImage(area.topLeft(), image, area);
        return;
    }
    scaleFace(face, size, area, scale, m_scaled);
    const QRect source(area.topLeft() * scale, area.size() * scale);
    painter.drawImage(QRectF(area), m_scaled, QRectF(source));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    bool closes = false;
    m_form.Guarded([&] { closes = m_form.FormClose(); });
    if (closes) {
        m_hintWindow->hide();
        event->accept();
        Q_EMIT closed();
    } else {
        event->ignore();
    }
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    m_form.Left = x();
    m_form.Top = y();
    m_form.WakeTimer1(); // the title strip may have come under the pointer
}

void MainWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_form.Guarded([this] { m_form.FormActivate(); });
}

QPoint MainWindow::facePoint(const QMouseEvent *event) const
{
    // From the screen position and the window's place as the form knows it, so that a drag
    // that has just moved the window measures from where the form put it.
    const QPointF global = event->globalPosition();
    return QPoint(int(std::floor(global.x())), int(std::floor(global.y())))
        - QPoint(m_form.Left, m_form.Top);
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    const std::optional<MouseButton> button = buttonOf(event->button());
    if (!button)
        return;
    followHint(m_hints.cancelled());
    const QPoint point = facePoint(event);
    HitAreaRouter &router = m_form.HitRouter;
    // A right click where the right button does nothing else opens the main menu there.
    const HitArea *area = router.areaAt(point);
    if (*button == MouseButton::Right && !router.buttonHeld()
        && (!area || !area->UsesRightButton)) {
        openMainMenu(event->globalPosition().toPoint());
        return;
    }
    router.press(*button, point);
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    const std::optional<MouseButton> button = buttonOf(event->button());
    if (!button)
        return;
    followHint(m_hints.cancelled());
    m_form.HitRouter.doubleClick(*button, facePoint(event));
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = facePoint(event);
    m_pointer = event->globalPosition().toPoint();
    HitAreaRouter &router = m_form.HitRouter;
    router.move(point);
    if (router.buttonHeld())
        return;
    if (m_form.ShowHint)
        followHint(m_hints.moved(router.areaAt(point)));
    else if (m_hints.showing() || !m_pendingHint.isEmpty())
        followHint(m_hints.cancelled());
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    const std::optional<MouseButton> button = buttonOf(event->button());
    if (!button)
        return;
    m_form.HitRouter.release(*button, facePoint(event));
}

void MainWindow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    followHint(m_hints.cancelled());
}

void MainWindow::followHint(const HintTracker::Request &request)
{
    if (request.hide) {
        m_hintTimer.stop();
        m_pendingHint.clear();
        m_hintWindow->hide();
    }
    if (request.text.isEmpty())
        return;
    m_pendingHint = request.text;
    m_hintTimer.start(request.delayMs);
}

void MainWindow::showPendingHint()
{
    if (m_pendingHint.isEmpty() || !m_form.ShowHint)
        return;
    m_hintWindow->setText(m_pendingHint);
    m_pendingHint.clear();
    QPoint at = m_pointer + kHintOffset;
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->geometry();
        at.setX(std::clamp(at.x(), area.left(),
                           std::max(area.left(), area.right() - m_hintWindow->width())));
        at.setY(std::clamp(at.y(), area.top(),
                           std::max(area.top(), area.bottom() - m_hintWindow->height())));
    }
    m_hintWindow->move(at);
    m_hintWindow->show();
    m_hints.shown();
}

QString MainWindow::shownHint() const
{
    return m_hintWindow->isVisible() ? m_hintWindow->text() : QString();
}

QWidget *MainWindow::hintWindow() const
{
    return m_hintWindow;
}

} // namespace quavelin
