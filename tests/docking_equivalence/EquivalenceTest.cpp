// Whole-view docking of generated diagrams: the module's docking tree, the naive scan and the
// R-tree give every symbol the same father, so that the benchmarks compare the same work.
// The 100,000-symbol cases run in optimised builds only (the naive scan is quadratic).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/reference/HostDiagram.h"
#include "support/reference/NaiveDocking.h"
#include "support/reference/RTreeDocking.h"
#include "docking/SymbolDocking.h"
#include "support/generator/ShapedDiagrams.h"
#include "platform/runtime/ModuleLoader.h"
#include "services/DockingServices.h"

namespace {

struct EquivalenceCase {
    const char* Name;
    veldock::GeneratedDiagram (*Generate)(int symbols);
    int Symbols;
    friend void PrintTo(const EquivalenceCase& c, std::ostream* out) { *out << c.Name; }
};

// Nested use-case systems there have no containee interface and dock directly under the view.
veldock::GeneratedDiagram Mixed(int symbols) {
    return veldock::GenerateDiagram({.Symbols = symbols, .Depth = 5, .Branching = 8, .Seed = 11});
}
veldock::GeneratedDiagram Flat(int symbols) {
    return veldock::GenerateFlatDiagram(
        {.Symbols = symbols, .Containers = symbols / 10, .Seed = 11});
}
// The benchmarks' workload 1: states nested five deep, eight per state.
veldock::GeneratedDiagram Nested(int symbols) {
    return veldock::GenerateHeavyContainerDiagram(
        {.Symbols = symbols, .Depth = 5, .Branching = 8, .Share = 0.1, .Seed = 11});
}
veldock::GeneratedDiagram HundredHeld(int symbols) {
    return veldock::GenerateHeavyContainerDiagram(
        {.Symbols = symbols, .Depth = 5, .Branching = 8, .Held = 100, .Seed = 11});
}

const EquivalenceCase Cases[] = {
    {"Nested1000", Nested, 1000},     {"Nested10000", Nested, 10000},
#ifdef NDEBUG
    {"Nested100000", Nested, 100000},
#endif
    {"Mixed1000", Mixed, 1000},       {"Mixed10000", Mixed, 10000},
#ifdef NDEBUG
    {"Mixed100000", Mixed, 100000},
#endif
    {"Flat1000", Flat, 1000},         {"HundredHeld1000", HundredHeld, 1000},
};

class DockingEquivalence : public testing::TestWithParam<EquivalenceCase> {
protected:
    static void SetUpTestSuite() {
        VELLoadedModule module;
        std::string error;
        ASSERT_GE(VELLoadModule(VEL_DOCKING_MODULE_PATH, module, &error), 0) << error;
    }
};

std::string Describe(int father) {
    if (father == VELBenchViewFather)
        return "the view";
    if (father == VELBenchNoFather)
        return "none";
    return "symbol " + std::to_string(father);
}

// Reports the first few differences only, so that one systematic fault stays readable.
void ExpectSameFathers(const std::vector<int>& expected, const std::vector<int>& actual,
                       const char* what) {
    ASSERT_EQ(expected.size(), actual.size());
    int reported = 0;
    for (std::size_t i = 0; i < expected.size() && reported < 5; ++i)
        if (expected[i] != actual[i]) {
            ADD_FAILURE() << what << ": symbol " << i << " docked in " << Describe(actual[i])
                          << ", the R-tree says " << Describe(expected[i]);
            ++reported;
        }
}

TEST_P(DockingEquivalence, EverySymbolGetsTheSameFather) {
    VELBenchHostDiagram host(GetParam().Generate(GetParam().Symbols));
    ASSERT_TRUE(host.IsComplete());
    const VELBenchPlainDiagram plain = VELBenchExtract(*host.View);
    VELSchDockingServices::InitializeDockingData(VELIDifView_var(host.View));

    const std::vector<int> indexed = VELBenchRTreeDocking(plain).Fathers();
    ExpectSameFathers(indexed, VELBenchNaiveFathers(plain), "naive reference");
    const std::vector<int> docked = host.ModuleFathers();
    ExpectSameFathers(indexed, docked, "module's tree");

    // Each containee's own link agrees with the container that lists it.
    int reported = 0;
    for (std::size_t i = 0; i < host.Symbols.size() && reported < 5; ++i) {
        VELISchSymbolDockingContainee_var containee(host.Symbols[i]);
        if (!containee)
            continue;
        const VELISchSymbolDockingContainer_var father = containee->GetFather();
        const int linked = father ? host.IndexOf(father.GetPointer()) : VELBenchNoFather;
        const int expected = father && father->IsSuperContainer() ? VELBenchViewFather : linked;
        if (expected != docked[i]) {
            ADD_FAILURE() << "symbol " << i << " links to " << Describe(expected)
                          << " but is listed by " << Describe(docked[i]);
            ++reported;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(GeneratedDiagrams, DockingEquivalence, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<EquivalenceCase>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
