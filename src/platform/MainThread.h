#pragma once

#include <functional>
#include <memory>

namespace quavelin {

// A way for another thread to have the main thread run a fixed piece of code. Made once and
// raised many times: raising allocates nothing, so that a periodic worker can use it on every tick.
class MainThreadWaker
{
public:
    virtual ~MainThreadWaker() = default;
    // Any thread. The main thread runs the waker's function soon after, also inside modal loops.
    // Raises that come before the function has run are served by one run.
    virtual void wake() = 0;
};

class MainThread
{
public:
    virtual ~MainThread() = default;

    // The function runs on the main thread each time the waker has been raised. The function
    // must not outlive what it captures: destroy the waker first.
    [[nodiscard]] virtual std::unique_ptr<MainThreadWaker> createWaker(
            std::function<void()> onMainThread) = 0;
    // Main thread: runs f later, from the event loop.
    virtual void post(std::function<void()> f) = 0;
    // Main thread: runs the events that are already waiting.
    virtual void processPendingEvents() = 0;
};

} // namespace quavelin
