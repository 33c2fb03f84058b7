#pragma once

#include "components/QvAbout.h"

#include <QRegion>
#include <QWidget>

namespace quavelin {

// The outline of a window from its batches of runs, each batch made a region at once and
// joined with what came before.
[[nodiscard]] QRegion regionOf(const RegionBatches &batches);

// The about window on screen: frameless, always on top, modal, shaped by the form's outline,
// showing the picture with the credits over it; a click on either closes it.
class AboutWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AboutWindow(TQvAboutForm &form);
    ~AboutWindow() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void runModal();

    TQvAboutForm &m_form;
};

} // namespace quavelin
