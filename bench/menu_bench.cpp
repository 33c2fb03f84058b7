// The main menu measured and painted by its own rules, and the about window's outline.
// cmake --preset release && cmake --build --preset release --target menu_bench -j4
// Targets: the whole main menu laid out and painted under 200 us; the about window's region
// from its 237 x 249 picture under 2 ms.

#include "bench_support.h"
#include "gui_bench_main.h"
#include "platform/qt/QtFonts.h"
#include "views/AboutWindow.h"
#include "views/PopupMenuView.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace quavelin {
namespace {

// The player's main menu with the desktop's metrics and real text.
class MainMenu : public bench::SimPlayer
{
public:
    MainMenu()
    {
        createForms(Ticks::Muted);
        form->QvMainMenu.SetMetrics(desktopMenuMetrics(&fonts));
        form->QvMainMenuPopup();
    }
    QtFonts fonts;
};

void BM_LayoutMainMenu(benchmark::State &state)
{
    MainMenu menu;
    for (auto _ : state)
        benchmark::DoNotOptimize(menu.form->QvMainMenu.Layout(menu.form->QvMainMenu));
}
BENCHMARK(BM_LayoutMainMenu);

// The first opening: no width is known yet.
void BM_LayoutMainMenuFirstTime(benchmark::State &state)
{
    MainMenu menu;
    const MenuMetrics metrics = menu.form->QvMainMenu.Metrics();
    for (auto _ : state) {
        menu.form->QvMainMenu.SetMetrics(metrics);
        benchmark::DoNotOptimize(menu.form->QvMainMenu.Layout(menu.form->QvMainMenu));
    }
}
BENCHMARK(BM_LayoutMainMenuFirstTime);

void BM_PaintMainMenu(benchmark::State &state)
{
    MainMenu menu;
    const int selected = int(state.range(0));
    for (auto _ : state) {
        const Bitmap picture = menu.form->QvMainMenu.PaintMenu(menu.form->QvMainMenu, selected);
        benchmark::DoNotOptimize(picture.bits());
    }
}
BENCHMARK(BM_PaintMainMenu)->Arg(-1)->Arg(13);

void BM_AboutRegionRuns(benchmark::State &state)
{
    const Bitmap picture = AboutPicture();
    for (auto _ : state)
        benchmark::DoNotOptimize(RegionFromPicture(picture));
}
BENCHMARK(BM_AboutRegionRuns);

// The runs made a region as the window takes it.
void BM_AboutRegion(benchmark::State &state)
{
    const Bitmap picture = AboutPicture();
    for (auto _ : state) {
        const QRegion region = regionOf(RegionFromPicture(picture));
        benchmark::DoNotOptimize(region.rectCount());
    }
}
BENCHMARK(BM_AboutRegion);

} // namespace
} // namespace quavelin

int main(int argc, char **argv)
{
    return quavelin::bench::runGuiBenchmarks(argc, argv);
}
