#pragma once

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace quavelin::bench {

// The benchmarks' main for those whose code wants an application object (Qt's image readers,
// local sockets, the message bus).
inline int runWithApplication(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace quavelin::bench
