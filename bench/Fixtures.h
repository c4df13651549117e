// The diagrams of the benchmarks, generated once per shape and size and kept for the run,
// with their plain-struct form and reference docking for the references and the offer model
// (support/reference/BenchDiagrams.h describes the shapes).
#pragma once

#include <memory>
#include <vector>

#include "support/generator/DiagramGenerator.h"
#include "support/reference/BenchDiagrams.h"
#include "support/reference/FloorDocking.h"
#include "support/reference/HostDiagram.h"
#include "support/reference/PlainDiagram.h"

struct VELBenchFixture {
    veldock::GeneratedDiagram Generated;
    VELBenchPlainDiagram Plain;
    // The docking as the references give it (the R-tree's answer).
    std::vector<int> Fathers;
};

const VELBenchFixture& VELBenchGetFixture(VELBenchShape shape, int symbols);
// The floor's plan of docking that diagram's view, made once per shape and size.
const VELBenchFloorPlan& VELBenchGetFloorPlan(VELBenchShape shape, int symbols);

// A new host diagram of that shape, docked from its view when docked is true.
std::unique_ptr<VELBenchHostDiagram> VELBenchMakeHost(VELBenchShape shape, int symbols,
                                                      bool docked);

// The symbols whose box lies strictly inside the symbol's box, and the symbol itself.
std::vector<int> VELBenchSymbolsWithin(const VELBenchPlainDiagram& plain, int symbol);
