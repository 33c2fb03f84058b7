#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quavelin::sim {

// Test time: a count of milliseconds that moves only when the test advances it. Simulated
// devices read it and subscribe to hear when it moves, so that a play ends by itself in the
// middle of a test. Main thread only.
class VirtualClock
{
public:
    explicit VirtualClock(int64_t startMs = 0)
        : m_now(startMs)
    { }
    VirtualClock(const VirtualClock &) = delete;
    VirtualClock &operator=(const VirtualClock &) = delete;

    [[nodiscard]] int64_t nowMs() const { return m_now; }

    // Moves time forward by `ms` (never backward: a negative step is a bug in the test), then
    // tells every listener, in the order they subscribed.
    void advance(int64_t ms)
    {
        if (ms < 0)
            throw std::invalid_argument("VirtualClock::advance: time does not run backward");
        m_now += ms;
        // A copy, so that a listener may subscribe or unsubscribe while being told.
        const auto listeners = m_listeners;
        for (const auto &[id, listener] : listeners)
            listener();
    }

    // The listener runs after each advance. Returns an id for unsubscribe().
    [[nodiscard]] int subscribe(std::function<void()> listener)
    {
        m_listeners.emplace_back(++m_lastId, std::move(listener));
        return m_lastId;
    }
    void unsubscribe(int id)
    {
        std::erase_if(m_listeners, [id](const auto &entry) { return entry.first == id; });
    }

private:
    int64_t m_now;
    int m_lastId = 0;
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
};

} // namespace quavelin::sim
