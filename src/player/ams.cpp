// AMS: a silent gap of AmsResolution seconds between the entries of a running program.

#include "components/QvThdtimer.h"
#include "player/QvMain.h"

namespace quavelin {

void TQvMainForm::AMS2Click()
{
    AMS2->SetChecked(!AMS2->Checked);
    // A running program starts over at its first entry, at once when playing.
    if (AMS2->Checked && ProgramActive)
        StartProgram();
}

void TQvMainForm::AMStimerTimer()
{
    // The entry that the end of the last one prepared; a gap is a one-shot. Switching AMS off
    // meanwhile does not cancel it.
    PlayRange();
    AMSTimer->SetEnabled(false);
}

void TQvMainForm::ArmGap()
{
    GapSupersededPlay = true;
    // A gap armed again (after an entry that was played inside the last one) starts afresh.
    AMSTimer->SetEnabled(false);
    AMSTimer->SetInterval(AmsResolution * 1000);
    AMSTimer->SetEnabled(true);
}

void TQvMainForm::DisarmGap()
{
    GapSupersededPlay = false;
    AMSTimer->SetEnabled(false);
}

} // namespace quavelin
