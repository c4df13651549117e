// VELSymbolGrid: the boxes of one view's symbols, filed for the collections of children
// updates (docking/internal/ViewSymbols.h), and the read of one symbol that the collections
// and the grid share.
#pragma once

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "docking/SymbolDocking.h"
#include "docking/internal/ChildIndex.h"
#include "platform/host/DiagramModel.h"

// Reads one symbol as the scan does: its box through the container interface when it has one.
// False when it has neither docking interface.
inline bool VELSchDockingReadSymbol(const VELBaseUnknown_var& symbol,
                                    VELISchSymbolDockingContainer_var& container,
                                    VELISchSymbolDockingContainee_var& containee,
                                    VELDockingBox& box) {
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

// The boxes of one view's symbols in list order, filed by their lower corner in a grid. A box
// inside the query box has its lower corner inside it, unless it is not finite or inverted:
// those are tested on every query, as are boxes that changed since they were filed.
class VELSymbolGrid {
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
        Away.clear();
        AwayInOrder = true;
        for (int i = 1; i <= symbols.Size(); ++i) {
            Entry entry;
            VELISchSymbolDockingContainer_var container;
            VELISchSymbolDockingContainee_var containee;
            if (!symbols[i] ||
                !VELSchDockingReadSymbol(symbols[i], container, containee, entry.Box))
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
    // interface that it never filed enters the view, or a filed one comes back other than by
    // undoing the last departure still open (the same symbol at the place it left).
    bool Follow(const VELBaseUnknown* view,
                const std::vector<VELIDifGeometryChanges::Change>& changes) {
        using Kind = VELIDifGeometryChanges::Kind;
        for (const VELIDifGeometryChanges::Change& change : changes) {
            if (!change.Symbol)
                return false;
            const VELBaseUnknown_var symbol(change.Symbol);
            const auto at = EntryOf.find(symbol->GetImpl(0));
            const int entry = at == EntryOf.end() ? -1 : at->second;
            const bool followed = change.What == Kind::Geometry ? Moves(view, entry, symbol)
                                  : change.What == Kind::LeftView
                                      ? Leaves(entry, change.Place)
                                      : Enters(view, entry, symbol, change.Place);
            if (!followed)
                return false;
        }
        return true;
    }

private:
    bool Moves(const VELBaseUnknown* view, int entry, const VELBaseUnknown_var& symbol) {
        if (entry < 0)
            return !(LiesIn(view, symbol) && HasDockingRole(symbol));
        return !Entries[static_cast<std::size_t>(entry)].InView || Reread(entry, symbol);
    }

    // A filed symbol that leaves keeps its slot, found by no query, until it comes back.
    bool Leaves(int entry, int place) {
        if (entry < 0 || !Entries[static_cast<std::size_t>(entry)].InView) {
            // Maybe a symbol of this view that has no slot: the places noted shift.
            AwayInOrder = Away.empty();
            return true;
        }
        Away.push_back({entry, place});
        Entry& left = Entries[static_cast<std::size_t>(entry)];
        left.InView = false;
        left.Container = left.Containee = false;
        return true;
    }

    // Departures undone in the reverse order, each at the place it left, give the list back
    // as it was, so the slot is right again.
    bool Enters(const VELBaseUnknown* view, int entry, const VELBaseUnknown_var& symbol,
                int place) {
        if (!LiesIn(view, symbol))
            return true;
        if (entry < 0) {
            AwayInOrder = AwayInOrder && Away.empty();
            return !HasDockingRole(symbol);
        }
        if (!AwayInOrder || Away.empty() || Away.back().Entry != entry ||
            Away.back().Place != place || place == 0)
            return false;
        Away.pop_back();
        AwayInOrder = true;
        Entries[static_cast<std::size_t>(entry)].InView = true;
        return Reread(entry, symbol);
    }

    static bool LiesIn(const VELBaseUnknown* view, const VELBaseUnknown_var& symbol) {
        VELIDifView_var symbolView;
        VELSchDifModelServices::GetDifViewFromFeature(symbol, symbolView);
        return symbolView && symbolView->GetImpl(0) == view;
    }
    static bool HasDockingRole(const VELBaseUnknown_var& symbol) {
        VELISchSymbolDockingContainer_var container;
        VELISchSymbolDockingContainee_var containee;
        VELDockingBox box;
        return VELSchDockingReadSymbol(symbol, container, containee, box);
    }

    // Reads a filed symbol of the view again; one whose box changed is tested on every query
    // from then on, since its cell may no longer be the one it was filed in. False for one that
    // no longer answers a docking interface (or could not be cast for want of memory): the
    // grid is built anew rather than keeping that answer.
    bool Reread(int entry, const VELBaseUnknown_var& symbol) {
        Entry& filed = Entries[static_cast<std::size_t>(entry)];
        VELISchSymbolDockingContainer_var container;
        VELISchSymbolDockingContainee_var containee;
        VELDockingBox box;
        if (!VELSchDockingReadSymbol(symbol, container, containee, box))
            return false;
        filed.Container = static_cast<bool>(container);
        filed.Containee = static_cast<bool>(containee);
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

    // A filed symbol that left the view and the place it left.
    struct Departure {
        int Entry = -1;
        int Place = 0;
    };

    std::vector<Entry> Entries;
    std::unordered_map<const VELBaseUnknown*, int> EntryOf;
    std::vector<int> Moved;  // entries whose box changed since they were filed
    // The departures not undone yet, the last one last, and whether no symbol without a slot
    // entered or left while any was open.
    std::vector<Departure> Away;
    bool AwayInOrder = true;
    std::vector<int> Irregular;
    std::vector<int> CellStart;
    std::vector<int> CellEntries;
    int Side = 1;
    double Low1 = 0.0, Low2 = 0.0, Scale1 = 0.0, Scale2 = 0.0;
};
