#pragma once

#include "platform/MainThread.h"

#include <QObject>

namespace quavelin {

// The main thread's event loop as the hand-over point for other threads. Made on the main
// thread, after the QApplication.
class QtMainThread : public MainThread
{
public:
    // How a waker reaches the event loop. EventFd is the normal one: raising it writes to an
    // eventfd, which a socket notifier of the main thread watches, so that a raise allocates
    // nothing. Queued posts an event (which allocates) and exists for when no eventfd can be
    // made, e.g. when the process has run out of file descriptors.
    enum class WakerKind { EventFd, Queued };

    // Falls back to a Queued waker when no eventfd can be made. A waker is destroyed on the main
    // thread once no other thread raises it any more (its function may destroy it).
    std::unique_ptr<MainThreadWaker> createWaker(std::function<void()> onMainThread) override;
    [[nodiscard]] std::unique_ptr<MainThreadWaker> createWaker(std::function<void()> onMainThread,
                                                               WakerKind kind);
    // Functions still waiting when this object is destroyed are dropped without running.
    void post(std::function<void()> f) override;
    void processPendingEvents() override;

private:
    QObject m_context; // the receiver of posted functions
};

} // namespace quavelin
