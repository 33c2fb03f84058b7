#pragma once

#include <QObject>
#include <functional>

namespace quavelin {

// Sees the user's presses, releases, keys and wheel turns in every window of the program, before
// they are delivered, and never takes one. Pointer moves are not input here: they come without
// the user meaning anything by them.
class InputWatch : public QObject
{
    Q_OBJECT
public:
    // Watches the application's events for as long as `parent` lives.
    InputWatch(QObject *parent, std::function<void()> onInput);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_onInput;
};

} // namespace quavelin
