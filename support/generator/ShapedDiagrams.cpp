/*
 * Builds benchmark diagrams in stages: containers as a tree of layout nodes, then plain symbols,
 * then boxes, then routes. The two generators at the end clamp their options and drive one
 * ShapeBuilder, which fills the diagram's symbols and a node tree for the layout side by side.
 * Adding a hierarchy only queues its plain symbols; Finish creates them and lays everything out,
 * so it must follow every hierarchy and precede AddRoutes. One random source serves all stages, so
 * reordering its draws changes the diagram for a given seed.
 */
#include "support/generator/ShapedDiagrams.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "support/generator/internal/GeneratorInternal.h"

namespace veldock {
namespace {

using internal::GeneratorRandom;
using internal::LayoutNode;

// AddPlain draws its index with Below(6), so that bound must change with the number of entries
// here.
const char* const PseudoStates[] = {"VELSMInitialState",     "VELSMFinalState",
                                    "VELSMHistoryState",     "VELSMJunctionState",
                                    "VELSMDeepHistoryState", "VELSMTerminateState"};

struct Kinds {
    const char* Container;
    const char* ContainerName;
    bool PseudoStatePlain;  // else use cases
};

constexpr Kinds SystemKinds{"VELUseCaseSystem", "system", false};
constexpr Kinds StateKinds{"VELSMState", "state", true};

class ShapeBuilder {
public:
    ShapeBuilder(GeneratedDiagram& diagram, std::uint64_t seed) : Diagram(diagram), Random(seed) {
        // Node 0 is the view; its Symbol of -1 becomes the Parent of top-level symbols.
        Nodes.push_back(LayoutNode{});
    }

    // Containers breadth first below parent (at most `containers`), then `plain` plain symbols
    // spread evenly over those containers. Gives the node of the first container made.
    int AddHierarchy(int parentNode, int containers, int plain, int depth, int branching,
                     const Kinds& kinds) {
        std::vector<int> made;
        std::vector<int> frontier{parentNode};
        // Depth and branching can end this before the count is reached: 2 and 2 give at most 2 + 4
        // = 6. With 10 containers, branching 8 and depth 2, the first level takes 8 and the first
        // of those gets the other 2.
        for (int level = 0; level < depth && static_cast<int>(made.size()) < containers; ++level) {
            std::vector<int> next;
            for (const int parent : frontier)
                for (int b = 0; b < branching && static_cast<int>(made.size()) < containers; ++b) {
                    next.push_back(AddContainer(parent, kinds));
                    made.push_back(next.back());
                }
            frontier = std::move(next);
        }
        // With no container made, the parent itself takes the plain symbols, so the queued node
        // list is never empty and Finish can divide by its size.
        PendingPlain.push_back({made.empty() ? std::vector<int>{parentNode} : made, plain, kinds});
        return made.empty() ? parentNode : made.front();
    }

    // One container below parent, with a hierarchy inside it.
    int AddSubtree(int parentNode, int containers, int plain, int depth, int branching,
                   const Kinds& kinds) {
        const int root = AddContainer(parentNode, kinds);
        // The root uses up one container and one level. No plain symbols are queued here, because
        // they must be spread over the root as well as the containers below it.
        AddHierarchy(root, containers - 1, 0, depth - 1, branching, kinds);
        std::vector<int> inside;
        Collect(root, inside);
        PendingPlain.push_back({inside, plain, kinds});
        return root;
    }

    // Plain symbols go after every container, so that containers come first in the diagram.
    void Finish(double side) {
        // The symbols go round the nodes in turn: 10 over 4 nodes give 3, 3, 2 and 2.
        for (const auto& pending : PendingPlain)
            for (int i = 0; i < pending.Count; ++i)
                AddPlain(pending.Nodes[static_cast<std::size_t>(i) % pending.Nodes.size()],
                         pending.Family);
        internal::LayOut(Nodes, Diagram.Symbols, side, Random);
    }

    // Four-point routes between random plain symbols placed in `node` or below it.
    void AddRoutes(int node, int count) {
        std::vector<int> inside;
        Collect(node, inside);
        std::vector<int> plain;
        for (const int n : inside)
            plain.insert(plain.end(), Nodes[n].Plain.begin(), Nodes[n].Plain.end());
        if (plain.size() < 2)
            return;
        for (int r = 0; r < count; ++r) {
            const int a = plain[Random.Below(static_cast<int>(plain.size()))];
            // Drawn from all but the last entry, with a clash replaced by that last entry, so the
            // ends differ without a second draw. In {7, 8, 9} with a = 7, b comes out as 7 or 8,
            // and the 7 turns into 9.
            int b = plain[Random.Below(static_cast<int>(plain.size()) - 1)];
            if (b == a)
                b = plain.back();
            const auto from = Center(Diagram.Symbols[a].Box);
            const auto to = Center(Diagram.Symbols[b].Box);
            const double middle = internal::RoundCoordinate((from.first + to.first) / 2);
            GeneratedRoute route;
            route.Name = "route" + std::to_string(Diagram.Routes.size() + 1);
            route.StartPort = AddPort(a);
            route.EndPort = AddPort(b);
            // The bends lie halfway along the first axis: from (10, 20) to (30, 50) they are (20,
            // 20) and (20, 50).
            route.Points = {from, {middle, from.second}, {middle, to.second}, to};
            Diagram.Routes.push_back(std::move(route));
        }
    }

    int SymbolOf(int node) const { return Nodes[node].Symbol; }

private:
    // Plain symbols still to be made; Nodes holds layout node indices, not symbol indices, and
    // Count is the total over them.
    struct Pending {
        std::vector<int> Nodes;
        int Count = 0;
        Kinds Family;
    };

    int AddContainer(int parentNode, const Kinds& kinds) {
        GeneratedSymbol symbol;
        symbol.Container = true;
        symbol.Parent = Nodes[parentNode].Symbol;
        symbol.LateType = kinds.Container;
        symbol.Name = kinds.ContainerName + std::to_string(++Containers);
        Diagram.Symbols.push_back(symbol);
        LayoutNode node;
        node.Symbol = static_cast<int>(Diagram.Symbols.size()) - 1;
        // This may move the vector's elements, so nodes are passed around by index and no
        // reference to one may be kept across it.
        Nodes.push_back(node);
        const int index = static_cast<int>(Nodes.size()) - 1;
        Nodes[parentNode].Children.push_back(index);
        return index;
    }

    void AddPlain(int node, const Kinds& kinds) {
        GeneratedSymbol symbol;
        symbol.Parent = Nodes[node].Symbol;
        if (kinds.PseudoStatePlain) {
            symbol.LateType = PseudoStates[Random.Below(6)];
            symbol.Name = "pseudo" + std::to_string(++Plains);
        } else {
            symbol.LateType = "VELUseCase";
            symbol.Name = "usecase" + std::to_string(++Plains);
        }
        Nodes[node].Plain.push_back(static_cast<int>(Diagram.Symbols.size()));
        Diagram.Symbols.push_back(symbol);
    }

    int AddPort(int symbol) {
        GeneratedPort port;
        port.Name = "port" + std::to_string(Diagram.Ports.size() + 1);
        port.Symbol = symbol;
        Diagram.Ports.push_back(port);
        return static_cast<int>(Diagram.Ports.size()) - 1;
    }

    void Collect(int node, std::vector<int>& out) const {
        out.push_back(node);
        for (const int child : Nodes[node].Children)
            Collect(child, out);
    }

    static std::pair<double, double> Center(const GeneratedBox& box) {
        return {internal::RoundCoordinate((box.Min1 + box.Max1) / 2),
                internal::RoundCoordinate((box.Min2 + box.Max2) / 2)};
    }

    GeneratedDiagram& Diagram;
    GeneratorRandom Random;
    std::vector<LayoutNode> Nodes;
    std::vector<Pending> PendingPlain;
    int Containers = 0;
    int Plains = 0;
};

// The side grows with the square root of the count, so that large diagrams keep a similar density:
// 100 symbols give 600, 10000 give 4200.
double SideFor(int symbols) {
    return internal::RoundCoordinate(40.0 * std::sqrt(static_cast<double>(symbols)) + 200.0);
}

}  // namespace

GeneratedDiagram GenerateFlatDiagram(const FlatDiagramOptions& requested) {
    GeneratedDiagram diagram;
    diagram.Options.Symbols = std::clamp(requested.Symbols, 1, 50'000'000);
    diagram.Options.Seed = requested.Seed;
    diagram.Options.Depth = 1;
    // The cap keeps the number of use cases from going negative; 1000 symbols with 100 containers
    // leave 900, nine in each.
    const int containers = std::clamp(requested.Containers, 0, diagram.Options.Symbols);
    diagram.Options.Branching = containers;
    ShapeBuilder builder(diagram, requested.Seed);
    builder.AddHierarchy(0, containers, diagram.Options.Symbols - containers, 1, containers,
                         SystemKinds);
    builder.Finish(SideFor(diagram.Options.Symbols));
    return diagram;
}

GeneratedDiagram GenerateHeavyContainerDiagram(const HeavyContainerOptions& requested) {
    GeneratedDiagram diagram;
    GeneratorOptions& options = diagram.Options;
    options.Symbols = std::clamp(requested.Symbols, 2, 50'000'000);
    options.Depth = std::clamp(requested.Depth, 1, 12);
    options.Branching = std::clamp(requested.Branching, 1, 64);
    options.Seed = requested.Seed;
    const double share = std::clamp(requested.Share, 0.0, 1.0);
    // A quarter of each part are containers, as in GenerateDiagram.
    const int heavy = requested.Held > 0
                          ? std::min(options.Symbols, requested.Held + 1)
                          : std::max(1, static_cast<int>(std::lround(options.Symbols * share)));
    // With the default options heavy is 100 and rest 900. Setting Held to 100 makes heavy 101, as
    // symbol 0 itself counts: 25 containers and 76 plain symbols, so 24 + 76 = 100 below it.
    const int rest = options.Symbols - heavy;
    ShapeBuilder builder(diagram, requested.Seed);
    // This must come before the other hierarchy, because the first container made becomes symbol
    // 0.
    const int heavyNode =
        builder.AddSubtree(0, std::max(1, heavy / 4), heavy - std::max(1, heavy / 4), options.Depth,
                           options.Branching, StateKinds);
    // Fewer than four remaining symbols make no container and go straight into the view.
    builder.AddHierarchy(0, rest / 4, rest - rest / 4, options.Depth, options.Branching,
                         StateKinds);
    builder.Finish(SideFor(options.Symbols));
    options.Routes = requested.Routes < 0 ? heavy / 10 : requested.Routes;
    builder.AddRoutes(heavyNode, options.Routes);
    return diagram;
}

}  // namespace veldock
