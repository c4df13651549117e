/*
 * Turns size options and a seed into a diagram: a tree of containers, plain symbols spread over
 * it, boxes, then ports and routes. Builder works in that order because plain symbols need the
 * container nodes, the layout needs the finished tree, and routes need the boxes. Nodes holds the
 * tree with the view at index 0, while FamilyOf runs parallel to Diagram.Symbols and must grow
 * with it. All random choices draw from one generator, so adding or reordering a draw changes what
 * follows for the same seed.
 */
#include "support/generator/DiagramGenerator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "support/generator/internal/GeneratorInternal.h"

namespace veldock {
namespace {

using internal::GeneratorRandom;
using internal::LayoutNode;

enum class Family { System, State, Composite };

const char* const PseudoStates[] = {"VELSMInitialState",     "VELSMFinalState",
                                    "VELSMHistoryState",     "VELSMJunctionState",
                                    "VELSMDeepHistoryState", "VELSMTerminateState"};

class Builder {
public:
    Builder(const GeneratorOptions& options, GeneratedDiagram& diagram)
        : Options(options), Diagram(diagram), Random(options.Seed) {}

    void Build() {
        Nodes.push_back(LayoutNode{});
        const int containers = ContainerCount();
        MakeContainers(containers);
        DistributePlain(Options.Symbols - containers);
        // The side grows with the square root of the symbol count, so the area per symbol stays
        // roughly even; 1000 symbols give 1464.91.
        const double side =
            RoundCoordinate(40.0 * std::sqrt(static_cast<double>(Options.Symbols)) + 200.0);
        internal::LayOut(Nodes, Diagram.Symbols, side, Random);
        MakeRoutes();
    }

private:
    static double RoundCoordinate(double value) { return internal::RoundCoordinate(value); }

    // Adds up the levels of a full tree and caps the sum at a quarter of the symbols. The default
    // options give 4 + 16 + 64 = 84, below the cap of 250; fewer than four symbols give no
    // container.
    int ContainerCount() const {
        long long total = 0;
        long long level = 1;
        for (int depth = 1; depth <= Options.Depth; ++depth) {
            level *= Options.Branching;
            total += level;
            // Leaving early also keeps level from overflowing, since 64 to the 12th power does not
            // fit in 64 bits.
            if (total > Options.Symbols)
                break;
        }
        return static_cast<int>(std::min<long long>(total, Options.Symbols / 4));
    }

    // Breadth first, so that every level is filled before the next one starts.
    void MakeContainers(int count) {
        std::vector<int> frontier{0};
        int made = 0;
        while (made < count && !frontier.empty()) {
            std::vector<int> next;
            for (const int parent : frontier) {
                for (int b = 0; b < Options.Branching && made < count; ++b) {
                    next.push_back(AddContainer(parent, made));
                    ++made;
                }
            }
            frontier = std::move(next);
        }
    }

    int AddContainer(int parentNode, int ordinal) {
        const int parentSymbol = Nodes[parentNode].Symbol;
        Family family;
        // Containers directly in the view take the three families in turn. Inside a system comes a
        // system or a state; states and composites pass on their own family.
        if (parentSymbol < 0)
            family = static_cast<Family>(ordinal % 3);
        else if (FamilyOf[parentSymbol] == Family::System)
            family = Random.Below(2) == 0 ? Family::System : Family::State;
        else
            family = FamilyOf[parentSymbol];
        GeneratedSymbol symbol;
        symbol.Container = true;
        symbol.Parent = parentSymbol;
        switch (family) {
        case Family::System:
            symbol.LateType = "VELUseCaseSystem";
            symbol.Name = "system" + std::to_string(++Systems);
            break;
        case Family::State:
            symbol.LateType = "VELSMState";
            symbol.Name = "state" + std::to_string(++States);
            break;
        case Family::Composite:
            symbol.LateType = "VELSchSymbolInstance";
            symbol.Name = "composite" + std::to_string(++Composites);
            symbol.PLM = true;
            // A nested composite is a component of the one around it as well.
            symbol.KindA = parentSymbol < 0;
            symbol.KindB = parentSymbol >= 0;
            symbol.Candidate = parentSymbol >= 0;
            break;
        }
        // Node and symbol indices differ by one here, because the view has a node but no symbol:
        // the first container is symbol 0 and node 1.
        const int index = static_cast<int>(Diagram.Symbols.size());
        Diagram.Symbols.push_back(symbol);
        FamilyOf.push_back(family);
        LayoutNode node;
        node.Symbol = index;
        Nodes.push_back(node);
        const int nodeIndex = static_cast<int>(Nodes.size()) - 1;
        // The parent is looked up again by index because the push_back above may have moved the
        // nodes, which would leave an earlier reference dangling.
        Nodes[parentNode].Children.push_back(nodeIndex);
        return nodeIndex;
    }

    void DistributePlain(int count) {
        const int containerNodes = static_cast<int>(Nodes.size()) - 1;
        for (int i = 0; i < count; ++i) {
            // About one in twenty lies loose in the view.
            const bool loose = containerNodes == 0 || Random.Below(20) == 0;
            // Node 0 is the view, so containers start at 1. Without containers every symbol is
            // loose, and no draw from an empty range is made.
            const int node = loose ? 0 : 1 + Random.Below(containerNodes);
            AddPlain(node);
        }
    }

    void AddPlain(int node) {
        const int parentSymbol = Nodes[node].Symbol;
        // Symbols loose in the view count as part of a system and so become use cases.
        const Family family = parentSymbol < 0 ? Family::System : FamilyOf[parentSymbol];
        GeneratedSymbol symbol;
        symbol.Parent = parentSymbol;
        switch (family) {
        case Family::System:
            symbol.LateType = "VELUseCase";
            symbol.Name = "usecase" + std::to_string(++UseCases);
            break;
        case Family::State:
            symbol.LateType = PseudoStates[Random.Below(6)];
            symbol.Name = "pseudo" + std::to_string(++Pseudos);
            break;
        case Family::Composite:
            symbol.LateType = "VELSchSymbolInstance";
            symbol.Name = "part" + std::to_string(++Parts);
            symbol.Candidate = true;
            symbol.PLM = true;
            break;
        }
        Nodes[node].Plain.push_back(static_cast<int>(Diagram.Symbols.size()));
        Diagram.Symbols.push_back(symbol);
        FamilyOf.push_back(family);
    }

    void MakeRoutes() {
        std::vector<int> plain;
        for (int i = 0; i < static_cast<int>(Diagram.Symbols.size()); ++i)
            if (!Diagram.Symbols[i].Container)
                plain.push_back(i);
        // A route needs two different ends, and the second draw below needs a range of at least
        // one.
        if (plain.size() < 2)
            return;
        // Any negative value selects the default, rounded down, so nine symbols get no route.
        const int routes = Options.Routes < 0 ? Options.Symbols / 10 : Options.Routes;
        std::vector<int> portOf(Diagram.Symbols.size(), -1);
        for (int r = 0; r < routes; ++r) {
            const int a = plain[Random.Below(static_cast<int>(plain.size()))];
            // Drawing from all but the last entry and replacing a hit on a by that last entry
            // makes the ends differ without a redraw. With plain = {5, 8, 9} and a = 8, b is drawn
            // from 5 and 8, and 8 becomes 9.
            int b = plain[Random.Below(static_cast<int>(plain.size()) - 1)];
            if (b == a)
                b = plain.back();
            GeneratedRoute route;
            route.Name = "route" + std::to_string(r + 1);
            route.StartPort = PortOn(a, portOf);
            route.EndPort = PortOn(b, portOf);
            const auto center = [](const GeneratedBox& box) {
                return std::pair{RoundCoordinate((box.Min1 + box.Max1) / 2),
                                 RoundCoordinate((box.Min2 + box.Max2) / 2)};
            };
            const auto from = center(Diagram.Symbols[a].Box);
            const auto to = center(Diagram.Symbols[b].Box);
            // One bend, first coordinate first: from (10, 20) to (50, 80) the route turns at (50,
            // 20).
            route.Points = {from, {to.first, from.second}, to};
            Diagram.Routes.push_back(std::move(route));
        }
    }

    // Half the routes share the port that an earlier route put on the symbol.
    int PortOn(int symbol, std::vector<int>& portOf) {
        if (portOf[symbol] >= 0 && Random.Below(2) == 0)
            return portOf[symbol];
        GeneratedPort port;
        port.Name = "port" + std::to_string(Diagram.Ports.size() + 1);
        port.Symbol = symbol;
        Diagram.Ports.push_back(port);
        // The newest port replaces the earlier one as the port to share; the earlier one stays in
        // the diagram with its routes.
        portOf[symbol] = static_cast<int>(Diagram.Ports.size()) - 1;
        return portOf[symbol];
    }

    // Options and Diagram are references, so both must outlive the builder.
    const GeneratorOptions& Options;
    GeneratedDiagram& Diagram;
    GeneratorRandom Random;
    std::vector<LayoutNode> Nodes;
    std::vector<Family> FamilyOf;
    int Systems = 0, States = 0, Composites = 0, UseCases = 0, Pseudos = 0, Parts = 0;
};

}  // namespace

GeneratedDiagram GenerateDiagram(const GeneratorOptions& requested) {
    GeneratorOptions options = requested;
    options.Symbols = std::clamp(options.Symbols, 1, 50'000'000);
    options.Depth = std::clamp(options.Depth, 0, 12);
    options.Branching = std::clamp(options.Branching, 1, 64);
    GeneratedDiagram diagram;
    // The diagram records the clamped options, not the requested ones, so they match what is
    // built.
    diagram.Options = options;
    Builder(options, diagram).Build();
    return diagram;
}

}  // namespace veldock
