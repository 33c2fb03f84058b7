#include "platform/pulse/PulseConnection.h"

namespace quavelin {

namespace {

constexpr const char *kAppName = "Quavelin";

pa_usec_t toUsec(std::chrono::milliseconds ms)
{
    return static_cast<pa_usec_t>(ms.count()) * PA_USEC_PER_MSEC;
}

struct Deadline
{
    pa_threaded_mainloop *mainloop;
    bool passed = false;
};

void deadlinePassed(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *userdata)
{
    auto *deadline = static_cast<Deadline *>(userdata);
    deadline->passed = true;
    pa_threaded_mainloop_signal(deadline->mainloop, 0);
}

void operationChanged(pa_operation *, void *mainloop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(mainloop), 0);
}

} // namespace

PulseConnection::Lock::Lock(PulseConnection &connection)
    : m_mainloop(connection.m_mainloop)
{
    if (m_mainloop)
        pa_threaded_mainloop_lock(m_mainloop);
    else
        m_fallback = std::unique_lock(connection.m_fallbackLock);
}

PulseConnection::Lock::~Lock()
{
    if (m_mainloop)
        pa_threaded_mainloop_unlock(m_mainloop);
}

PulseConnection::PulseConnection(std::string server, std::chrono::milliseconds wait)
    : m_server(std::move(server))
{
    m_mainloop = pa_threaded_mainloop_new();
    if (!m_mainloop)
        return;
    pa_threaded_mainloop_set_name(m_mainloop, "qv-pulse");
    if (pa_threaded_mainloop_start(m_mainloop) < 0) {
        pa_threaded_mainloop_free(m_mainloop);
        m_mainloop = nullptr;
        return;
    }
    Lock lock(*this);
    connect();
    (void)waitUntil([this] { return readyContext() != nullptr; }, wait);
}

PulseConnection::~PulseConnection()
{
    shutdown();
}

void PulseConnection::shutdown()
{
    if (!m_mainloop)
        return;
    {
        Lock lock(*this);
        onStateChanged = nullptr;
        dropContext();
    }
    pa_threaded_mainloop_stop(m_mainloop);
    pa_threaded_mainloop_free(m_mainloop);
    m_mainloop = nullptr;
}

pa_context *PulseConnection::readyContext() const
{
    return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY ? m_context : nullptr;
}

void PulseConnection::reconnectIfLost()
{
    if (!m_mainloop)
        return;
    if (m_context && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)))
        return;
    if (std::chrono::steady_clock::now() - m_lastAttempt < kRetryInterval)
        return;
    connect();
}

void PulseConnection::connect()
{
    dropContext();
    m_lastAttempt = std::chrono::steady_clock::now();
    ++m_generation;
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, kAppName);
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "quavelin");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "quavelin");
    m_context =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_mainloop), kAppName, props);
    pa_proplist_free(props);
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, &PulseConnection::stateCallback, this);
    // A failure here has already put the context into its failed state.
    (void)pa_context_connect(m_context, m_server.empty() ? nullptr : m_server.c_str(),
                             PA_CONTEXT_NOAUTOSPAWN, nullptr);
}

void PulseConnection::dropContext()
{
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

void PulseConnection::stateCallback(pa_context *context, void *self)
{
    auto *connection = static_cast<PulseConnection *>(self);
    connection->signal();
    if (connection->onStateChanged)
        connection->onStateChanged(context, pa_context_get_state(context));
}

bool PulseConnection::waitUntil(const std::function<bool()> &done,
                                std::chrono::milliseconds timeout)
{
    if (done())
        return true;
    // The loop's own thread cannot wait for the loop.
    if (!m_context || pa_threaded_mainloop_in_thread(m_mainloop))
        return false;
    Deadline deadline {m_mainloop};
    pa_time_event *event = pa_context_rttime_new(m_context, pa_rtclock_now() + toUsec(timeout),
                                                 &deadlinePassed, &deadline);
    if (!event)
        return false;
    const uint64_t generation = m_generation;
    while (!done() && !deadline.passed && generation == m_generation
           && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)))
        pa_threaded_mainloop_wait(m_mainloop);
    pa_threaded_mainloop_get_api(m_mainloop)->time_free(event);
    return done();
}

bool PulseConnection::finish(pa_operation *operation, std::chrono::milliseconds timeout)
{
    if (!operation)
        return false;
    pa_operation_set_state_callback(operation, &operationChanged, m_mainloop);
    const bool ended = waitUntil(
        [operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; }, timeout);
    if (!ended)
        pa_operation_cancel(operation);
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_set_state_callback(operation, nullptr, nullptr);
    pa_operation_unref(operation);
    return done;
}

void PulseConnection::signal()
{
    if (m_mainloop)
        pa_threaded_mainloop_signal(m_mainloop, 0);
}

} // namespace quavelin
