// VELBenchHostDiagram: a generated diagram made real in the in-memory host, for the benchmarks
// and the equivalence test: one document with one view, the symbols in generated order (with
// their schematic traits), a port per generated port and a route per generated route.
//
// The document owns everything; the destructor releases it. Symbols[i] is generated symbol i;
// a symbol the host could not make is null, and IsComplete() tells whether all were made.
//
//   VELBenchHostDiagram host(veldock::GenerateDiagram(options));
//   VELSchDockingServices::InitializeDockingData(VELIDifView_var(host.View));
//   std::vector<int> fathers = host.ModuleFathers();
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/host/DifDocument.h"
#include "support/generator/DiagramGenerator.h"

class VELBenchHostDiagram {
public:
    explicit VELBenchHostDiagram(const veldock::GeneratedDiagram& diagram);
    VELBenchHostDiagram(const VELBenchHostDiagram&) = delete;
    VELBenchHostDiagram& operator=(const VELBenchHostDiagram&) = delete;
    ~VELBenchHostDiagram();

    bool IsComplete() const noexcept { return Complete; }

    // The docking tree as the module holds it, walked from the view's container with
    // RetrieveAllChildren: for each symbol the index of the container that lists it,
    // VELBenchViewFather for the view's, VELBenchNoFather when no container lists it.
    std::vector<int> ModuleFathers() const;
    // The index of the symbol behind any interface of it; -1 when it is none of ours.
    int IndexOf(const VELBaseUnknown* object) const;

    VELDifDocument* Document = nullptr;
    VELDifView* View = nullptr;
    std::vector<VELDifSymbol*> Symbols;
    std::vector<VELDifRoute*> Routes;

private:
    bool Complete = false;
    // Made at the first IndexOf, so that a build timed as the host's is the host's alone.
    mutable std::unordered_map<const VELBaseUnknown*, int> Index;
};
