#pragma once

namespace quavelin::cdio {

// How a play gets past sectors that will not read, in named steps:
//   Read          whole chunks, while everything reads;
//   FewerSectors  one sector at a time, from the first that failed;
//   Retry         that sector again, a few times;
//   Skip          a stretch from that sector plays as silence, and reading goes on after it;
//   GiveUp        instead of one skip too many in a row: the play ends as if it had reached
//                 its end.
// A sector that reads well ends a run of retries and skips; enough good sectors in a row bring
// back whole chunks.
class ReadBackoff
{
public:
    enum class Step { Read, FewerSectors, Retry, Skip, GiveUp };

    struct Limits
    {
        int chunkSectors = 15; // a fifth of a second
        int retries = 3; // after the first single-sector failure
        int skipSectors = 75; // a second
        int skipsInARow = 3; // at most; the failure after them gives up
        int goodSectorsToRecover = 75;
    };

    struct Request
    {
        Step step = Step::Read;
        int sectors = 0; // to read or to skip; 0 with GiveUp
    };

    ReadBackoff() = default;
    explicit ReadBackoff(Limits limits)
        : m_limits(limits)
    { }

    // What to do next, with `left` sectors (above 0) to go before the play's end or before
    // sectors that are not read at all (a data track).
    [[nodiscard]] Request next(int left) const;
    // The outcome of a read that asked for `asked` sectors: the first `good` of them read well.
    void readDone(int asked, int good);
    // A skip asked for by next() is done.
    void skipped();

    [[nodiscard]] Step step() const { return m_step; }
    [[nodiscard]] const Limits &limits() const { return m_limits; }

private:
    [[nodiscard]] Step skipOrGiveUp() const;

    Limits m_limits;
    Step m_step = Step::Read;
    int m_retriesDone = 0;
    int m_skipsInARow = 0;
    int m_goodInARow = 0; // while reading one sector at a time
};

[[nodiscard]] const char *stepName(ReadBackoff::Step step);

} // namespace quavelin::cdio
