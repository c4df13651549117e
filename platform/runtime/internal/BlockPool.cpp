#include "platform/runtime/internal/BlockPool.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdlib.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define VEL_POOL_MEMCHECK 1
#endif

namespace VELBlockPool {
namespace {

// Under the address sanitizer and under memcheck a block that is not handed out is closed, so
// that a use after free or past the end of a block is still reported inside a slab, and
// memcheck sees each handed-out block as one of the heap's for its leak check.
void Close(const void* block, std::size_t size) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(block, size);
#endif
#if defined(VEL_POOL_MEMCHECK)
    VALGRIND_MAKE_MEM_NOACCESS(block, size);
#endif
    (void)block;
    (void)size;
}

// Opens part of a block that is not handed out, for the pool's own bookkeeping.
void Open(const void* block, std::size_t size) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(block, size);
#endif
#if defined(VEL_POOL_MEMCHECK)
    VALGRIND_MAKE_MEM_DEFINED(block, size);
#endif
    (void)block;
    (void)size;
}

void HandOut(const void* block, std::size_t size) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(block, size);
#endif
#if defined(VEL_POOL_MEMCHECK)
    VALGRIND_MALLOCLIKE_BLOCK(block, size, 0, 0);
#endif
    (void)block;
    (void)size;
}

void TakeBack(const void* block) noexcept {
#if defined(VEL_POOL_MEMCHECK)
    VALGRIND_FREELIKE_BLOCK(block, 0);
#endif
    (void)block;
}

// A slab and the alignment the C allocator needs for it stay well below its threshold for
// mapped blocks, so slabs come from its heap and cost their size, not a mapping twice as large.
constexpr std::size_t SlabBytes = 16 * 1024;
// What a slab asks of the C allocator: its aligned window less the next block's header, so that
// a slab cut right after another one ends where the next aligned window begins. Asked for the
// whole window, each slab left a gap of almost another window before the next one, whose pages
// the allocator's bookkeeping touched: the host's build of a million symbols took 785 MB of
// resident memory instead of 537.
constexpr std::size_t SlabUsable = SlabBytes - 2 * sizeof(std::size_t);

struct Slab {
    std::size_t Live = 0;
    // The first byte never handed out; blocks lie back to back from the header to here.
    char* Unused = nullptr;
};
constexpr std::size_t SlabHeader = (sizeof(Slab) + Granule - 1) / Granule * Granule;

struct FreeBlock {
    FreeBlock* Next;
    FreeBlock* Previous;
    std::size_t Size;
};
static_assert(sizeof(FreeBlock) <= SmallestBlock);

constexpr std::size_t SizeClasses = LargestBlock / Granule + 1;

// The host is single-threaded, as the allocator's counters are.
struct State {
    // Doubly linked, so that a slab given back can take its blocks off in constant time each.
    FreeBlock* FreeBlocks[SizeClasses] = {};
    Slab* Current = nullptr;
    std::size_t Slabs = 0;
};

State& Pool() noexcept {
    static State state;
    return state;
}

constexpr std::size_t Rounded(std::size_t size) noexcept {
    return (size + Granule - 1) / Granule * Granule;
}

Slab* SlabOf(const void* block) noexcept {
    return reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(SlabBytes - 1));
}

char* FirstBlock(Slab* slab) noexcept {
    return reinterpret_cast<char*>(slab) + SlabHeader;
}

// Sets one link field of a free block, which stays poisoned around it.
void SetLink(FreeBlock* block, FreeBlock* FreeBlock::*link, FreeBlock* to) noexcept {
    Open(block, sizeof(FreeBlock));
    block->*link = to;
    Close(block, sizeof(FreeBlock));
}

// Takes a free block, readable for the duration, off its list.
void Unlink(State& pool, FreeBlock* block) noexcept {
    if (block->Previous)
        SetLink(block->Previous, &FreeBlock::Next, block->Next);
    else
        pool.FreeBlocks[block->Size / Granule] = block->Next;
    if (block->Next)
        SetLink(block->Next, &FreeBlock::Previous, block->Previous);
}

Slab* NewSlab(State& pool) noexcept {
    // posix_memalign, because aligned_alloc may refuse a size that is no multiple of the
    // alignment.
    void* memory = nullptr;
    if (posix_memalign(&memory, SlabBytes, SlabUsable) != 0)
        return nullptr;
    auto* slab = ::new (memory) Slab;
    slab->Unused = FirstBlock(slab);
    Close(slab->Unused, SlabUsable - SlabHeader);
    ++pool.Slabs;
    return slab;
}

void GiveBack(State& pool, Slab* slab) noexcept {
    for (char* at = FirstBlock(slab); at < slab->Unused;) {
        auto* block = reinterpret_cast<FreeBlock*>(at);
        Open(block, sizeof(FreeBlock));
        Unlink(pool, block);
        at += block->Size;
    }
    if (pool.Current == slab)
        pool.Current = nullptr;
    --pool.Slabs;
    Open(slab, SlabUsable);
    std::free(slab);
}

}  // namespace

void* Allocate(std::size_t size) noexcept {
    State& pool = Pool();
    const std::size_t rounded = Rounded(size);
    if (FreeBlock* block = pool.FreeBlocks[rounded / Granule]) {
        Open(block, sizeof(FreeBlock));
        Unlink(pool, block);
        Close(block, rounded);
        HandOut(block, size);
        ++SlabOf(block)->Live;
        return block;
    }
    Slab* slab = pool.Current;
    if (!slab || reinterpret_cast<char*>(slab) + SlabUsable - slab->Unused <
                     static_cast<std::ptrdiff_t>(rounded)) {
        slab = NewSlab(pool);
        if (!slab)
            return nullptr;
        pool.Current = slab;
    }
    char* block = slab->Unused;
    slab->Unused += rounded;
    ++slab->Live;
    HandOut(block, size);
    return block;
}

void Free(void* block, std::size_t size) noexcept {
    State& pool = Pool();
    const std::size_t rounded = Rounded(size);
    TakeBack(block);
    Open(block, rounded);
    auto* freed = static_cast<FreeBlock*>(block);
    FreeBlock*& head = pool.FreeBlocks[rounded / Granule];
    freed->Next = head;
    freed->Previous = nullptr;
    freed->Size = rounded;
    if (head)
        SetLink(head, &FreeBlock::Previous, freed);
    head = freed;
    Close(block, rounded);
    Slab* slab = SlabOf(block);
    if (--slab->Live == 0)
        GiveBack(pool, slab);
}

std::size_t SlabCount() noexcept {
    return Pool().Slabs;
}

}  // namespace VELBlockPool
