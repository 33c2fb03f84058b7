// Loading the settings file at start: a file of many names (a store that others wrote into,
// or a hand-edited one) must not hold back the window. The values sit under one key, as the
// player's own settings do; the time per name should stay flat as the count grows.
//
//   cmake --build --preset release --target settings_bench
//   build/release/bench/settings_bench

#include "platform/qt/QtRegistry.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace quavelin {
namespace {

void LoadSettingsOfManyNames(benchmark::State &state)
{
    const int names = int(state.range(0));
    QJsonObject values;
    for (int i = 0; i < names; ++i)
        values.insert(QStringLiteral("Value number %1").arg(i),
                      QJsonObject {{QStringLiteral("type"), QStringLiteral("dword")},
                                   {QStringLiteral("value"), i}});
    const QJsonObject root {{QStringLiteral("SOFTWARE\\TOVEK\\Quavelin\\Settings"), values}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quavelin.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        state.SkipWithError("cannot write the settings file");
    file.write(QJsonDocument(root).toJson());
    file.close();

    for (auto _ : state) {
        QtRegistry registry(path);
        benchmark::DoNotOptimize(registry.keyExists(QStringLiteral("SOFTWARE")));
    }
    state.SetItemsProcessed(state.iterations() * names);
}
BENCHMARK(LoadSettingsOfManyNames)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quavelin

BENCHMARK_MAIN();
