#pragma once

#include "ui/HitArea.h"

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

namespace quavelin {

class TQvMainForm;
class HintWindow;
class PopupMenuView;
class X11Surface;

// The player's face on screen: a frameless window that shows the form's picture, sharp at any
// integer scale, and hands the user's mouse to the form's hit areas in the picture's own
// coordinates (314 x 91, or 140 x 91 in the mini player) whatever the scale.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(TQvMainForm &form);
    ~MainWindow() override;

    // The whole factor the picture is drawn at: the screen's device pixel ratio rounded down,
    // at least 1. The window's logical size does not change with it.
    [[nodiscard]] int pictureScale() const;
    // Opens the main menu with its top-left corner at a screen point; it closes by itself.
    void openMainMenu(QPoint screenPos);
    [[nodiscard]] PopupMenuView &mainMenuView() const { return *m_menuView; }

    // The tooltip: the text it shows (empty while hidden), the one it waits to show and the
    // timer that waits.
    [[nodiscard]] QString shownHint() const;
    [[nodiscard]] QString pendingHint() const { return m_pendingHint; }
    [[nodiscard]] const QTimer &hintTimer() const { return m_hintTimer; }
    [[nodiscard]] QWidget *hintWindow() const;

    // Whether changes of the face go straight onto the X window rather than through a paint
    // event; false off X11 and before the window is first exposed.
    [[nodiscard]] bool putsDirectly() const { return m_surface != nullptr; }
    // How many areas have been put on the screen since the window was made.
    [[nodiscard]] uint64_t areasPut() const { return m_areasPut; }

Q_SIGNALS:
    // The window has closed for good: the exit steps have run.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Shows a changed part of the face (the whole face for an empty area).
    void faceChanged(const QRect &area);
    // The part of the face the window shows, in its own coordinates.
    [[nodiscard]] QRect shownFace() const;
    [[nodiscard]] bool canPutDirectly();
    // Puts what changed since the event loop last waited, all in one go.
    void putPending();
    // The rows of `area` whose pixels differ from what was last put, as one rectangle (empty
    // when none do); copies them as put.
    [[nodiscard]] QRect changedRows(const QRect &area);
    void applyPosition();
    void applySize();
    // The event's point in the picture's coordinates.
    [[nodiscard]] QPoint facePoint(const QMouseEvent *event) const;
    void followHint(const HintTracker::Request &request);
    void showPendingHint();

    TQvMainForm &m_form;
    QImage m_scaled; // the picture at pictureScale(), when that is above 1
    HintTracker m_hints;
    QTimer m_hintTimer;
    QString m_pendingHint;
    QPoint m_pointer; // the pointer's last screen position, where the tooltip opens
    HintWindow *m_hintWindow = nullptr; // owned as a child window
    PopupMenuView *m_menuView = nullptr; // owned as a child
    std::unique_ptr<X11Surface> m_surface;
    bool m_surfaceTried = false;
    QRegion m_toPut; // changed parts that go straight to the screen when the loop next waits
    QRegion m_putOnly; // parts on screen that the backing store does not have
    // The face as last put on the screen, row for row: a part whose pixels are already there is
    // not put again. Empty while the screen may show anything else.
    std::vector<uint32_t> m_onScreen;
    uint64_t m_areasPut = 0;
};

} // namespace quavelin
