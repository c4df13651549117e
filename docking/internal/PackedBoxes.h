// The boxes of a short list of containers in list order, one array per coordinate, so that a
// query compares every entry in a few vector steps and answers its entries as bits (entry i
// at bit i). VELBoxIndex keeps its records here below the size at which it lays out a grid.
//
//   VELPackedBoxes boxes;
//   boxes.Assign(n);  boxes.Set(0, host, box, false);  ...
//   std::uint64_t bits = boxes.MayTake(objectBox);
#pragma once

#include <cstdint>
#include <memory>

#include "docking/internal/DockingBox.h"

class VELBaseUnknown;

class VELPackedBoxes {
public:
    // Entries beyond this do not fit the bits of a query.
    static constexpr int MaxEntries = 64;

    int Size() const noexcept { return Used; }
    // size entries (at most MaxEntries), none of them a container until Set.
    void Assign(int size);
    // A new entry before entry (Size() to append; the list stays within MaxEntries), no
    // container until Set; the entries from there move back by one. Throws std::bad_alloc and
    // leaves the boxes as they were when it cannot grow.
    void InsertAt(int entry);
    // host null: the entry is no container and is never answered.
    void Set(int entry, const VELBaseUnknown* host, const VELDockingBox& box,
             bool offered) noexcept;

    const VELBaseUnknown* Host(int entry) const noexcept;
    VELDockingBox Box(int entry) const noexcept;
    bool Offered(int entry) const noexcept { return (OfferedBits >> entry) & 1U; }

    // The containers that strictly enclose box (the test of the offer itself, so that a NaN on
    // either side fails it) or that are offered whatever their box.
    std::uint64_t MayTake(const VELDockingBox& box) const noexcept;
    // The containers marked stale (VELStaleContainers).
    std::uint64_t Stale() const;

private:
    // Room for room entries, the present ones kept; room is even so that entries are compared
    // in pairs, and the entries past Used never enclose anything.
    void Reserve(int room);
    double* Coordinate(int axis) const noexcept { return Coordinates.get() + axis * Room; }

    // Min1, Max1, Min2, Max2: Room values each.
    std::unique_ptr<double[]> Coordinates;
    std::unique_ptr<const VELBaseUnknown*[]> Hosts;
    int Used = 0;
    int Room = 0;
    std::uint64_t OfferedBits = 0;
};
