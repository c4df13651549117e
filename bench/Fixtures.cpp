/*
 * Builds each benchmark diagram on its first request and keeps it for the rest of the process, so
 * that the module, its references and the offer model measure the same symbols. A fixture is
 * generated, read back through a short-lived host into plain structs, and docked once by the
 * R-tree for its fathers. Floor plans and new hosts start from that fixture. The caches hold
 * pointers, so a reference handed out stays valid while other sizes are added.
 */
#include "bench/Fixtures.h"

#include <map>
#include <utility>

#include "services/DockingServices.h"
#include "support/reference/RTreeDocking.h"

const VELBenchFixture& VELBenchGetFixture(VELBenchShape shape, int symbols) {
    static std::map<std::pair<VELBenchShape, int>, std::unique_ptr<VELBenchFixture>> cache;
    auto& slot = cache[{shape, symbols}];
    if (slot)
        return *slot;
    slot = std::make_unique<VELBenchFixture>();
    slot->Generated = VELBenchGenerate(shape, symbols);
    {
        // The block ends the host's life before the R-tree docking runs.
        VELBenchHostDiagram host(slot->Generated);
        slot->Plain = VELBenchExtract(*host.View);
    }
    slot->Fathers = VELBenchRTreeDocking(slot->Plain).Fathers();
    return *slot;
}

const VELBenchFloorPlan& VELBenchGetFloorPlan(VELBenchShape shape, int symbols) {
    static std::map<std::pair<VELBenchShape, int>, std::unique_ptr<VELBenchFloorPlan>> cache;
    auto& slot = cache[{shape, symbols}];
    if (!slot) {
        const VELBenchFixture& fixture = VELBenchGetFixture(shape, symbols);
        slot = std::make_unique<VELBenchFloorPlan>(fixture.Generated, fixture.Fathers);
    }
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
    // The symbol itself is counted in, so UndoRedoDeletion subtracts one.
    std::vector<int> within{symbol};
    for (std::size_t i = 0; i < plain.Symbols.size(); ++i)
        if (VELBenchStrictlyInside(plain.Symbols[i].Box, box))
            within.push_back(static_cast<int>(i));
    return within;
}
