// The reference of bench/console.sh: what a console run of a generated scenario cannot do
// without, timed on its own. It generates the diagram that `veldock gen` writes for the same
// options (not timed), then builds it in the host the way the benchmarks do, docks the view
// through the loaded module, and releases the document, printing each phase's seconds and the
// process's peak resident size, the resident size before the build (the generated diagram's)
// and the growth of the resident size over the build and over the docking, as one
// tab-separated row:
//
//   vel_console_floor SYMBOLS SEED
//   build   dock    release total   peak_kib        generated_kib   built_kib       docked_kib
//   0.627   1.322   0.708   2.658   1175344 183428  ...
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "docking/SymbolDocking.h"
#include "platform/runtime/ModuleLoader.h"
#include "services/DockingServices.h"
#include "support/reference/HostDiagram.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long PeakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The resident size now, 0 when it cannot be read.
long ResidentKib() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    long pages = 0;
    long resident = 0;
    const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vel_console_floor SYMBOLS SEED\n");
        return 2;
    }
    VELLoadedModule module;
    std::string error;
    if (VEL_FAILED(VELLoadModule(VEL_DOCKING_MODULE_PATH, module, &error))) {
        std::fprintf(stderr, "cannot load the docking module: %s\n", error.c_str());
        return 2;
    }
    veldock::GeneratorOptions options;
    options.Symbols = std::atoi(argv[1]);
    options.Seed = std::strtoull(argv[2], nullptr, 10);
    auto diagram = std::make_unique<veldock::GeneratedDiagram>(veldock::GenerateDiagram(options));
    const long generatedKib = ResidentKib();
    const auto start = Clock::now();
    auto host = std::make_unique<VELBenchHostDiagram>(*diagram);
    const double build = SecondsSince(start);
    const long builtKib = ResidentKib() - generatedKib;
    if (!host->IsComplete()) {
        std::fprintf(stderr, "the host could not make the diagram\n");
        return 1;
    }
    const auto docking = Clock::now();
    VELSchDockingServices::InitializeDockingData(VELIDifView_var(host->View));
    const double dock = SecondsSince(docking);
    const long dockedKib = ResidentKib() - generatedKib - builtKib;
    const auto releasing = Clock::now();
    host.reset();
    const double release = SecondsSince(releasing);
    std::printf(
        "build\tdock\trelease\ttotal\tpeak_kib\tgenerated_kib\tbuilt_kib\tdocked_kib\n%.3f\t%."
        "3f\t%.3f\t%.3f\t%ld\t%ld\t%ld\t%ld\n",
        build, dock, release, SecondsSince(start), PeakKib(), generatedKib, builtKib, dockedKib);
    return 0;
}
