// Diagrams of a fixed shape, for the benchmarks, from the same layout and random source as
// GenerateDiagram: the same guarantees hold (containers properly nested or disjoint, no two
// of the same area, plain symbols strictly inside their container and clear of its child
// containers), and the same options give the same diagram.
//
// Flat: Containers use-case systems side by side in the view, the other symbols use cases
// spread evenly among them. Heavy: a hierarchy of states (Depth levels, Branching per state,
// pseudo-states inside) in which the first container, symbol 0, holds a share of all symbols
// (or a given number of them) at every depth, with four-point routes between plain symbols
// inside it.
//
//   GeneratedDiagram flat = GenerateFlatDiagram({.Symbols = 10000, .Containers = 1000});
#pragma once

#include <cstdint>

#include "support/generator/DiagramGenerator.h"

namespace veldock {

struct FlatDiagramOptions {
    int Symbols = 1000;
    int Containers = 100;
    std::uint64_t Seed = 1;
};

struct HeavyContainerOptions {
    int Symbols = 1000;
    int Depth = 5;
    int Branching = 8;
    double Share = 0.1;  // of all symbols, in symbol 0 and below it
    int Held = 0;        // when positive, the symbols below symbol 0, instead of Share
    int Routes = -1;     // -1: one route per ten symbols of symbol 0
    std::uint64_t Seed = 1;
};

GeneratedDiagram GenerateFlatDiagram(const FlatDiagramOptions& options);
GeneratedDiagram GenerateHeavyContainerDiagram(const HeavyContainerOptions& options);

}  // namespace veldock
