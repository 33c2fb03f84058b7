#pragma once

#include "platform/PcmOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <vector>

namespace quavelin::test {

// An output that hears what it is given on a steady clock, `speed` times faster than real time
// (0: only when the test says so, through hear()). Like a real output it hears nothing while
// nothing is queued, and it takes at most `capacity` frames ahead of what it has heard.
//
// Everything written between two flushes is kept as one take, so that a test can compare what
// a play sent with what the disc holds.
class FakePcmOutput : public PcmOutput
{
public:
    explicit FakePcmOutput(double speed, size_t capacity = kRate / 2)
        : m_speed(speed)
        , m_capacity(capacity)
    { }

    void flush() override
    {
        std::lock_guard lock(m_mutex);
        if (!m_takes.back().empty())
            m_takes.emplace_back();
        m_written = m_heard = 0;
        m_carry = 0;
        m_last = Clock::now();
        ++m_flushes;
    }

    void rest() override
    {
        flush();
        std::lock_guard lock(m_mutex);
        ++m_rests;
    }

    size_t write(const int16_t *samples, size_t frames) override
    {
        std::lock_guard lock(m_mutex);
        advance();
        const size_t n = std::min<size_t>(frames, m_capacity - size_t(m_written - m_heard));
        m_takes.back().insert(m_takes.back().end(), samples, samples + n * kChannels);
        m_written += n;
        return n;
    }

    uint64_t framesHeard() override
    {
        std::lock_guard lock(m_mutex);
        advance();
        return m_heard;
    }

    uint64_t framesPending() override
    {
        std::lock_guard lock(m_mutex);
        advance();
        return m_written - m_heard;
    }

    // At `speed` times real time; an output that hears nothing by itself takes for ever.
    std::chrono::microseconds timeToHear(uint64_t frames) override
    {
        std::lock_guard lock(m_mutex);
        if (m_speed <= 0)
            return std::chrono::microseconds::max();
        return std::chrono::microseconds(uint64_t(double(frames) * 1e6 / kRate / m_speed));
    }

    // The test's side.
    // Hears up to `frames` more of what is queued.
    void hear(uint64_t frames)
    {
        std::lock_guard lock(m_mutex);
        m_heard = std::min(m_written, m_heard + frames);
    }
    void setSpeed(double speed)
    {
        std::lock_guard lock(m_mutex);
        advance();
        m_speed = speed;
    }
    [[nodiscard]] uint64_t framesWritten()
    {
        std::lock_guard lock(m_mutex);
        return m_written;
    }
    // The latest take that holds anything: a play's samples stay there after the flush that
    // ends it.
    [[nodiscard]] std::vector<int16_t> lastTake()
    {
        std::lock_guard lock(m_mutex);
        for (auto take = m_takes.rbegin(); take != m_takes.rend(); ++take) {
            if (!take->empty())
                return *take;
        }
        return {};
    }
    // rest() counts as a flush too.
    [[nodiscard]] int rests()
    {
        std::lock_guard lock(m_mutex);
        return m_rests;
    }
    [[nodiscard]] int flushes()
    {
        std::lock_guard lock(m_mutex);
        return m_flushes;
    }

private:
    using Clock = std::chrono::steady_clock;

    void advance()
    {
        const Clock::time_point now = Clock::now();
        const double due =
            std::chrono::duration<double>(now - m_last).count() * kRate * m_speed + m_carry;
        m_last = now;
        const auto whole = uint64_t(std::floor(due));
        m_carry = due - double(whole);
        m_heard = std::min(m_written, m_heard + whole);
        if (m_heard == m_written)
            m_carry = 0; // time with nothing queued hears nothing
    }

    std::mutex m_mutex;
    double m_speed;
    const size_t m_capacity;
    uint64_t m_written = 0;
    uint64_t m_heard = 0;
    double m_carry = 0;
    Clock::time_point m_last = Clock::now();
    std::vector<std::vector<int16_t>> m_takes {1};
    int m_flushes = 0;
    int m_rests = 0;
};

} // namespace quavelin::test
