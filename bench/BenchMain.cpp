// The benchmark executable: loads the docking module the way the host does, runs the workloads
// and prints the table of figures after Google Benchmark's own report. With --tsv the table is
// printed as tab-separated values and the report goes to standard error. Colours only on a
// terminal.
#include <benchmark/benchmark.h>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

#include "bench/DeepChains.h"
#include "bench/Table.h"
#include "bench/Workloads.h"
#include "platform/host/SchComponents.h"
#include "platform/runtime/ModuleLoader.h"

int main(int argc, char** argv) {
    VELLoadedModule module;
    std::string error;
    if (VEL_FAILED(VELLoadModule(VEL_DOCKING_MODULE_PATH, module, &error))) {
        std::cerr << "cannot load the docking module: " << error << "\n";
        return 2;
    }
    bool tabSeparated = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tsv") == 0)
            tabSeparated = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // The bytes per docked symbol are the docking's and the runtime's, not the test log's.
    VELSchPLMComponent::SetLoggingCalls(false);
    VELBenchRegisterWorkloads();
    VELBenchRegisterDeepChains();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    VELBenchTableReporter reporter(!tabSeparated && isatty(STDOUT_FILENO));
    if (tabSeparated)
        reporter.SetOutputStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable(std::cout, tabSeparated);
    benchmark::Shutdown();
    return 0;
}
