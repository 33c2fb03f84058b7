#include "platform/cdio/ReadBackoff.h"

#include <algorithm>

namespace quavelin::cdio {

ReadBackoff::Request ReadBackoff::next(int left) const
{
    switch (m_step) {
    case Step::Read:
        return {m_step, std::min(m_limits.chunkSectors, left)};
    case Step::FewerSectors:
    case Step::Retry:
        return {m_step, 1};
    case Step::Skip:
        return {m_step, std::min(m_limits.skipSectors, left)};
    case Step::GiveUp:
        break;
    }
    return {Step::GiveUp, 0};
}

void ReadBackoff::readDone(int asked, int good)
{
    if (good > 0) {
        m_skipsInARow = 0;
        m_retriesDone = 0;
        if (m_step != Step::Read) {
            m_goodInARow += good;
            m_step =
                m_goodInARow >= m_limits.goodSectorsToRecover ? Step::Read : Step::FewerSectors;
        }
    }
    if (good >= asked)
        return;
    // The sector after the good ones failed.
    m_goodInARow = 0;
    switch (m_step) {
    case Step::Read:
        m_step = Step::FewerSectors;
        break;
    case Step::FewerSectors:
        m_retriesDone = 0;
        m_step = m_limits.retries > 0 ? Step::Retry : skipOrGiveUp();
        break;
    case Step::Retry:
        if (++m_retriesDone >= m_limits.retries)
            m_step = skipOrGiveUp();
        break;
    case Step::Skip:
    case Step::GiveUp:
        break;
    }
}

void ReadBackoff::skipped()
{
    m_retriesDone = 0;
    m_goodInARow = 0;
    ++m_skipsInARow;
    m_step = Step::FewerSectors;
}

ReadBackoff::Step ReadBackoff::skipOrGiveUp() const
{
    return m_skipsInARow >= m_limits.skipsInARow ? Step::GiveUp : Step::Skip;
}

const char *stepName(ReadBackoff::Step step)
{
    switch (step) {
    case ReadBackoff::Step::Read:
        return "read";
    case ReadBackoff::Step::FewerSectors:
        return "fewer sectors";
    case ReadBackoff::Step::Retry:
        return "retry";
    case ReadBackoff::Step::Skip:
        return "skip";
    case ReadBackoff::Step::GiveUp:
        return "give up";
    }
    return "?";
}

} // namespace quavelin::cdio
