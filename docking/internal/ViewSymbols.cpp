#include "docking/internal/ViewSymbols.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "docking/SymbolDocking.h"
#include "docking/internal/SymbolGrid.h"
#include "platform/runtime/WeakRef.h"

namespace {

enum class Inside { Neither, AsContainer, AsContainee };

// The collection's test of one symbol: containers enclosed or equal, plain symbols strictly
// enclosed. Comparisons with a NaN are false, so such a symbol is in neither list.
Inside Classify(bool container, bool containee, const VELDockingBox& s, const VELDockingBox& o) {
    if (container && s.Min1 >= o.Min1 && s.Max1 <= o.Max1 && s.Min2 >= o.Min2 && s.Max2 <= o.Max2)
        return Inside::AsContainer;
    // With a query of 0 to 10 on both axes, a container of exactly that box passes the test above,
    // while a plain symbol starting at 0 fails here because 0 > 0 is false. Strictly inside
    // implies enclosed, so a symbol with both interfaces is never classed as a containee.
    if (containee && s.Min1 > o.Min1 && s.Max1 < o.Max1 && s.Min2 > o.Min2 && s.Max2 < o.Max2)
        return Inside::AsContainee;
    return Inside::Neither;
}

void Collect(Inside inside, const VELISchSymbolDockingContainer_var& container,
             const VELISchSymbolDockingContainee_var& containee,
             VELListValVELBaseUnknown_var& containees, VELListValVELBaseUnknown_var& containers) {
    if (inside == Inside::AsContainer)
        containers.Append(container);
    else if (inside == Inside::AsContainee)
        containees.Append(containee);
}

// The grid of the view collected last, for the generation it was read in.
struct ViewGrid {
    VELBaseUnknown_WR View;
    VELGenerationSource Source;
    bool HasGeneration = false;
    std::uint64_t Generation = 0;
    int Collections = 0;
    bool Built = false;
    VELSymbolGrid Grid;

    // Whether the grid may serve a collection in view now, after counting the collection.
    bool Serves(VELBaseUnknown* view) {
        const VELBaseUnknown_var known = View.Get();
        if (!known || known->GetImpl(0) != view) {
            View = view;
            Source = VELGenerationSource();
            HasGeneration = false;
        }
        std::uint64_t generation = 0;
        if (!Source.Read(view, generation))
            return false;
        const VELIDifGeometryChanges_var changes(view);
        if (HasGeneration && generation != Generation && Built &&
            FollowsChanges(view, changes, true))
            Generation = generation;
        if (!HasGeneration || generation != Generation) {
            // After few changes since the last collection, the next ones are likely few too:
            // a grid built now outlives this generation, and is worth what the second
            // collection of a generation would be.
            const bool steady = HasGeneration && FollowsChanges(view, changes, false);
            HasGeneration = true;
            Generation = generation;
            Built = false;
            Collections = steady ? 1 : 0;
        }
        return Built || ++Collections >= 2;
    }

    // Whether the host can tell the changes since the grid's generation (it keeps only the last
    // few); follow: and the grid has followed them.
    bool FollowsChanges(const VELBaseUnknown* view, const VELIDifGeometryChanges_var& changes,
                        bool follow) {
        if (!changes)
            return false;
        try {
            std::vector<VELIDifGeometryChanges::Change> since;
            return changes->GetChangesSince(Generation, since) == S_OK &&
                   (!follow || Grid.Follow(view, since));
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    void Build(VELBaseUnknown* view, const VELListValVELBaseUnknown_var& symbols) {
        // Cleared first, so that running out of memory halfway leaves a partly filled grid unused.
        Built = false;
        try {
            Grid.Build(symbols);
        } catch (const std::bad_alloc&) {
            return;
        }
        // Reading the boxes changes nothing; should a host still move something meanwhile,
        // the grid is not used.
        std::uint64_t after = 0;
        Built = Source.Read(view, after) && after == Generation;
    }
};

ViewGrid& LastViewGrid() {
    // Allocated once and never deleted, so no destructor runs on it at program exit.
    static ViewGrid* grid = new ViewGrid;
    return *grid;
}

}  // namespace

void VELSchDockingCollectSymbolsInside(const VELIDifView_var& view, const VELDockingBox& box,
                                       VELListValVELBaseUnknown_var& containees,
                                       VELListValVELBaseUnknown_var& containers) {
    VELIDifSymbolContainer_var viewSymbols(view);
    if (!viewSymbols)
        return;
    VELBaseUnknown* viewHost = view->GetImpl(0);
    ViewGrid& grid = LastViewGrid();
    const bool served = grid.Serves(viewHost);
    if (served && !grid.Built) {
        VELListValVELBaseUnknown_var symbols;
        viewSymbols->ListSymbols(symbols);
        grid.Build(viewHost, symbols);
    }
    if (served && grid.Built) {
        std::vector<int> candidates;
        try {
            grid.Grid.Candidates(box, candidates);
        } catch (const std::bad_alloc&) {
            grid.Built = false;
        }
        if (grid.Built) {
            for (int i : candidates) {
                const VELSymbolGrid::Entry& entry = grid.Grid.At(i);
                const Inside inside = Classify(entry.Container, entry.Containee, entry.Box, box);
                if (inside == Inside::Neither)
                    continue;
                const VELBaseUnknown_var symbol(entry.Host);
                Collect(inside, VELISchSymbolDockingContainer_var(symbol),
                        VELISchSymbolDockingContainee_var(symbol), containees, containers);
            }
            return;
        }
    }

    VELListValVELBaseUnknown_var symbols;
    viewSymbols->ListSymbols(symbols);
    for (int i = 1; i <= symbols.Size(); ++i) {
        VELISchSymbolDockingContainer_var container;
        VELISchSymbolDockingContainee_var containee;
        VELDockingBox symbolBox;
        if (!VELSchDockingReadSymbol(symbols[i], container, containee, symbolBox))
            continue;
        Collect(
            Classify(static_cast<bool>(container), static_cast<bool>(containee), symbolBox, box),
            container, containee, containees, containers);
    }
}
