// The floor of a whole-view docking: the host calls that docking every symbol of a view needs,
// made in the order the docking makes them, on the view's own host objects, with the answer
// known beforehand. Nothing that docks by the docking interfaces' rules can make fewer of
// them, so the time of these calls is what any implementation pays at least.
//
// With the fathers the references give, a plan holds each symbol's path down the docking tree
// (the containers that take it, from the view's children to its father) and the order in which
// the docking offers the symbols. Dock then makes, and only makes:
//
// - the listing of the view's symbols, the casts that sort them into containers and plain
//   symbols, and the keyed sort of the containers, largest area first (the areas read from
//   the symbols' boxes);
// - per symbol, the casts of the object to both docking interfaces;
// - per container on its path, the look-up of that container's docking interface (the offer's
//   cast), its box and the object's box; at the view only the object's box, the view's own
//   being fixed;
// - where it is docked: for a containee, the two reads of its father link, the reset-colouring
//   notification (the publisher asked for, a list of one entry, published and released), the
//   cast of the father to its container interface and the weak link to it, and the append to
//   the father's containees; for a container, the append to the father's containers and the
//   keyed sort of that entry by area.
//
// The docking data it makes (father links, the two lists per container) is its own, kept in
// runtime types as the adapters keep theirs; the module's adapters are only made, by the casts.
//
//   VELBenchFloorPlan plan(diagram, fathers);            // once per diagram
//   VELBenchHostDiagram host(diagram);
//   VELBenchFloorDocking floor(plan, host);
//   floor.Dock();                                        // what is timed
#pragma once

#include <vector>

#include "platform/runtime/List.h"
#include "platform/runtime/WeakRef.h"
#include "support/generator/DiagramGenerator.h"
#include "support/reference/HostDiagram.h"

class VELBenchFloorPlan {
public:
    // fathers: for every generated symbol, as the references give them.
    VELBenchFloorPlan(const veldock::GeneratedDiagram& diagram, const std::vector<int>& fathers);

    // Symbols in the order the docking offers them: containers as the sort puts them, then the
    // plain symbols in the view's order.
    std::vector<int> Containers;
    std::vector<int> Containees;
    // The father of every symbol, and the path of symbol s: PathCells[PathStart[s]] up to
    // PathStart[s + 1], from below the view down to its father.
    std::vector<int> Fathers;
    std::vector<int> PathStart;
    std::vector<int> PathCells;
};

class VELBenchFloorDocking {
public:
    VELBenchFloorDocking(const VELBenchFloorPlan& plan, const VELBenchHostDiagram& host);

    void Dock();

    // The symbols container lists (VELBenchViewFather for the view), as indexes of the host.
    std::vector<int> ListedContainees(int container) const;
    std::vector<int> ListedContainers(int container) const;

private:
    struct Node {
        VELBaseUnknown_WR Father;
        VELListValVELBaseUnknown_var Containers;
        VELListValVELBaseUnknown_var Containees;
    };

    void Insert(const VELBaseUnknown_var& object, int symbol);
    // Where a symbol's node and host object are, or the view's for VELBenchViewFather.
    std::size_t Slot(int symbol) const;

    const VELBenchFloorPlan& Plan;
    const VELBenchHostDiagram& Host;
    std::vector<VELBaseUnknown*> Hosts;  // the symbols' host objects, the view's last
    std::vector<Node> Nodes;             // the same order
};
