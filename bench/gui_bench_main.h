#pragma once

// The main of a benchmark that needs a QApplication (text, widgets): offscreen unless the
// environment asks for another platform.

#include <QApplication>
#include <benchmark/benchmark.h>

namespace quavelin::bench {

inline int runGuiBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace quavelin::bench
