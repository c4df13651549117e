// The indexed walk: which entries of a list of containers an offer of an object has to reach.
//
// An offer (InsertInSmallestContainer) to a container that does not strictly enclose the
// object, whose docking data is not stale and that is no super container returns 1 and changes
// nothing. When the host answers a geometry generation (VELIDifGeometryGeneration on the view),
// the boxes of a list's containers stay what they were while the generation and the list stay
// the same, so such offers can be skipped: VELOffers gives, in list order, only the positions
// that may take the object, and every position once anything that the index rests on changes
// (the generation, the list, or a container marked stale since the walk began). Without a
// generation every position is offered, exactly as the contract's walk does.
//
//   VELOffers offers = index.Offers(ChildContainers, self, box);
//   for (int i = offers.First(); i <= ChildContainers.Size() && r != S_OK; i = offers.Next(i))
//       ...offer entry i...
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "docking/internal/DockingBox.h"
#include "docking/internal/PackedBoxes.h"
#include "platform/host/DiagramModel.h"
#include "platform/runtime/List.h"
#include "platform/runtime/WeakRef.h"

class VELISchSymbolDockingContainee;

// A box a grid can file by its cells: finite, and not inverted on either axis. An inverted box
// covers no cell, yet a test of enclosure can still hold for it.
bool VELDockingBoxIsRegular(const VELDockingBox& box) noexcept;

// The cell of a coordinate on an axis of limit + 1 cells that starts at low, scale cells per
// unit; values outside land in the border cells. Monotonic in value, so a range of values
// covers the cells of the values within it.
int VELDockingCellOf(double value, double low, double scale, int limit) noexcept;

// The containers whose docking data is marked stale, by host object. Container adapters
// report their marks here; an index offers a listed container whatever its box.
class VELStaleContainers {
public:
    static void Mark(const void* adapter, const VELBaseUnknown* host);
    static void Clear(const void* adapter);
    // Changes whenever a container is marked.
    static std::uint64_t Version() noexcept { return Marks; }
    static bool Any() noexcept { return MarkedHosts != 0; }
    static bool Holds(const VELBaseUnknown* host);

private:
    // Read at every query and after every offer of an indexed walk, so kept where a read is
    // one load.
    static inline std::uint64_t Marks = 0;
    static inline std::size_t MarkedHosts = 0;
};

// The geometry generation of the view a container lies in, when its host answers one.
class VELGenerationSource {
public:
    // False when there is none to be had now (no view, or a host that answers none). Inline:
    // read at every query and after every offer of an indexed walk.
    bool Read(VELBaseUnknown* host, std::uint64_t& generation) {
        // Asked at once, so no reference is taken; the reference holds the interface pointer it
        // was given.
        if (VELBaseUnknown* alive = Source.Peek()) {
            generation = static_cast<VELIDifGeometryGeneration*>(alive)->GetGeometryGeneration();
            return true;
        }
        return !Unanswered && Find(host, generation);
    }

private:
    // Looks the view's answer up, once while the view lives.
    bool Find(VELBaseUnknown* host, std::uint64_t& generation);

    VELBaseUnknown_WR Source;
    // A view that does not answer the interface is not asked again.
    bool Unanswered = false;
};

// The positions a query found, in any order and some maybe twice, kept inline while they are
// few; After answers them in ascending order, each once.
class VELPositions {
public:
    // Past every position.
    static constexpr int End = std::numeric_limits<int>::max();

    void push_back(int position);
    // Once every position is in: sorts them when there are more than are kept inline. The few
    // inline ones are searched at every step instead, which costs less than their sort when,
    // as mostly, the walk ends at the first.
    void Order();
    // The smallest position above position, or End.
    int After(int position) const noexcept;

private:
    std::array<int, 8> Inline{};
    std::vector<int> More;
    std::size_t Used = 0;
};

// The boxes of one list of containers and the positions an offer may reach. A short list's
// entries lie packed in list order (VELPackedBoxes) and are compared in place, answering the
// positions as bits. Those of a list with a grid keep the slot they were filed in; their list
// positions are kept beside, so that an entry inserted into the list shifts positions without
// filing anything again.
class VELBoxIndex {
public:
    // Reads the box and the kind of every entry. With areas, also tells whether the list is
    // in the order of increasing area (InAreaOrder).
    void Build(const VELListValVELBaseUnknown_var& list, bool readAreas = false);
    // Files the container that was just put at position of the list; inOrder tells whether
    // the list is still in area order with it.
    void Insert(const VELListValVELBaseUnknown_var& list, int position, bool inOrder);
    // Whether queries are answered by MayTakeBits (a list without a grid) or by MayTake.
    bool Packed() const noexcept { return Entries.empty(); }
    // The positions whose container may take an object with this box, ordered for After:
    // strictly enclosing it, stale, a super container, or one whose box cannot be read.
    void MayTake(const VELDockingBox& box, VELPositions& positions) const;
    // The same positions of a packed index as bits: position p at bit p - 1.
    std::uint64_t MayTakeBits(const VELDockingBox& box) const;
    int Size() const noexcept { return Packed() ? Short.Size() : static_cast<int>(Entries.size()); }
    // No container of the list, as built, comes before the one ahead of it by area.
    bool InAreaOrder() const noexcept { return AreaOrder; }

private:
    // One cell's share of an entry: cells chain their filings through Next.
    struct Filing {
        int Entry = 0;
        int Next = -1;
    };
    struct Child {
        const VELBaseUnknown* Host = nullptr;  // null when it casts to no container
        VELDockingBox Box;
        int Position = 0;      // in the list, from 0, less Shift
        bool Offered = false;  // offered whatever its box
    };
    bool Encloses(int entry, const VELDockingBox& box) const noexcept;
    // Reads the container (box, kind, and the area when asked) from the list at position into
    // read, whose Position it leaves; false when it is no container.
    static bool Read(const VELListValVELBaseUnknown_var& list, int position, Child& read,
                     double* area);
    // Keeps what Read found as entry's record.
    void Keep(int entry, const Child& read);
    // Room for one more entry of a gridded index, by half. An index lives as long as its
    // container, so it keeps little spare room.
    void MakeRoom();
    void InsertPacked(const VELListValVELBaseUnknown_var& list, int position);
    // Moves the entries of a packed index to Entries and lays out a grid.
    void Unpack();
    void LayOut();
    void File(int entry);

    // The entries of a list without a grid, in list order.
    VELPackedBoxes Short;
    // Those of a list with a grid; empty for a packed one.
    std::vector<Child> Entries;
    // The grid of a list of GriddedFrom entries or more; a shorter list is packed.
    struct Grid {
        std::vector<int> Always;  // entries offered whatever their box
        std::vector<int> Large;   // entries of boxes that are not finite or inverted
        // One level: Side x Side cells over the bounds of the filed boxes.
        struct Level {
            int Side = 1;
            double Scale1 = 0.0, Scale2 = 0.0;
            std::size_t FirstCell = 0;  // of its cells in CellFirst, row-major
            int Filed = 0;
        };
        std::vector<Level> Levels;   // finest first
        std::vector<int> CellFirst;  // every level's cells: first filing or -1
        std::vector<Filing> Filings;
        double Low1 = 0.0, Low2 = 0.0;
    };
    std::unique_ptr<Grid> Gridded;
    int LaidOutFor = 0;  // entries the index was built or laid out for
    int Shift = 0;       // added to every entry's Position
    bool AreaOrder = false;
};

// The positions of one walk over a list: First, then Next after each position reached.
class VELOffers {
public:
    // Every position, in order. Provided rather than defaulted: `VELOffers()` would otherwise
    // zero the whole object (the positions' inline array included) before the members'
    // initializers, a block fill at every offer of the strict walk.
    VELOffers() noexcept {}
    // The positions the index gives for the box, while generation, list and stale marks hold.
    VELOffers(const VELBoxIndex& index, const VELDockingBox& box, VELGenerationSource& source,
              VELBaseUnknown* host, std::uint64_t generation,
              const VELListValVELBaseUnknown_var* list);

    // Past every position: ends a walk whose loop runs while the position is within the list.
    static constexpr int End = VELPositions::End;

    // Inline: asked once per offer of the walk.
    int First() const noexcept {
        if (!Indexed)
            return 1;
        if (Bitwise)
            return Bits != 0 ? std::countr_zero(Bits) + 1 : End;
        return Positions->After(0);
    }
    int Next(int position);

private:
    bool StillHolds();

    bool Indexed = false;
    // The positions as bits (position p at bit p - 1), from a packed index; else Positions,
    // made only then.
    bool Bitwise = false;
    std::uint64_t Bits = 0;
    std::optional<VELPositions> Positions;
    VELGenerationSource* Source = nullptr;
    VELBaseUnknown* Host = nullptr;
    std::uint64_t Generation = 0;
    std::uint64_t StaleVersion = 0;
    const VELListValVELBaseUnknown_var* List = nullptr;
    std::uint64_t Revision = 0;
};

// The index of one container's ChildContainers, rebuilt when the generation or the list
// changed, kept up to date when the container lists a child itself, and the generation source
// of the container.
class VELChildIndex {
public:
    VELOffers Offers(const VELListValVELBaseUnknown_var& children, VELBaseUnknown* host,
                     const VELDockingBox& box);
    VELGenerationSource& Generation() noexcept { return Source; }
    // Whether the index holds for the list as it is now and the list is in area order, so
    // that a child appended to it can be sorted in with SortLastEntryByKey.
    bool KnowsAreaOrder(const VELListValVELBaseUnknown_var& children, VELBaseUnknown* host);
    // After a KnowsAreaOrder that answered true, the append and SortLastEntryByKey by `area`,
    // which put the child at position: files it, or drops the index when anything else changed
    // meanwhile.
    void Listed(const VELListValVELBaseUnknown_var& children, VELBaseUnknown* host, int position,
                VELListValVELBaseUnknown_var::Key area);

private:
    VELGenerationSource Source;
    // Kept inline: a query reaches the boxes with one pointer fewer to follow.
    VELBoxIndex Children;
    bool Built = false;
    std::uint64_t BuiltGeneration = 0;
    std::uint64_t BuiltRevision = 0;
};

// Below this many entries a list is walked through: the few offers cost less than an index.
constexpr int VELIndexedFrom = 4;

VELOffers VELIndexedChildOffers(std::unique_ptr<VELChildIndex>& slot,
                                const VELListValVELBaseUnknown_var& children, VELBaseUnknown* host,
                                const VELDockingBox& box);

// The walk over a container's children from host, for an object whose box (as each child
// reads it: an object's box is the same through both docking interfaces, since only a view's
// container answers a box of its own and a view is no containee) is box. slot is the
// container's, made at first use; every position is offered when it cannot be made, and on
// lists too short to be worth an index (inline: most lists are).
inline VELOffers VELChildOffers(std::unique_ptr<VELChildIndex>& slot,
                                const VELListValVELBaseUnknown_var& children, VELBaseUnknown* host,
                                const VELDockingBox& box) {
    if (children.Size() < VELIndexedFrom)
        return VELOffers();
    return VELIndexedChildOffers(slot, children, host, box);
}

// The candidates of one children update: indexed once, when the generation can be had, and
// used for every containee while it holds.
class VELCandidateIndex {
public:
    VELCandidateIndex(std::unique_ptr<VELChildIndex>& slot,
                      const VELListValVELBaseUnknown_var& candidates, VELBaseUnknown* host);
    // The walk over the candidates for one containee, through its containee interface (every
    // candidate when null).
    VELOffers Offers(VELISchSymbolDockingContainee* containee);

private:
    VELGenerationSource* Source = nullptr;
    VELBaseUnknown* Host = nullptr;
    bool Indexed = false;
    std::uint64_t Generation = 0;
    VELBoxIndex Candidates;
};
