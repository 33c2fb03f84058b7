#include "platform/qt/QtMainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

namespace quavelin {

namespace {

// The waker's function, shared with a run in progress: the function may destroy the waker that
// runs it, and must then still be there until it returns. Copying the pointer allocates nothing.
using SharedFunction = std::shared_ptr<const std::function<void()>>;

class EventFdWaker : public MainThreadWaker
{
public:
    EventFdWaker(int fd, std::function<void()> f)
        : m_fd(fd)
        , m_function(std::make_shared<const std::function<void()>>(std::move(f)))
        , m_notifier(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read))
    {
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { serve(); });
    }

    ~EventFdWaker() override
    {
        // The notifier goes first, so that the event loop never watches a closed descriptor.
        // Qt allows deleting it inside its own signal, which is where a function that destroys
        // its waker does it.
        m_notifier.reset();
        ::close(m_fd);
    }

    void wake() override
    {
        const uint64_t one = 1;
        // A full counter (EAGAIN, after 2^64 - 2 raises nobody served) means a run is due anyway.
        while (::write(m_fd, &one, sizeof one) < 0 && errno == EINTR) { }
    }

private:
    void serve()
    {
        uint64_t count = 0;
        // Reading resets the counter: every raise up to here is served by the run below, and a
        // raise during the run brings another one.
        if (::read(m_fd, &count, sizeof count) != sizeof count)
            return;
        const SharedFunction function = m_function;
        (*function)(); // may destroy this waker: nothing of it is touched afterwards
    }

    int m_fd;
    SharedFunction m_function;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// Posts one event per run; raises while one is waiting add nothing.
class QueuedWaker : public MainThreadWaker
{
public:
    explicit QueuedWaker(std::function<void()> f)
        : m_function(std::make_shared<const std::function<void()>>(std::move(f)))
    { }

    void wake() override
    {
        if (m_pending.exchange(true))
            return;
        QMetaObject::invokeMethod(
            &m_context, [this] { serve(); }, Qt::QueuedConnection);
    }

private:
    void serve()
    {
        m_pending = false;
        const SharedFunction function = m_function;
        (*function)(); // may destroy this waker: nothing of it is touched afterwards
    }

    SharedFunction m_function;
    std::atomic<bool> m_pending = false;
    QObject m_context; // its waiting event goes when the waker goes
};

} // namespace

std::unique_ptr<MainThreadWaker> QtMainThread::createWaker(std::function<void()> onMainThread)
{
    return createWaker(std::move(onMainThread), WakerKind::EventFd);
}

std::unique_ptr<MainThreadWaker> QtMainThread::createWaker(std::function<void()> onMainThread,
                                                           WakerKind kind)
{
    if (kind == WakerKind::EventFd) {
        const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (fd >= 0)
            return std::make_unique<EventFdWaker>(fd, std::move(onMainThread));
        qWarning("quavelin: no eventfd (%s); the main thread is woken through posted events",
                 std::strerror(errno));
    }
    return std::make_unique<QueuedWaker>(std::move(onMainThread));
}

void QtMainThread::post(std::function<void()> f)
{
    QMetaObject::invokeMethod(&m_context, std::move(f), Qt::QueuedConnection);
}

void QtMainThread::processPendingEvents()
{
    QCoreApplication::processEvents();
}

} // namespace quavelin
