// The diagrams of the benchmarks, by shape and size, from the benchmarks' seed: the benchmarks
// time them and the equivalence test checks both walks of the module on exactly these.
//
// - Nested: a hierarchy of states, depth 5, 8 states per state, pseudo-states inside them;
//   symbol 0 holds a tenth of the diagram at every depth, with four-point routes inside.
//   Every state is also a containee, so the docking tree nests as deep as the boxes.
// - Mixed: GenerateDiagram (depth 5, 8 containers per container) with its mix of use-case
//   systems, states and composites; a nested use-case system has no containee interface and
//   is docked directly under the view, so that docking tree is mostly flat.
// - Flat: a tenth of the symbols as sibling containers in the view.
// - HundredHeld: Nested, but symbol 0 holds exactly a hundred symbols.
#pragma once

#include "support/generator/DiagramGenerator.h"

enum class VELBenchShape { Nested, Mixed, Flat, HundredHeld };

veldock::GeneratedDiagram VELBenchGenerate(VELBenchShape shape, int symbols);
