// The options dialog's first show: from the form's Show() until the dialog's window is exposed
// and painted, on a real X server. Each iteration makes the dialog afresh, as the program does
// at start, so that every show is a first one (a new native window, the style sheets applied,
// every page laid out). Run by hand under an X server:
//   QT_QPA_PLATFORM=xcb xvfb-run -a build/release/bench/views_options_bench

#include "bench_support.h"
#include "gui_bench_main.h"
#include "views/OptionsWindow.h"

#include <QApplication>
#include <QWindow>
#include <benchmark/benchmark.h>

namespace quavelin {
namespace {

// Notes the dialog's first paint.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void BM_OptionsDialogFirstShow(benchmark::State &state)
{
    bench::SimPlayer player;
    player.createForms(bench::SimPlayer::Ticks::Muted);
    for (auto _ : state) {
        state.PauseTiming();
        player.options->Hide();
        auto window = std::make_unique<OptionsWindow>(*player.options);
        PaintWatch watch;
        window->installEventFilter(&watch);
        QApplication::processEvents();
        state.ResumeTiming();

        player.options->Show();
        while (!watch.painted || !window->windowHandle()->isExposed())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents(); // the paint's flush to the server

        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
// The process's very first, with the fonts and the style not yet loaded, then many.
BENCHMARK(BM_OptionsDialogFirstShow)
    ->Name("FirstInProcess")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_OptionsDialogFirstShow)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
} // namespace quavelin

int main(int argc, char **argv)
{
    return quavelin::bench::runGuiBenchmarks(argc, argv);
}
