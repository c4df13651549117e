#include "bench/Fixtures.h"

#include <map>
#include <utility>

#include "support/reference/RTreeDocking.h"
#include "support/generator/ShapedDiagrams.h"
#include "services/DockingServices.h"

namespace {

constexpr std::uint64_t Seed = 20240607;

veldock::GeneratedDiagram Generate(VELBenchShape shape, int symbols) {
    switch (shape) {
    case VELBenchShape::Flat:
        return veldock::GenerateFlatDiagram(
            {.Symbols = symbols, .Containers = symbols / 10, .Seed = Seed});
    case VELBenchShape::Nested:
        return veldock::GenerateHeavyContainerDiagram(
            {.Symbols = symbols, .Depth = 5, .Branching = 8, .Share = 0.1, .Seed = Seed});
    case VELBenchShape::HundredHeld:
        return veldock::GenerateHeavyContainerDiagram(
            {.Symbols = symbols, .Depth = 5, .Branching = 8, .Held = 100, .Seed = Seed});
    case VELBenchShape::Mixed:
        break;
    }
    return veldock::GenerateDiagram(
        {.Symbols = symbols, .Depth = 5, .Branching = 8, .Routes = -1, .Seed = Seed});
}

}  // namespace

const VELBenchFixture& VELBenchGetFixture(VELBenchShape shape, int symbols) {
    static std::map<std::pair<VELBenchShape, int>, std::unique_ptr<VELBenchFixture>> cache;
    auto& slot = cache[{shape, symbols}];
    if (slot)
        return *slot;
    slot = std::make_unique<VELBenchFixture>();
    slot->Generated = Generate(shape, symbols);
    {
        VELBenchHostDiagram host(slot->Generated);
        slot->Plain = VELBenchExtract(*host.View);
    }
    slot->Fathers = VELBenchRTreeDocking(slot->Plain).Fathers();
    return *slot;
}

std::unique_ptr<VELBenchHostDiagram> VELBenchMakeHost(VELBenchShape shape, int symbols,
                                                      bool docked) {
    auto host = std::make_unique<VELBenchHostDiagram>(VELBenchGetFixture(shape, symbols).Generated);
    if (docked)
        VELSchDockingServices::InitializeDockingData(VELIDifView_var(host->View));
    return host;
}

std::vector<int> VELBenchSymbolsWithin(const VELBenchPlainDiagram& plain, int symbol) {
    const VELDifBox& box = plain.Symbols[static_cast<std::size_t>(symbol)].Box;
    std::vector<int> within{symbol};
    for (std::size_t i = 0; i < plain.Symbols.size(); ++i)
        if (VELBenchStrictlyInside(plain.Symbols[i].Box, box))
            within.push_back(static_cast<int>(i));
    return within;
}
