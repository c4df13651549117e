/*
 * Builds the snapshot of a run view by view. ViewSnapshot first copies the view's symbols into a
 * flat array, then walks the docking tree from the view's container and links those entries by
 * position, and last adds the routes. SymbolIndex ties the two steps together: it maps an object
 * the module returns to its place in the array. Parents and children are stored as positions, with
 * -1 standing for the view itself.
 */
#include "run/RunSnapshot.h"

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "run/NamedInterfaces.h"
#include "script/FlatIndex.h"

namespace veldock {
namespace {

// The position of each symbol in the view's Symbols, by its base object.
class SymbolIndex {
public:
    explicit SymbolIndex(std::size_t symbols) {
        Index.Reserve(symbols);
        Keys.reserve(symbols);
    }
    void Add(const VELBaseUnknown* symbol) {
        // Keys.size() is read before the push, so it is the position the new key is about to take.
        Index.Insert(symbol, static_cast<std::uint32_t>(Keys.size()));
        Keys.push_back(symbol);
    }
    // -1 for an object that is no symbol of the view.
    int Find(const VELBaseUnknown* symbol) const {
        const std::uint32_t at = Index.Find(symbol, [this](std::uint32_t i) { return Keys[i]; });
        return at == FlatIndex<const VELBaseUnknown*>::None ? -1 : static_cast<int>(at);
    }

private:
    FlatIndex<const VELBaseUnknown*> Index;
    std::vector<const VELBaseUnknown*> Keys;
};

SnapshotSymbol SymbolEntry(const HostWorld& world, VELDifSymbol* symbol) {
    const VELDifBox& box = symbol->Box();
    SnapshotSymbol entry;
    entry.Name = world.NameOf(static_cast<VELIDifSymbol*>(symbol));
    entry.LateType = symbol->GetLateType();
    entry.Bounds = {box.Min1, box.Max1, box.Min2, box.Max2};
    entry.Position = {symbol->Position().X, symbol->Position().Y};
    entry.Container =
        static_cast<bool>(VELISchSymbolDockingContainer_var(static_cast<VELIDifSymbol*>(symbol)));
    entry.Containee =
        static_cast<bool>(VELISchSymbolDockingContainee_var(static_cast<VELIDifSymbol*>(symbol)));
    return entry;
}

SymbolIndex AddSymbols(const HostWorld& world, VELDifView& source, SnapshotView& view) {
    SymbolIndex index(static_cast<std::size_t>(source.SymbolCount()));
    view.Symbols.reserve(static_cast<std::size_t>(source.SymbolCount()));
    for (int i = 1; i <= source.SymbolCount(); ++i) {
        VELDifSymbol* symbol = source.SymbolAt(i);
        // GetImpl(0) is the key here and in every lookup, so an object reached through another
        // interface still matches. Adding to the index and to Symbols in the same pass keeps their
        // positions equal.
        index.Add(static_cast<VELIDifSymbol*>(symbol)->GetImpl(0));
        view.Symbols.push_back(SymbolEntry(world, symbol));
    }
    return index;
}

using PendingContainer = std::pair<VELISchSymbolDockingContainer_var, int>;

// Records the first-level children of container (the view's container when parent is -1)
// under parent; gives the child containers to walk next, in the module's order.
std::vector<PendingContainer> AddChildren(VELISchSymbolDockingContainer& container, int parent,
                                          const SymbolIndex& index, SnapshotView& view) {
    VELListValVELBaseUnknown_var children;
    container.RetrieveAllChildren(children, VELFalse);
    std::vector<PendingContainer> next;
    for (int i = 1; i <= children.Size(); ++i) {
        if (!children[i])
            continue;
        const int found = index.Find(children[i]->GetImpl(0));
        // A father of -2 marks an entry not placed yet. An object listed twice, or by a second
        // container, stays where the walk first put it; one outside the view is skipped.
        if (found < 0 || view.Symbols[found].Father != -2)
            continue;
        SnapshotSymbol& child = view.Symbols[found];
        child.Father = parent;
        // Top-level symbols get depth 1; a child of a symbol at depth 2 gets 3. The parent's depth
        // is already set, since a container is queued only after its own entry was filled.
        child.Depth = parent < 0 ? 1 : view.Symbols[parent].Depth + 1;
        (parent < 0 ? view.TopLevel : view.Symbols[parent].Children).push_back(found);
        // For a plain symbol this handle is null; AddTree drops it when popped.
        next.emplace_back(VELISchSymbolDockingContainer_var(children[i]), found);
    }
    return next;
}

// Read after RetrieveAllChildren, which has refreshed stale data already.
void AddOfferedContainers(VELISchSymbolDockingContainer& container, int parent,
                          const SymbolIndex& index, SnapshotView& view) {
    VELListValVELBaseUnknown_var containers;
    container.RetrieveFirstLevelContainers(containers);
    std::vector<int>& offered =
        parent < 0 ? view.TopLevelContainers : view.Symbols[parent].ChildContainers;
    for (int i = 1; i <= containers.Size(); ++i) {
        // Offered containers are recorded as reported, without touching Father or Depth, so this
        // list may differ from Children.
        const int found = containers[i] ? index.Find(containers[i]->GetImpl(0)) : -1;
        if (found >= 0)
            offered.push_back(found);
    }
}

// Walks the tree from the view's container, depth first in the module's order; a visited set
// guards against a cycle.
void AddTree(const VELISchSymbolDockingContainer_var& root, const SymbolIndex& index,
             SnapshotView& view) {
    std::unordered_set<const VELBaseUnknown*> visited;
    std::vector<PendingContainer> pending;
    pending.emplace_back(root, -1);
    while (!pending.empty()) {
        auto [container, parent] = std::move(pending.back());
        pending.pop_back();
        if (!container || !visited.insert(container->GetImpl(0)).second)
            continue;
        std::vector<PendingContainer> next = AddChildren(*container, parent, index, view);
        AddOfferedContainers(*container, parent, index, view);
        // pending is a stack, so children go on in reverse: for a, b the push order is b, a, and
        // a's whole subtree is walked before b.
        for (auto it = next.rbegin(); it != next.rend(); ++it)
            pending.push_back(std::move(*it));
    }
}

void AddRoutes(const HostWorld& world, const VELDifView* source, SnapshotView& view) {
    for (const NamedObject* route : world.Objects()) {
        if (!route->Route || route->Route->GetView() != source)
            continue;
        SnapshotRoute entry;
        entry.Name = route->Name;
        for (const auto& point : route->Route->Points())
            entry.Points.push_back({point.X, point.Y});
        view.Routes.push_back(std::move(entry));
    }
}

SnapshotView ViewSnapshot(const HostWorld& world, const NamedObject& object) {
    SnapshotView view;
    view.Name = object.Name;
    view.LateType = static_cast<VELHostObject*>(object.View)->GetLateType();
    const auto root = ContainerOf(world, object.Name);
    // Without a container the view keeps its symbols and routes but gets no bounds, and AddTree
    // drops the null root at once.
    if (root) {
        root->GetBoundingBox(view.Bounds.Min1, view.Bounds.Max1, view.Bounds.Min2,
                             view.Bounds.Max2);
        view.HasBounds = true;
    }
    // Must precede AddTree, whose helpers write into view.Symbols and hold references to its
    // entries; the array no longer grows after this.
    const SymbolIndex index = AddSymbols(world, *object.View, view);
    AddTree(root, index, view);
    AddRoutes(world, object.View, view);
    return view;
}

}  // namespace

FileSnapshot SnapshotOfRun(const std::string& file, const HostWorld& world, const EventLog* log) {
    FileSnapshot snapshot;
    snapshot.File = file;
    for (const NamedObject* object : world.Objects())
        if (object->View)
            snapshot.Views.push_back(ViewSnapshot(world, *object));
    // Read after the views, so events the log took in while their trees were read are included.
    if (log)
        snapshot.Events = log->Events();
    return snapshot;
}

}  // namespace veldock
