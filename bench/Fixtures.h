// The diagrams of the benchmarks, generated once per shape and size and kept for the run,
// with their plain-struct form and reference docking for the references and the offer model.
//
// Shapes: Hierarchical (GenerateDiagram, depth 5, 8 containers per container), Flat (a tenth of
// the symbols as sibling containers in the view), Heavy (symbol 0 holds a tenth of the diagram
// at every depth, with four-point routes inside). Every shape uses the same seed.
#pragma once

#include <memory>
#include <vector>

#include "bench/support/HostDiagram.h"
#include "bench/support/PlainDiagram.h"
#include "generator/DiagramGenerator.h"

enum class VELBenchShape { Hierarchical, Flat, Heavy };

struct VELBenchFixture {
    veldock::GeneratedDiagram Generated;
    VELBenchPlainDiagram Plain;
    // The docking as the references give it (the R-tree's answer).
    std::vector<int> Fathers;
};

const VELBenchFixture& VELBenchGetFixture(VELBenchShape shape, int symbols);

// A new host diagram of that shape, docked from its view when docked is true.
std::unique_ptr<VELBenchHostDiagram> VELBenchMakeHost(VELBenchShape shape, int symbols,
                                                      bool docked);

// The symbols whose box lies strictly inside the symbol's box, and the symbol itself.
std::vector<int> VELBenchSymbolsWithin(const VELBenchPlainDiagram& plain, int symbol);
