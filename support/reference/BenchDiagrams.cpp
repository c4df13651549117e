/*
 * Maps a benchmark shape and a symbol count to one call of a diagram generator, each with the same
 * fixed seed, so that equal arguments ask for equal diagrams.
 */
#include "support/reference/BenchDiagrams.h"

#include <cstdint>

#include "support/generator/ShapedDiagrams.h"

namespace {

constexpr std::uint64_t Seed = 20240607;

}  // namespace

veldock::GeneratedDiagram VELBenchGenerate(VELBenchShape shape, int symbols) {
    switch (shape) {
    case VELBenchShape::Flat:
        // Integer division sets the container count: 25 symbols ask for 2 containers, fewer than
        // 10 for none.
        return veldock::GenerateFlatDiagram(
            {.Symbols = symbols, .Containers = symbols / 10, .Seed = Seed});
    case VELBenchShape::Nested:
        return veldock::GenerateHeavyContainerDiagram(
            {.Symbols = symbols, .Depth = 5, .Branching = 8, .Share = 0.1, .Seed = Seed});
    case VELBenchShape::HundredHeld:
        return veldock::GenerateHeavyContainerDiagram(
            {.Symbols = symbols, .Depth = 5, .Branching = 8, .Held = 100, .Seed = Seed});
    // Leaves the switch for the mixed diagram below.
    case VELBenchShape::Mixed:
        break;
    }
    return veldock::GenerateDiagram(
        {.Symbols = symbols, .Depth = 5, .Branching = 8, .Routes = -1, .Seed = Seed});
}
