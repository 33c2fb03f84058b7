#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace quavelin {

// Sees every key-down that goes to a window or to any widget in it, auto-repeated ones too,
// before the widget does, and never takes one: the key still reaches the widget that has the
// focus. Each key-down is seen once, however far up the widgets it is passed.
class KeyPreview : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(int key, Qt::KeyboardModifiers modifiers)>;
    // Watches `window` (which owns the preview) for as long as both live.
    KeyPreview(QWidget &window, Handler onKeyDown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    Handler m_onKeyDown;
};

} // namespace quavelin
