#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace quavelin {

// Turns SIGTERM and SIGINT (a logout, a service stop, Ctrl+C) into a call of `onSignal` on
// the main thread, from the event loop. The handler itself only writes a byte into a pipe,
// the one thing a signal handler may safely do. One instance at a time; the signals get
// their default handling back when it goes.
class TerminationSignals : public QObject
{
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

private:
    void drain();

    std::function<void()> m_onSignal;
    int m_readFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace quavelin
