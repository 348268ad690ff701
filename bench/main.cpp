// Benchmark entry point: the application object exists for the whole run (the views draw into real
// windows), under Qt's offscreen platform unless a display is chosen.
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "platform/app.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    plat::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
