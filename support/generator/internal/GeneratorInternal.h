// The generator's private pieces: a portable random source and the layout of one diagram.
#pragma once

#include <cstdint>
#include <vector>

#include "support/generator/DiagramGenerator.h"

namespace veldock::internal {

// splitmix64: the same sequence on every platform and standard library.
class GeneratorRandom {
public:
    explicit GeneratorRandom(std::uint64_t seed) : State(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // Uniform in [0, bound).
    int Below(int bound) {
        return bound <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(bound));
    }

private:
    std::uint64_t State;
};

// What goes into one container (or the view): its child containers and how many plain
// symbols, which the layout then places.
struct LayoutNode {
    int Symbol = -1;            // -1 for the view
    std::vector<int> Children;  // node indices
    std::vector<int> Plain;     // symbol indices
    double Weight = 0.0;        // set by LayOut: the share of the parent's interior
};

// Gives every symbol of the diagram its box: nodes[0] is the view, laid out in the square
// (0, side, 0, side).
void LayOut(std::vector<LayoutNode>& nodes, std::vector<GeneratedSymbol>& symbols, double side,
            GeneratorRandom& random);

double RoundCoordinate(double value);

}  // namespace veldock::internal
