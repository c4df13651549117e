/*
 * Keeps the boxes as four parallel coordinate arrays in one allocation, beside an array of host
 * pointers and a mask of offered entries. Assign and InsertAt make blank entries, Set fills them,
 * and MayTake and Stale then answer masks over them. Blank entries and spare room hold NaN, which
 * the paired comparison relies on to give them no bit. Host pointers are stored raw, without
 * taking a reference.
 */
#include "docking/internal/PackedBoxes.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "docking/internal/ChildIndex.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int Axes = 4;
// No comparison holds for it: an entry past the list or of no container encloses nothing.
constexpr double Nothing = std::numeric_limits<double>::quiet_NaN();

std::uint64_t LowBits(int count) noexcept {
    // Shifting a 64-bit value by 64 is undefined, so the full mask is a separate case. LowBits(3)
    // is 7.
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

}  // namespace

void VELPackedBoxes::Assign(int size) {
    assert(size <= MaxEntries && "too many entries to pack");
    // Emptied first, so that Reserve copies no old entries and the list is left empty if it
    // throws.
    Used = 0;
    OfferedBits = 0;
    Reserve(size);
    std::fill(Coordinates.get(), Coordinates.get() + Axes * Room, Nothing);
    std::fill(Hosts.get(), Hosts.get() + Room, nullptr);
    Used = size;
}

void VELPackedBoxes::InsertAt(int entry) {
    assert(Used < MaxEntries && "too many entries to pack");
    // Two at a time: an index lives as long as its container, so it keeps little spare room.
    if (Used == Room)
        Reserve(Room + 2);
    // Each axis opens its own gap. The ranges overlap, so the move runs from the back, and it
    // needs the one free slot ensured above.
    for (int axis = 0; axis < Axes; ++axis) {
        double* values = Coordinate(axis);
        std::move_backward(values + entry, values + Used, values + Used + 1);
        values[entry] = Nothing;
    }
    std::move_backward(Hosts.get() + entry, Hosts.get() + Used, Hosts.get() + Used + 1);
    Hosts[static_cast<std::size_t>(entry)] = nullptr;
    const std::uint64_t below = LowBits(entry);
    // Bits below the entry stay and the rest move up with their entries, leaving the new bit
    // clear. With entry 2, offered bits 1101 become 11001.
    OfferedBits = (OfferedBits & below) | ((OfferedBits & ~below) << 1);
    ++Used;
}

void VELPackedBoxes::Set(int entry, const VELBaseUnknown* host, const VELDockingBox& box,
                         bool offered) noexcept {
    const std::uint64_t bit = std::uint64_t{1} << entry;
    Hosts[static_cast<std::size_t>(entry)] = host;
    // An entry without a host never keeps an offered bit, since MayTake adds these bits without
    // looking at the host.
    OfferedBits = host && offered ? OfferedBits | bit : OfferedBits & ~bit;
    const VELDockingBox kept = host ? box : VELDockingBox{Nothing, Nothing, Nothing, Nothing};
    Coordinate(0)[entry] = kept.Min1;
    Coordinate(1)[entry] = kept.Max1;
    Coordinate(2)[entry] = kept.Min2;
    Coordinate(3)[entry] = kept.Max2;
}

const VELBaseUnknown* VELPackedBoxes::Host(int entry) const noexcept {
    return Hosts[static_cast<std::size_t>(entry)];
}

VELDockingBox VELPackedBoxes::Box(int entry) const noexcept {
    return {Coordinate(0)[entry], Coordinate(1)[entry], Coordinate(2)[entry], Coordinate(3)[entry]};
}

void VELPackedBoxes::Reserve(int room) {
    room += room % 2;
    if (room <= Room)
        return;
    // Left uninitialised (not every standard library has make_unique_for_overwrite): values
    // past Used are written before they are read.
    std::unique_ptr<double[]> coordinates(new double[static_cast<std::size_t>(Axes * room)]);
    // Both allocations come before any member changes, so a throw from either leaves the old
    // arrays in use.
    std::unique_ptr<const VELBaseUnknown*[]> hosts(
        new const VELBaseUnknown*[static_cast<std::size_t>(room)]);
    // The arrays lie Room values apart, so each is copied to its new offset: growing from 2 to 4
    // moves Max1 from index 2 to index 4. Coordinate still reads with the old Room, which is
    // therefore updated last.
    for (int axis = 0; axis < Axes; ++axis) {
        double* to = coordinates.get() + axis * room;
        std::copy(Coordinate(axis), Coordinate(axis) + Used, to);
        std::fill(to + Used, to + room, Nothing);
    }
    std::copy(Hosts.get(), Hosts.get() + Used, hosts.get());
    Coordinates = std::move(coordinates);
    Hosts = std::move(hosts);
    Room = room;
}

std::uint64_t VELPackedBoxes::MayTake(const VELDockingBox& box) const noexcept {
    std::uint64_t encloses = 0;
    const double* min1 = Coordinate(0);
    const double* max1 = Coordinate(1);
    const double* min2 = Coordinate(2);
    const double* max2 = Coordinate(3);
#if defined(__SSE2__)
    const __m128d objectMin1 = _mm_set1_pd(box.Min1);
    const __m128d objectMax1 = _mm_set1_pd(box.Max1);
    const __m128d objectMin2 = _mm_set1_pd(box.Min2);
    const __m128d objectMax2 = _mm_set1_pd(box.Max2);
    // Ordered comparisons: false wherever either side is NaN.
    for (int i = 0; i < Used; i += 2) {
        __m128d in = _mm_and_pd(_mm_cmplt_pd(_mm_loadu_pd(min1 + i), objectMin1),
                                _mm_cmpgt_pd(_mm_loadu_pd(max1 + i), objectMax1));
        in = _mm_and_pd(in, _mm_cmplt_pd(_mm_loadu_pd(min2 + i), objectMin2));
        in = _mm_and_pd(in, _mm_cmpgt_pd(_mm_loadu_pd(max2 + i), objectMax2));
        // The low lane gives bit i and the high lane bit i + 1. With three entries the last pair
        // also reads slot 3, which exists because Room is even and fails because it holds NaN.
        encloses |= static_cast<std::uint64_t>(_mm_movemask_pd(in)) << i;
    }
#else
    for (int i = 0; i < Used; ++i) {
        const bool in =
            box.Min1 > min1[i] && max1[i] > box.Max1 && box.Min2 > min2[i] && max2[i] > box.Max2;
        encloses |= static_cast<std::uint64_t>(in) << i;
    }
#endif
    return encloses | OfferedBits;
}

std::uint64_t VELPackedBoxes::Stale() const {
    std::uint64_t stale = 0;
    for (int i = 0; i < Used; ++i) {
        // Blank entries have no host to look up and are skipped.
        const VELBaseUnknown* host = Hosts[static_cast<std::size_t>(i)];
        if (host && VELStaleContainers::Holds(host))
            stale |= std::uint64_t{1} << i;
    }
    return stale;
}
