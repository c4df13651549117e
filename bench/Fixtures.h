// The diagrams of the benchmarks, generated once per shape and size and kept for the run,
// with their plain-struct form and reference docking for the references and the offer model.
//
// Shapes, every one from the same seed:
// - Nested: a hierarchy of states, depth 5, 8 states per state, pseudo-states inside them;
//   symbol 0 holds a tenth of the diagram at every depth, with four-point routes inside.
//   Every state is also a containee, so the docking tree nests as deep as the boxes.
// - Mixed: GenerateDiagram (depth 5, 8 containers per container) with its mix of use-case
//   systems, states and composites; a nested use-case system has no containee interface and
//   is docked directly under the view, so that docking tree is mostly flat.
// - Flat: a tenth of the symbols as sibling containers in the view.
// - HundredHeld: Nested, but symbol 0 holds exactly a hundred symbols.
#pragma once

#include <memory>
#include <vector>

#include "support/reference/HostDiagram.h"
#include "support/reference/PlainDiagram.h"
#include "support/generator/DiagramGenerator.h"

enum class VELBenchShape { Nested, Mixed, Flat, HundredHeld };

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
