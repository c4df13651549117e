// The benchmark executable: loads the docking module the way the host does, runs the workloads
// and prints the table of figures after Google Benchmark's own report.
#include <benchmark/benchmark.h>
#include <iostream>
#include <string>

#include "bench/DeepChains.h"
#include "bench/Table.h"
#include "bench/Workloads.h"
#include "platform/runtime/ModuleLoader.h"

int main(int argc, char** argv) {
    VELLoadedModule module;
    std::string error;
    if (VEL_FAILED(VELLoadModule(VEL_DOCKING_MODULE_PATH, module, &error))) {
        std::cerr << "cannot load the docking module: " << error << "\n";
        return 2;
    }
    VELBenchRegisterWorkloads();
    VELBenchRegisterDeepChains();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    VELBenchTableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable(std::cout);
    benchmark::Shutdown();
    return 0;
}
