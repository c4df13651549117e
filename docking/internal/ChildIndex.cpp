#include "docking/internal/ChildIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <unordered_map>

#include "docking/SymbolDocking.h"
#include "platform/host/DiagramModel.h"

namespace {

// A box is filed at the finest level of the grid where it lies over at most this many cells.
constexpr long long MaxCellsPerBox = 16;
constexpr int MaxCellsPerAxis = 1024;
// Up to this many entries an index tests every box instead of keeping a grid: the records lie
// together, where a grid's query would reach its cells and filings in other blocks.
constexpr int GriddedFrom = 32;
// A packed index is looked at again once it has doubled, so it holds up to twice as many less one.
static_assert(2 * (GriddedFrom - 1) + 1 <= VELPackedBoxes::MaxEntries);

struct StaleRegistry {
    std::unordered_map<const void*, const VELBaseUnknown*> ByAdapter;
    std::unordered_map<const VELBaseUnknown*, int> Hosts;
};

// Never destroyed: adapters of objects that outlive static destruction still clear their mark.
StaleRegistry& Stale() {
    static StaleRegistry* registry = new StaleRegistry;
    return *registry;
}

}  // namespace

void VELStaleContainers::Mark(const void* adapter, const VELBaseUnknown* host) {
    StaleRegistry& registry = Stale();
    ++Marks;
    auto [at, added] = registry.ByAdapter.emplace(adapter, host);
    if (!added)
        return;
    ++registry.Hosts[host];
    MarkedHosts = registry.Hosts.size();
}

void VELStaleContainers::Clear(const void* adapter) {
    StaleRegistry& registry = Stale();
    auto at = registry.ByAdapter.find(adapter);
    if (at == registry.ByAdapter.end())
        return;
    auto host = registry.Hosts.find(at->second);
    if (host != registry.Hosts.end() && --host->second == 0)
        registry.Hosts.erase(host);
    registry.ByAdapter.erase(at);
    MarkedHosts = registry.Hosts.size();
}

bool VELStaleContainers::Holds(const VELBaseUnknown* host) {
    return Stale().Hosts.count(host) != 0;
}

bool VELGenerationSource::Find(VELBaseUnknown* host, std::uint64_t& generation) {
    VELIDifView_var view;
    VELSchDifModelServices::GetDifViewFromFeature(VELBaseUnknown_var(host), view);
    if (!view)
        return false;
    VELIDifGeometryGeneration_var answer(view);
    if (!answer) {
        Unanswered = true;
        return false;
    }
    Source = answer.GetPointer();
    generation = answer->GetGeometryGeneration();
    return true;
}

void VELPositions::push_back(int position) {
    if (Used < Inline.size()) {
        Inline[Used++] = position;
        return;
    }
    if (More.empty())
        More.assign(Inline.begin(), Inline.end());
    More.push_back(position);
    ++Used;
}

void VELPositions::Order() {
    if (More.empty())
        return;
    std::sort(More.begin(), More.end());
    More.erase(std::unique(More.begin(), More.end()), More.end());
}

int VELPositions::After(int position) const noexcept {
    if (!More.empty()) {
        const auto next = std::upper_bound(More.begin(), More.end(), position);
        return next == More.end() ? End : *next;
    }
    int next = End;
    for (std::size_t i = 0; i < Used; ++i)
        if (Inline[i] > position && Inline[i] < next)
            next = Inline[i];
    return next;
}

bool VELDockingBoxIsRegular(const VELDockingBox& box) noexcept {
    return std::isfinite(box.Min1) && std::isfinite(box.Max1) && std::isfinite(box.Min2) &&
           std::isfinite(box.Max2) && box.Min1 <= box.Max1 && box.Min2 <= box.Max2;
}

int VELDockingCellOf(double value, double low, double scale, int limit) noexcept {
    const double at = (value - low) * scale;
    if (!(at > 0.0))
        return 0;
    if (at >= static_cast<double>(limit))
        return limit;
    return static_cast<int>(at);
}

bool VELBoxIndex::Read(const VELListValVELBaseUnknown_var& list, int position, Child& read,
                       double* area) {
    VELISchSymbolDockingContainer_var container(list[position]);
    if (!container)
        return false;
    read.Host = container->GetImpl(0);
    VELDockingBox& box = read.Box;
    read.Offered = container->GetBoundingBox(box.Min1, box.Max1, box.Min2, box.Max2) == E_FAIL ||
                   container->IsSuperContainer();
    if (area)
        *area = container->GetArea();
    return true;
}

void VELBoxIndex::Keep(int entry, const Child& read) {
    if (Packed()) {
        Short.Set(entry, read.Host, read.Box, read.Offered);
        return;
    }
    Child& kept = Entries[static_cast<std::size_t>(entry)];
    const int position = kept.Position;
    kept = read;
    kept.Position = position;
}

void VELBoxIndex::Build(const VELListValVELBaseUnknown_var& list, bool readAreas) {
    const int size = list.Size();
    Entries.clear();
    Gridded.reset();
    Shift = 0;
    if (size < GriddedFrom) {
        Entries.shrink_to_fit();
        Short.Assign(size);
    } else {
        Short = VELPackedBoxes();
        Entries.assign(static_cast<std::size_t>(size), Child{});
        for (int i = 0; i < size; ++i)
            Entries[static_cast<std::size_t>(i)].Position = i;
    }
    // The check of the list's sort: an entry comes before the one ahead of it when both are
    // containers and its area is the smaller.
    AreaOrder = readAreas;
    bool previousIsContainer = false;
    double previousArea = 0.0;
    for (int i = 0; i < size; ++i) {
        double area = 0.0;
        Child read;
        const bool isContainer = Read(list, i + 1, read, readAreas ? &area : nullptr);
        if (isContainer)
            Keep(i, read);
        if (isContainer && previousIsContainer && previousArea > area)
            AreaOrder = false;
        previousIsContainer = isContainer;
        previousArea = area;
    }
    LaidOutFor = size;
    if (!Packed())
        LayOut();
}

void VELBoxIndex::Insert(const VELListValVELBaseUnknown_var& list, int position, bool inOrder) {
    AreaOrder = AreaOrder && inOrder;
    if (Packed()) {
        InsertPacked(list, position);
        return;
    }
    MakeRoom();
    const int entry = Size();
    // A child listed first moves every other one back at once.
    if (position == 1) {
        ++Shift;
    } else {
        for (Child& filed : Entries)
            if (filed.Position + Shift >= position - 1)
                ++filed.Position;
    }
    Child added;
    added.Position = position - 1 - Shift;
    Entries.push_back(added);
    if (!Read(list, position, Entries.back(), nullptr))
        return;
    // The grid is laid out again once the list has doubled, so that cells stay about one
    // entry each however the list grew.
    if (Size() > 2 * LaidOutFor)
        LayOut();
    else
        File(entry);
}

// Without a grid the entries lie in list order, entry i at position i + 1.
void VELBoxIndex::InsertPacked(const VELListValVELBaseUnknown_var& list, int position) {
    const int entry = position - 1;
    Short.InsertAt(entry);
    Child read;
    if (Read(list, position, read, nullptr))
        Keep(entry, read);
    // As a gridded index is laid out again, a packed one is looked at again once the list has
    // doubled (so that it never outgrows its bits): a grid from then on if it is long enough.
    if (Short.Size() <= 2 * LaidOutFor)
        return;
    LaidOutFor = Short.Size();
    if (Short.Size() >= GriddedFrom)
        Unpack();
}

void VELBoxIndex::Unpack() {
    std::vector<Child> entries(static_cast<std::size_t>(Short.Size()));
    for (int i = 0; i < Short.Size(); ++i) {
        Child& entry = entries[static_cast<std::size_t>(i)];
        entry.Host = Short.Host(i);
        entry.Box = Short.Box(i);
        entry.Offered = Short.Offered(i);
        entry.Position = i;
    }
    Entries = std::move(entries);
    Short = VELPackedBoxes();
    Shift = 0;
    LayOut();
}

void VELBoxIndex::MakeRoom() {
    if (Entries.size() < Entries.capacity())
        return;
    const std::size_t size = Entries.size();
    Entries.reserve(size + size / 2);
}

void VELBoxIndex::LayOut() {
    LaidOutFor = Size();
    Gridded = std::make_unique<Grid>();
    Grid& grid = *Gridded;
    int gridded = 0;
    double low1 = 0.0, high1 = 0.0, low2 = 0.0, high2 = 0.0;
    for (const Child& entry : Entries) {
        const VELDockingBox& box = entry.Box;
        if (!entry.Host || entry.Offered || !VELDockingBoxIsRegular(box))
            continue;
        if (gridded++ == 0) {
            low1 = box.Min1, high1 = box.Max1, low2 = box.Min2, high2 = box.Max2;
        } else {
            low1 = std::min(low1, box.Min1), high1 = std::max(high1, box.Max1);
            low2 = std::min(low2, box.Min2), high2 = std::max(high2, box.Max2);
        }
    }
    grid.Low1 = low1;
    grid.Low2 = low2;
    // The finest level has about one cell per entry; each next one halves the cells per axis,
    // down to one over which any box lies over few cells.
    std::size_t cells = 0;
    int side = std::clamp(static_cast<int>(std::ceil(std::sqrt(gridded))), 1, MaxCellsPerAxis);
    for (;;) {
        Grid::Level level;
        level.Side = side;
        level.Scale1 = high1 > low1 ? side / (high1 - low1) : 0.0;
        level.Scale2 = high2 > low2 ? side / (high2 - low2) : 0.0;
        level.FirstCell = cells;
        grid.Levels.push_back(level);
        cells += static_cast<std::size_t>(side) * side;
        if (static_cast<long long>(side) * side <= MaxCellsPerBox)
            break;
        side = (side + 1) / 2;
    }
    grid.CellFirst.assign(cells, -1);
    for (int i = 0; i < Size(); ++i)
        if (Entries[static_cast<std::size_t>(i)].Host)
            File(i);
    // Indexes live as long as their containers: no room is kept for filings that may never come.
    grid.Filings.shrink_to_fit();
}

void VELBoxIndex::File(int entry) {
    Grid& grid = *Gridded;
    const auto at = static_cast<std::size_t>(entry);
    if (Entries[at].Offered) {
        grid.Always.push_back(entry);
        return;
    }
    const VELDockingBox& box = Entries[at].Box;
    if (!VELDockingBoxIsRegular(box)) {
        grid.Large.push_back(entry);
        return;
    }
    // The finest level where the box lies over few cells, which the coarsest always is. A box
    // outside the laid-out bounds lands in the border cells, which still cover every point
    // inside it.
    for (Grid::Level& level : grid.Levels) {
        const int limit = level.Side - 1;
        const int c0 = VELDockingCellOf(box.Min1, grid.Low1, level.Scale1, limit);
        const int c1 = VELDockingCellOf(box.Max1, grid.Low1, level.Scale1, limit);
        const int r0 = VELDockingCellOf(box.Min2, grid.Low2, level.Scale2, limit);
        const int r1 = VELDockingCellOf(box.Max2, grid.Low2, level.Scale2, limit);
        if (static_cast<long long>(c1 - c0 + 1) * (r1 - r0 + 1) > MaxCellsPerBox &&
            &level != &grid.Levels.back())
            continue;
        ++level.Filed;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                int& first =
                    grid.CellFirst[level.FirstCell + static_cast<std::size_t>(r) * level.Side + c];
                grid.Filings.push_back(Filing{entry, first});
                first = static_cast<int>(grid.Filings.size()) - 1;
            }
        return;
    }
}

bool VELBoxIndex::Encloses(int entry, const VELDockingBox& box) const noexcept {
    const VELDockingBox& own = Entries[static_cast<std::size_t>(entry)].Box;
    // The test of the offer itself, so that a NaN on either side fails it.
    return box.Min1 > own.Min1 && own.Max1 > box.Max1 && box.Min2 > own.Min2 && own.Max2 > box.Max2;
}

void VELBoxIndex::MayTake(const VELDockingBox& box, VELPositions& positions) const {
    auto positionOf = [this](int entry) {
        return Entries[static_cast<std::size_t>(entry)].Position + Shift + 1;
    };
    const Grid& grid = *Gridded;
    for (int i : grid.Always)
        positions.push_back(positionOf(i));
    // The grid finds the boxes over the object's lower corner, which an enclosing box covers
    // only when the object's box is finite and not inverted; otherwise every box is tested.
    if (!VELDockingBoxIsRegular(box)) {
        for (int i = 0; i < Size(); ++i) {
            const Child& entry = Entries[static_cast<std::size_t>(i)];
            if (entry.Host && !entry.Offered && Encloses(i, box))
                positions.push_back(positionOf(i));
        }
    } else {
        for (int i : grid.Large)
            if (Encloses(i, box))
                positions.push_back(positionOf(i));
        for (const Grid::Level& level : grid.Levels) {
            if (level.Filed == 0)
                continue;
            const int row = VELDockingCellOf(box.Min2, grid.Low2, level.Scale2, level.Side - 1);
            const int column = VELDockingCellOf(box.Min1, grid.Low1, level.Scale1, level.Side - 1);
            for (int f = grid.CellFirst[level.FirstCell +
                                        static_cast<std::size_t>(row) * level.Side + column];
                 f >= 0; f = grid.Filings[static_cast<std::size_t>(f)].Next) {
                const int i = grid.Filings[static_cast<std::size_t>(f)].Entry;
                if (Encloses(i, box))
                    positions.push_back(positionOf(i));
            }
        }
    }
    if (VELStaleContainers::Any()) {
        for (int i = 0; i < Size(); ++i) {
            const Child& entry = Entries[static_cast<std::size_t>(i)];
            if (entry.Host && VELStaleContainers::Holds(entry.Host))
                positions.push_back(positionOf(i));
        }
    }
    positions.Order();
}

std::uint64_t VELBoxIndex::MayTakeBits(const VELDockingBox& box) const {
    const std::uint64_t bits = Short.MayTake(box);
    return VELStaleContainers::Any() ? bits | Short.Stale() : bits;
}

VELOffers::VELOffers(const VELBoxIndex& index, const VELDockingBox& box,
                     VELGenerationSource& source, VELBaseUnknown* host, std::uint64_t generation,
                     const VELListValVELBaseUnknown_var* list)
    : Indexed(true), Source(&source), Host(host), Generation(generation),
      StaleVersion(VELStaleContainers::Version()), List(list),
      Revision(list ? list->Revision() : 0) {
    Bitwise = index.Packed();
    if (Bitwise)
        Bits = index.MayTakeBits(box);
    else
        index.MayTake(box, Positions.emplace());
}

bool VELOffers::StillHolds() {
    std::uint64_t now = 0;
    return Source->Read(Host, now) && now == Generation &&
           VELStaleContainers::Version() == StaleVersion && (!List || List->Revision() == Revision);
}

int VELOffers::Next(int position) {
    if (!Indexed)
        return position + 1;
    // Whatever the offer at position changed, the walk goes on from the next position; once
    // what the index rests on has changed, it goes on through every position.
    if (!StillHolds()) {
        Indexed = false;
        return position + 1;
    }
    if (Bitwise) {
        Bits &= position >= 64 ? 0 : ~std::uint64_t{0} << position;
        return First();
    }
    return Positions->After(position);
}

VELOffers VELChildIndex::Offers(const VELListValVELBaseUnknown_var& children, VELBaseUnknown* host,
                                const VELDockingBox& box) {
    std::uint64_t generation = 0;
    if (!Source.Read(host, generation))
        return VELOffers();
    if (!Built || generation != BuiltGeneration || children.Revision() != BuiltRevision) {
        BuiltGeneration = generation;
        BuiltRevision = children.Revision();
        Built = false;
        try {
            Children.Build(children, true);
        } catch (const std::bad_alloc&) {
            return VELOffers();
        }
        // Reading the boxes changes nothing; should a host still move something meanwhile,
        // the index is not used and is built again next time.
        std::uint64_t after = 0;
        Built =
            Source.Read(host, after) && after == generation && children.Revision() == BuiltRevision;
        if (!Built)
            return VELOffers();
    }
    return VELOffers(Children, box, Source, host, generation, &children);
}

bool VELChildIndex::KnowsAreaOrder(const VELListValVELBaseUnknown_var& children,
                                   VELBaseUnknown* host) {
    std::uint64_t generation = 0;
    return Built && Children.InAreaOrder() && children.Revision() == BuiltRevision &&
           Source.Read(host, generation) && generation == BuiltGeneration;
}

void VELChildIndex::Listed(const VELListValVELBaseUnknown_var& children, VELBaseUnknown* host,
                           int position, VELListValVELBaseUnknown_var::Key area) {
    // The list as the sort left it: the reads below must not find it changed.
    const std::uint64_t revision = children.Revision();
    auto areaAt = [&](int at) {
        const VELBaseUnknown_var entry = children[at];
        return area(entry);
    };
    // The insertion made two new pairs of neighbours, both with the new child, whose area is
    // read once; the rest of the list stays in order. A NaN area is in order either way.
    const double added = areaAt(position);
    auto inOrder = [&](int first, int second) {
        if (first < 1 || second > children.Size())
            return true;
        const double ahead = first == position ? added : areaAt(first);
        const double behind = second == position ? added : areaAt(second);
        return !(behind < ahead);
    };
    const bool stillInOrder = inOrder(position - 1, position) && inOrder(position, position + 1);
    Built = false;
    try {
        Children.Insert(children, position, stillInOrder);
    } catch (const std::bad_alloc&) {
        return;
    }
    // Reading the new child changes nothing; should a host still change something meanwhile,
    // the index is built again next time.
    std::uint64_t after = 0;
    Built = Source.Read(host, after) && after == BuiltGeneration && children.Revision() == revision;
    BuiltRevision = revision;
}

VELOffers VELIndexedChildOffers(std::unique_ptr<VELChildIndex>& slot,
                                const VELListValVELBaseUnknown_var& children, VELBaseUnknown* host,
                                const VELDockingBox& box) {
    if (!slot)
        slot.reset(new (std::nothrow) VELChildIndex);
    if (!slot)
        return VELOffers();
    return slot->Offers(children, host, box);
}

VELCandidateIndex::VELCandidateIndex(std::unique_ptr<VELChildIndex>& slot,
                                     const VELListValVELBaseUnknown_var& candidates,
                                     VELBaseUnknown* host)
    : Host(host) {
    if (candidates.Size() < VELIndexedFrom)
        return;
    if (!slot)
        slot.reset(new (std::nothrow) VELChildIndex);
    if (!slot)
        return;
    Source = &slot->Generation();
    if (!Source->Read(host, Generation))
        return;
    Candidates.Build(candidates);
    std::uint64_t after = 0;
    Indexed = Source->Read(host, after) && after == Generation;
}

VELOffers VELCandidateIndex::Offers(VELISchSymbolDockingContainee* containee) {
    if (!Indexed)
        return VELOffers();
    std::uint64_t now = 0;
    if (!Source->Read(Host, now) || now != Generation) {
        Indexed = false;
        return VELOffers();
    }
    if (!containee)
        return VELOffers();
    VELDockingBox box;
    containee->GetBoundingBox(box.Min1, box.Max1, box.Min2, box.Max2);
    return VELOffers(Candidates, box, *Source, Host, Generation, nullptr);
}
