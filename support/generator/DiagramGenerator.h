// A random but realistic hierarchical diagram, as data and as a veldock scenario.
//
// The diagram has one view holding use-case systems, states and composite schematic symbols,
// nested to a given depth, with plain symbols (use cases, pseudo-states, component symbols)
// inside them and loose in the view, ports on some plain symbols and routes between them.
// Containers are properly nested or disjoint (no partial overlap, no shared border) and no
// two containers have the same area, so the smallest enclosing container of every symbol is
// unique. Plain symbols lie strictly inside their container and clear of its child
// containers. The same options give the same diagram on every machine.
//
//   GeneratorOptions options;
//   options.Symbols = 100000;
//   WriteScenario(GenerateDiagram(options), std::cout);
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace veldock {

struct GeneratorOptions {
    int Symbols = 1000;  // containers and plain symbols together
    int Depth = 3;       // levels of containers below the view
    int Branching = 4;   // child containers per container
    int Routes = -1;     // -1: one route per ten symbols
    std::uint64_t Seed = 1;
};

struct GeneratedBox {
    double Min1 = 0.0;
    double Max1 = 0.0;
    double Min2 = 0.0;
    double Max2 = 0.0;
};

struct GeneratedSymbol {
    std::string Name;
    std::string LateType;
    GeneratedBox Box;
    int Parent = -1;  // index of the enclosing container, -1 for the view
    bool Container = false;
    // Schematic traits of a "VELSchSymbolInstance".
    bool Candidate = false;
    bool KindA = false;
    bool KindB = false;
    bool PLM = false;
};

struct GeneratedPort {
    std::string Name;
    int Symbol = 0;
};

struct GeneratedRoute {
    std::string Name;
    int StartPort = 0;
    int EndPort = 0;
    std::vector<std::pair<double, double>> Points;
};

struct GeneratedDiagram {
    std::string ViewName = "main";
    std::string ViewType = "ZULMemDIFView";
    GeneratorOptions Options;
    // Containers come before their contents, larger before smaller.
    std::vector<GeneratedSymbol> Symbols;
    std::vector<GeneratedPort> Ports;
    std::vector<GeneratedRoute> Routes;
};

// Options out of range are clamped: at least one symbol, depth 0 to 12, branching 1 to 64.
GeneratedDiagram GenerateDiagram(const GeneratorOptions& options);

// The scenario: the declarations, `dock` of the view, then `expect father` for a sample of
// plain symbols (their innermost enclosing container).
void WriteScenario(const GeneratedDiagram& diagram, std::ostream& out);

}  // namespace veldock
