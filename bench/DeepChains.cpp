/*
 * Measures how docking cost grows when each symbol lies inside the one before. LevelBox gives both
 * variants the same boxes, so DockChain on a host document and DockChainNaive on plain structs
 * solve the same problem. Registration at the end pairs the two for each entry of Levels, and both
 * report the level count as a counter.
 */
#include "bench/DeepChains.h"

#include <benchmark/benchmark.h>
#include <string>

#include "platform/host/DifDocument.h"
#include "services/DockingServices.h"
#include "support/reference/NaiveDocking.h"

namespace {

constexpr int Levels[] = {100, 500, 1000, 1100};

// Level i of the chain: one unit inside level i - 1 on every side.
VELDifBox LevelBox(int level, int levels) {
    // The innermost box stays open: with 100 levels, level 0 spans 0 to 400 and level 99 spans 99
    // to 301.
    const double low = level;
    const double high = 4.0 * levels - level;
    return {low, high, low, high};
}

void DockChain(benchmark::State& state, int levels) {
    for (auto _ : state) {
        state.PauseTiming();
        VELDifDocument* doc = VELDifDocument::Create();
        VELDifView* view = doc ? doc->CreateView() : nullptr;
        if (!view) {
            state.SkipWithError("the host could not make its document");
            break;
        }
        // Creating the symbols, like releasing the document below, happens while the clock is
        // paused, so the docking call is what gets timed.
        for (int level = 0; level < levels; ++level)
            doc->CreateSymbol(view, "VELSMState", LevelBox(level, levels));
        state.ResumeTiming();
        VELSchDockingServices::InitializeDockingData(VELIDifView_var(view));
        state.PauseTiming();
        doc->Release();
        state.ResumeTiming();
    }
    state.counters["levels"] = levels;
}

void DockChainNaive(benchmark::State& state, int levels) {
    VELBenchPlainDiagram plain;
    for (int level = 0; level < levels; ++level)
        plain.Symbols.push_back({LevelBox(level, levels), true, true, true});
    for (auto _ : state)
        benchmark::DoNotOptimize(VELBenchNaiveFathers(plain));
    state.counters["levels"] = levels;
}

}  // namespace

void VELBenchRegisterDeepChains() {
    for (const int levels : Levels) {
        const std::string suffix = "/" + std::to_string(levels);
        // The count is fixed here, 3 above 500 levels and 10 otherwise; the naive variant sets
        // none and leaves the choice to the library.
        benchmark::RegisterBenchmark(("Deep/module" + suffix).c_str(),
                                     [=](benchmark::State& s) { DockChain(s, levels); })
            ->Iterations(levels > 500 ? 3 : 10)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Deep/naive" + suffix).c_str(),
                                     [=](benchmark::State& s) { DockChainNaive(s, levels); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}
