#include "docking/internal/ViewSymbols.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>
#include <vector>

#include "docking/SymbolDocking.h"
#include "platform/runtime/WeakRef.h"

namespace {

enum class Inside { Neither, AsContainer, AsContainee };

// The collection's test of one symbol: containers enclosed or equal, plain symbols strictly
// enclosed. Comparisons with a NaN are false, so such a symbol is in neither list.
Inside Classify(bool container, bool containee, const VELDockingBox& s, const VELDockingBox& o) {
    if (container && s.Min1 >= o.Min1 && s.Max1 <= o.Max1 && s.Min2 >= o.Min2 && s.Max2 <= o.Max2)
        return Inside::AsContainer;
    if (containee && s.Min1 > o.Min1 && s.Max1 < o.Max1 && s.Min2 > o.Min2 && s.Max2 < o.Max2)
        return Inside::AsContainee;
    return Inside::Neither;
}

// Reads one symbol as the scan does: its box through the container interface when it has one.
// False when it has neither docking interface.
bool ReadSymbol(const VELBaseUnknown_var& symbol, VELISchSymbolDockingContainer_var& container,
                VELISchSymbolDockingContainee_var& containee, VELDockingBox& box) {
    container = VELISchSymbolDockingContainer_var(symbol);
    containee = VELISchSymbolDockingContainee_var(symbol);
    if (container)
        container->GetBoundingBox(box.Min1, box.Max1, box.Min2, box.Max2);
    else if (containee)
        containee->GetBoundingBox(box.Min1, box.Max1, box.Min2, box.Max2);
    else
        return false;
    return true;
}

void Collect(Inside inside, const VELISchSymbolDockingContainer_var& container,
             const VELISchSymbolDockingContainee_var& containee,
             VELListValVELBaseUnknown_var& containees, VELListValVELBaseUnknown_var& containers) {
    if (inside == Inside::AsContainer)
        containers.Append(container);
    else if (inside == Inside::AsContainee)
        containees.Append(containee);
}

// The boxes of one view's symbols in list order, filed by their lower corner in a grid. A box
// inside the query box has its lower corner inside it, unless it is not finite or inverted:
// those are tested on every query.
class SymbolGrid {
public:
    struct Entry {
        VELBaseUnknown* Host = nullptr;
        VELDockingBox Box;
        bool Container = false;
        bool Containee = false;
        bool InView = true;
        bool Moved = false;
    };

    void Build(const VELListValVELBaseUnknown_var& symbols) {
        Entries.clear();
        Irregular.clear();
        EntryOf.clear();
        Moved.clear();
        Away = {};
        for (int i = 1; i <= symbols.Size(); ++i) {
            Entry entry;
            VELISchSymbolDockingContainer_var container;
            VELISchSymbolDockingContainee_var containee;
            if (!symbols[i] || !ReadSymbol(symbols[i], container, containee, entry.Box))
                continue;
            entry.Host = symbols[i]->GetImpl(0);
            entry.Container = static_cast<bool>(container);
            entry.Containee = static_cast<bool>(containee);
            EntryOf.emplace(entry.Host, static_cast<int>(Entries.size()));
            Entries.push_back(entry);
        }
        std::vector<int> regular;
        double low1 = 0.0, high1 = 0.0, low2 = 0.0, high2 = 0.0;
        for (int i = 0; i < static_cast<int>(Entries.size()); ++i) {
            const VELDockingBox& b = Entries[static_cast<std::size_t>(i)].Box;
            if (!VELDockingBoxIsRegular(b)) {
                Irregular.push_back(i);
                continue;
            }
            if (regular.empty()) {
                low1 = high1 = b.Min1;
                low2 = high2 = b.Min2;
            }
            low1 = std::min(low1, b.Min1), high1 = std::max(high1, b.Min1);
            low2 = std::min(low2, b.Min2), high2 = std::max(high2, b.Min2);
            regular.push_back(i);
        }
        Side = std::clamp(static_cast<int>(std::ceil(std::sqrt(regular.size()))), 1, 1024);
        Low1 = low1;
        Low2 = low2;
        Scale1 = high1 > low1 ? Side / (high1 - low1) : 0.0;
        Scale2 = high2 > low2 ? Side / (high2 - low2) : 0.0;
        // Two passes, so that each cell's entries stay in list order.
        std::vector<int> starts(static_cast<std::size_t>(Side) * Side + 1, 0);
        for (int i : regular)
            ++starts[CellOf(Entries[static_cast<std::size_t>(i)].Box) + 1];
        for (std::size_t k = 1; k < starts.size(); ++k)
            starts[k] += starts[k - 1];
        CellStart = starts;
        CellEntries.assign(regular.size(), 0);
        for (int i : regular)
            CellEntries[static_cast<std::size_t>(
                starts[CellOf(Entries[static_cast<std::size_t>(i)].Box)]++)] = i;
    }

    // The entries whose box may lie inside o, in list order.
    void Candidates(const VELDockingBox& o, std::vector<int>& out) const {
        out = Irregular;
        const int c0 = Cell(o.Min1, Low1, Scale1), c1 = Cell(o.Max1, Low1, Scale1);
        const int r0 = Cell(o.Min2, Low2, Scale2), r1 = Cell(o.Max2, Low2, Scale2);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const std::size_t cell = static_cast<std::size_t>(r) * Side + c;
                out.insert(out.end(), CellEntries.begin() + CellStart[cell],
                           CellEntries.begin() + CellStart[cell + 1]);
            }
        out.insert(out.end(), Moved.begin(), Moved.end());
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

    const Entry& At(int i) const { return Entries[static_cast<std::size_t>(i)]; }

    // Brings the grid to the geometry after the changes, in list order still. False when it
    // cannot tell that order or has too many boxes out of their cells: a symbol with a docking
    // interface that it never filed enters the view, or a filed one comes back elsewhere than
    // the place it left, or after other symbols entered or left meanwhile.
    bool Follow(const VELBaseUnknown* view,
                const std::vector<VELIDifGeometryChanges::Change>& changes) {
        using Kind = VELIDifGeometryChanges::Kind;
        for (const VELIDifGeometryChanges::Change& change : changes) {
            if (!change.Symbol)
                return false;
            const VELBaseUnknown_var symbol(change.Symbol);
            const auto at = EntryOf.find(symbol->GetImpl(0));
            const int entry = at == EntryOf.end() ? -1 : at->second;
            if (change.What == Kind::Geometry) {
                if (entry < 0
                        ? LiesIn(view, symbol) && HasDockingRole(symbol)
                        : Entries[static_cast<std::size_t>(entry)].InView && !Reread(entry, symbol))
                    return false;
                continue;
            }
            if (change.What == Kind::LeftView) {
                if (entry < 0 || !Entries[static_cast<std::size_t>(entry)].InView) {
                    Away.OrderKept = false;
                    continue;
                }
                if (Away.Entry >= 0)
                    return false;
                Away = {entry, change.Place, true};
                Entry& left = Entries[static_cast<std::size_t>(entry)];
                left.InView = false;
                left.Container = left.Containee = false;
                continue;
            }
            if (!LiesIn(view, symbol))
                continue;
            if (entry < 0) {
                if (HasDockingRole(symbol))
                    return false;
                Away.OrderKept = false;
                continue;
            }
            if (Away.Entry != entry || !Away.OrderKept || Away.Place != change.Place ||
                change.Place == 0)
                return false;
            Away = {};
            Entries[static_cast<std::size_t>(entry)].InView = true;
            if (!Reread(entry, symbol))
                return false;
        }
        return true;
    }

private:
    static bool LiesIn(const VELBaseUnknown* view, const VELBaseUnknown_var& symbol) {
        VELIDifView_var symbolView;
        VELSchDifModelServices::GetDifViewFromFeature(symbol, symbolView);
        return symbolView && symbolView->GetImpl(0) == view;
    }
    static bool HasDockingRole(const VELBaseUnknown_var& symbol) {
        VELISchSymbolDockingContainer_var container;
        VELISchSymbolDockingContainee_var containee;
        VELDockingBox box;
        return ReadSymbol(symbol, container, containee, box);
    }

    // Reads a filed symbol of the view again; one whose box changed is tested on every query
    // from then on, since its cell may no longer be the one it was filed in.
    bool Reread(int entry, const VELBaseUnknown_var& symbol) {
        Entry& filed = Entries[static_cast<std::size_t>(entry)];
        VELISchSymbolDockingContainer_var container;
        VELISchSymbolDockingContainee_var containee;
        VELDockingBox box;
        const bool read = ReadSymbol(symbol, container, containee, box);
        filed.Container = static_cast<bool>(container);
        filed.Containee = static_cast<bool>(containee);
        if (!read)
            return true;
        const bool same = box.Min1 == filed.Box.Min1 && box.Max1 == filed.Box.Max1 &&
                          box.Min2 == filed.Box.Min2 && box.Max2 == filed.Box.Max2;
        filed.Box = box;
        if (same || filed.Moved)
            return true;
        filed.Moved = true;
        Moved.push_back(entry);
        return Moved.size() <= MaxMoved;
    }

    static constexpr std::size_t MaxMoved = 64;

    int Cell(double value, double low, double scale) const {
        return VELDockingCellOf(value, low, scale, Side - 1);
    }
    int CellOf(const VELDockingBox& b) const {
        return Cell(b.Min2, Low2, Scale2) * Side + Cell(b.Min1, Low1, Scale1);
    }

    // The filed symbol that left the view last, until it comes back: where it was, and
    // whether no other symbol entered or left since.
    struct Departure {
        int Entry = -1;
        int Place = 0;
        bool OrderKept = true;
    };

    std::vector<Entry> Entries;
    std::unordered_map<const VELBaseUnknown*, int> EntryOf;
    std::vector<int> Moved;  // entries whose box changed since they were filed
    Departure Away;
    std::vector<int> Irregular;
    std::vector<int> CellStart;
    std::vector<int> CellEntries;
    int Side = 1;
    double Low1 = 0.0, Low2 = 0.0, Scale1 = 0.0, Scale2 = 0.0;
};

// The grid of the view collected last, for the generation it was read in.
struct ViewGrid {
    VELBaseUnknown_WR View;
    VELGenerationSource Source;
    bool HasGeneration = false;
    std::uint64_t Generation = 0;
    int Collections = 0;
    bool Built = false;
    SymbolGrid Grid;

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
        if (HasGeneration && generation != Generation && Built && Follow(view, changes))
            Generation = generation;
        if (!HasGeneration || generation != Generation) {
            HasGeneration = true;
            Generation = generation;
            Built = false;
            Collections = 0;
        }
        // A grid that can follow the changes outlives its generation, so it is built at once.
        return Built || ++Collections >= (changes ? 1 : 2);
    }

    // Brings the grid up to date with the changes since its generation.
    bool Follow(const VELBaseUnknown* view, const VELIDifGeometryChanges_var& changes) {
        if (!changes)
            return false;
        try {
            std::vector<VELIDifGeometryChanges::Change> since;
            return changes->GetChangesSince(Generation, since) == S_OK && Grid.Follow(view, since);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    void Build(VELBaseUnknown* view, const VELListValVELBaseUnknown_var& symbols) {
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
                const SymbolGrid::Entry& entry = grid.Grid.At(i);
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
        if (!ReadSymbol(symbols[i], container, containee, symbolBox))
            continue;
        Collect(
            Classify(static_cast<bool>(container), static_cast<bool>(containee), symbolBox, box),
            container, containee, containees, containers);
    }
}
