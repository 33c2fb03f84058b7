#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <pulse/pulseaudio.h>
#include <string>

namespace quavelin {

// A client connection to the sound server: a threaded main loop that runs for the object's
// whole life, and on it a context that comes and goes with the server. Whatever touches the
// context or its streams holds the loop's lock (Lock); callbacks run on the loop's thread with
// the lock held, and the lock may be taken again by the thread that holds it.
class PulseConnection
{
public:
    static constexpr std::chrono::milliseconds kConnectWait {1000};
    // A lost or missing server is looked for again no more often than this.
    static constexpr std::chrono::milliseconds kRetryInterval {1000};

    // Connects to `server` (empty: the desktop's server) and waits up to `wait` for it to
    // answer; a server that answers later is taken when it does. Never starts a server.
    explicit PulseConnection(std::string server = {},
                             std::chrono::milliseconds wait = kConnectWait);
    ~PulseConnection();
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    class Lock
    {
    public:
        explicit Lock(PulseConnection &connection);
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

    private:
        pa_threaded_mainloop *m_mainloop;
        std::unique_lock<std::recursive_mutex> m_fallback; // taken only without a main loop
    };

    // False when not even a main loop could be had (out of resources): nothing works then.
    [[nodiscard]] bool hasMainLoop() const { return m_mainloop != nullptr; }

    // The rest is called with the lock held.

    // The context while it is connected, else null.
    [[nodiscard]] pa_context *readyContext() const;
    // Starts connecting again when there is no connection and none is being made, at most once
    // per kRetryInterval. Does not wait.
    void reconnectIfLost();
    // Waits until `done` holds, the connection is lost or `timeout` passes, and returns `done()`.
    // The lock is released while waiting; callbacks that change what `done` reads call signal().
    bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout);
    // Waits for `operation` as waitUntil does, cancels it when it has not finished (so that its
    // callback never runs after the wait), and releases it. False when it did not finish.
    bool finish(pa_operation *operation, std::chrono::milliseconds timeout);
    // Wakes every waitUntil.
    void signal();
    // Stops the loop for good: no callback runs afterwards. Called without the lock.
    void shutdown();

    // Runs with the lock on the loop's thread when the context's state changes, including
    // the states of a new connection.
    std::function<void(pa_context *context, pa_context_state_t state)> onStateChanged;

private:
    static void stateCallback(pa_context *context, void *self);
    void connect();
    void dropContext();

    std::string m_server;
    pa_threaded_mainloop *m_mainloop = nullptr;
    pa_context *m_context = nullptr;
    uint64_t m_generation = 0; // counts connections, so that a wait notices a new one
    std::chrono::steady_clock::time_point m_lastAttempt;
    std::recursive_mutex m_fallbackLock; // keeps the owners' state consistent without a loop
};

} // namespace quavelin
