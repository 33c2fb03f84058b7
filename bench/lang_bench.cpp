// A language file applied in full (every key of the German or Czech file), and the "&Language"
// submenu made afresh from a Lng folder of 50 files, as each opening of the main menu makes it.

#include "bench_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace quavelin {
namespace {

const QString kShipped = QStringLiteral(QUAVELIN_SOURCE_DIR "/data/Lng");

class Player : public bench::SimPlayer
{
public:
    Player()
    {
        createForms(Ticks::Muted);
        activate();
    }
};

void BM_LoadLanguageFullFile(benchmark::State &state)
{
    Player player;
    // Two files in turn, so that every load changes every text it names.
    const QString files[] = {kShipped + QStringLiteral("/Deutsch.lng"),
                             kShipped + QStringLiteral("/Čeština.lng")};
    size_t i = 0;
    for (auto _ : state)
        player.form->LoadLanguage(files[i++ % 2]);
}
BENCHMARK(BM_LoadLanguageFullFile)->Unit(benchmark::kMicrosecond);

void BM_LanguageSubmenuOf50Files(benchmark::State &state)
{
    QTemporaryDir root;
    QDir().mkpath(root.path() + QStringLiteral("/Lng"));
    for (int n = 0; n < 50; ++n) {
        QFile file(root.path() + QStringLiteral("/Lng/Language %1.lng").arg(n));
        (void)file.open(QIODevice::WriteOnly);
    }
    Player player;
    player.machine.desktop.folders = {root.path()};
    for (auto _ : state)
        player.form->RebuildLanguageMenu();
    if (player.form->LanguageMenuItems.size() != 50)
        state.SkipWithError("the submenu does not list the 50 files");
}
BENCHMARK(BM_LanguageSubmenuOf50Files)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quavelin

BENCHMARK_MAIN();
