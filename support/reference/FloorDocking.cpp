/*
 * Docks a view from answers known beforehand: the plan is worked out on a host of its own, and
 * Dock replays the calls on another. Both sides go through ListAndSort, so entry i of a sorted
 * list and entry i of the plan must name the same symbol, which needs plan and host built from the
 * same diagram. Insert follows a symbol's planned path, then links it into Nodes, which the two
 * Listed methods read back as indexes. The runtime lists count from 1, the vectors from 0.
 */
#include "support/reference/FloorDocking.h"

#include <algorithm>
#include <cassert>

#include "docking/SymbolDocking.h"
#include "platform/host/DiagramModel.h"
#include "platform/host/Events.h"
#include "platform/host/SymbolEventPublisherAccess.h"
#include "platform/runtime/HostObject.h"
#include "support/reference/PlainDiagram.h"

namespace {

// A box read as the adapters read it: the symbol's own interface, without a cast's reference.
void ReadBox(const VELBaseUnknown* host, VELDifBox& box) {
    auto* symbol =
        static_cast<VELIDifSymbol*>(VELHostObject::OwnInterface(host, VELIDifSymbol::Iid));
    if (symbol)
        symbol->GetBoundingBox(box.Min1, box.Max1, box.Min2, box.Max2);
}

double Area(const VELBaseUnknown_var& entry) {
    VELDifBox box;
    ReadBox(entry.GetPointer(), box);
    return VELBenchArea(box);
}

// The listing, the casts and the sort that begin a whole-view docking.
void ListAndSort(VELDifView* view, VELListValVELBaseUnknown_var& containers,
                 VELListValVELBaseUnknown_var& containees) {
    VELIDifSymbolContainer_var symbols(static_cast<VELIDifView*>(view));
    VELListValVELBaseUnknown_var objects;
    symbols->ListSymbols(objects);
    for (int i = 1; i <= objects.Size(); ++i) {
        // An object that answers both interfaces goes into containers alone, so it is offered
        // once; Insert casts it again to find its second role.
        if (VELISchSymbolDockingContainer_var container(objects[i]); container) {
            containers.Append(container);
            continue;
        }
        if (VELISchSymbolDockingContainee_var containee(objects[i]); containee)
            containees.Append(containee);
    }
    // A box strictly inside another has the smaller area, so fathers come before the containers
    // they hold: 100 by 100 (10000) is offered before 20 by 20 (400).
    containers.SortByKey(&Area, VELListValVELBaseUnknown_var::KeyOrder::Decreasing);
}

std::vector<int> IndexesOf(const VELBenchHostDiagram& host,
                           const VELListValVELBaseUnknown_var& list) {
    std::vector<int> indexes;
    for (int i = 1; i <= list.Size(); ++i)
        indexes.push_back(host.IndexOf(list[i].GetPointer()));
    return indexes;
}

}  // namespace

VELBenchFloorPlan::VELBenchFloorPlan(const veldock::GeneratedDiagram& diagram,
                                     const std::vector<int>& fathers)
    : Fathers(fathers) {
    // The same listing and sort on a diagram of its own give the order they give any copy.
    {
        // Only indexes leave this block. The lists are declared after the host, so their handles
        // go before the host releases its document.
        const VELBenchHostDiagram host(diagram);
        VELListValVELBaseUnknown_var containers;
        VELListValVELBaseUnknown_var containees;
        ListAndSort(host.View, containers, containees);
        Containers = IndexesOf(host, containers);
        Containees = IndexesOf(host, containees);
    }
    PathStart.push_back(0);
    for (std::size_t s = 0; s < fathers.size(); ++s) {
        const std::size_t first = PathCells.size();
        // Any negative father ends the climb, the view's as well as none. The fathers must form no
        // cycle, or the climb would not end.
        for (int at = fathers[s]; at >= 0; at = fathers[static_cast<std::size_t>(at)])
            PathCells.push_back(at);
        // The climb gathers the father first and the outermost container last, so this symbol's
        // part alone is turned round. Fathers {-1, 0, 1} give PathCells {0, 0, 1} and PathStart
        // {0, 0, 1, 3}: symbol 2 has the path 0, 1.
        std::reverse(PathCells.begin() + static_cast<std::ptrdiff_t>(first), PathCells.end());
        PathStart.push_back(static_cast<int>(PathCells.size()));
    }
}

// Plan and host are kept by reference and must outlive this object. The extra node is the view's.
VELBenchFloorDocking::VELBenchFloorDocking(const VELBenchFloorPlan& plan,
                                           const VELBenchHostDiagram& host)
    : Plan(plan), Host(host), Nodes(host.Symbols.size() + 1) {
    for (VELDifSymbol* symbol : host.Symbols)
        Hosts.push_back(static_cast<VELIDifSymbol*>(symbol)->GetImpl(0));
    Hosts.push_back(static_cast<VELIDifView*>(host.View)->GetImpl(0));
}

std::size_t VELBenchFloorDocking::Slot(int symbol) const {
    // With three symbols the view's slot is 3. VELBenchNoFather has no slot and must not be
    // passed.
    return symbol == VELBenchViewFather ? Nodes.size() - 1 : static_cast<std::size_t>(symbol);
}

// Nodes is not cleared first, so a full docking needs a fresh object.
void VELBenchFloorDocking::Dock() {
    VELListValVELBaseUnknown_var containers;
    VELListValVELBaseUnknown_var containees;
    ListAndSort(Host.View, containers, containees);
    for (int i = 1; i <= containers.Size(); ++i)
        Insert(containers[i], Plan.Containers[static_cast<std::size_t>(i - 1)]);
    for (int i = 1; i <= containees.Size(); ++i)
        Insert(containees[i], Plan.Containees[static_cast<std::size_t>(i - 1)]);
}

void VELBenchFloorDocking::Insert(const VELBaseUnknown_var& object, int symbol) {
    VELBaseUnknown* objectHost = Hosts[static_cast<std::size_t>(symbol)];
    assert(object->GetImpl(0) == objectHost && "the plan's order is the sort's");
    const VELISchSymbolDockingContainee_var containee(object);
    const VELISchSymbolDockingContainer_var container(object);
    VELDifBox own;
    VELDifBox box;
    ReadBox(objectHost, box);
    const auto s = static_cast<std::size_t>(symbol);
    // The range is empty for a symbol directly under the view: no container is looked up, and the
    // box read above is its only one.
    for (int i = Plan.PathStart[s]; i < Plan.PathStart[s + 1]; ++i) {
        VELBaseUnknown* level = Hosts[static_cast<std::size_t>(Plan.PathCells[i])];
        // The result is dropped because the plan already knows the answer; the look-up is made for
        // its cost.
        VELHostObject::ForwardingObject(level, VELISchSymbolDockingContainer::Iid);
        ReadBox(level, own);
        ReadBox(objectHost, box);
        assert(VELBenchStrictlyInside(box, own) && "the path's containers enclose the object");
    }
    VELBaseUnknown* fatherHost = Hosts[Slot(Plan.Fathers[s])];
    Node& node = Nodes[s];
    Node& fatherNode = Nodes[Slot(Plan.Fathers[s])];
    if (containee) {
        const VELBaseUnknown_var current = node.Father.Get();
        // Already docked there: leaving here also skips the container part below, so the object is
        // not listed twice.
        if (current && current->GetImpl(0) == fatherHost)
            return;
        const VELBaseUnknown_var former = node.Father.Get();
        {
            const VELSymbolEventPublisherAccess access;
            if (VELSchSymbolEventPublisher* publisher = access.Get()) {
                VELListValVELBaseUnknown_var objects;
                objects.Append(former);
                VELPublishAndRelease(*publisher,
                                     new VELSchSymbolResetColoringNotif(std::move(objects)));
            }
        }
        const VELISchSymbolDockingContainer_var fatherContainer(fatherHost);
        // The child's link up is weak while the father's lists hold handles down, so the two do
        // not keep each other alive.
        node.Father = fatherContainer.GetPointer();
        fatherNode.Containees.Append(VELBaseUnknown_var(objectHost));
    }
    if (container) {
        fatherNode.Containers.Append(VELBaseUnknown_var(objectHost));
        // The list is in order before the append, so only the new entry has to find its place: 600
        // appended to 400, 900 gives 400, 600, 900.
        fatherNode.Containers.SortLastEntryByKey(
            &Area, VELListValVELBaseUnknown_var::KeyOrder::Increasing);
    }
}

std::vector<int> VELBenchFloorDocking::ListedContainees(int container) const {
    return IndexesOf(Host, Nodes[Slot(container)].Containees);
}

std::vector<int> VELBenchFloorDocking::ListedContainers(int container) const {
    return IndexesOf(Host, Nodes[Slot(container)].Containers);
}
