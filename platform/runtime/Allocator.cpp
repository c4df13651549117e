/*
 * Serves each request from the block pool or from malloc, depending on kind and size, and keeps
 * the counters that tests read. Allocate counts the attempt, lets the countdown for that kind
 * decide whether to fail it, and only then takes memory. Free works out the pool-or-malloc choice
 * again from size and kind, so both must be the values Allocate was given. Every function shares
 * the one Counters object behind State.
 */
#include "platform/runtime/Allocator.h"

#include <cstdlib>

#include "platform/runtime/internal/BlockPool.h"

namespace VELAllocator {
namespace {

struct Countdown {
    bool Armed = false;
    std::uint64_t SucceedingLeft = 0;
    FailureMode Mode = FailOnce;
};

// The host is single-threaded; plain counters suffice.
struct Counters {
    std::int64_t LiveObjects = 0;
    std::int64_t LiveBytes = 0;
    std::int64_t LiveStorageBytes = 0;
    std::uint64_t Allocations = 0;
    std::uint64_t Injected = 0;
    Countdown Objects;
    Countdown Storage;
};

Counters& State() noexcept {
    static Counters counters;
    return counters;
}

// With SucceedingLeft 2 and FailOnce, calls one and two lower it to 1 and 0 and succeed, the third
// fails and disarms, and the fourth succeeds. With FailFromThenOn the countdown stays armed at 0,
// so later calls keep failing.
bool InjectFailure(Countdown& countdown) noexcept {
    if (!countdown.Armed)
        return false;
    if (countdown.SucceedingLeft > 0) {
        --countdown.SucceedingLeft;
        return false;
    }
    if (countdown.Mode == FailOnce)
        countdown.Armed = false;
    return true;
}

// Meta-classes live until the process ends: kept out of the slabs, they never hold one. The
// blocks a growing container leaves behind are free memory of the C allocator, where in a slab
// they would stay spent until a block of their size is asked for.
bool Pooled(std::size_t size, Kind kind) noexcept {
    return kind == Kind::Object && VELBlockPool::Serves(size);
}

}  // namespace

void* Allocate(std::size_t size, Kind kind) noexcept {
    Counters& state = State();
    ++state.Allocations;
    // Permanent blocks share the countdown of Objects. An injected failure returns before the live
    // counters change, though the attempt has been counted.
    if (InjectFailure(kind == Kind::Storage ? state.Storage : state.Objects)) {
        ++state.Injected;
        return nullptr;
    }
    // malloc(0) may give null, which callers would take for a failure, so one byte is requested
    // instead.
    void* block =
        Pooled(size, kind) ? VELBlockPool::Allocate(size) : std::malloc(size == 0 ? 1 : size);
    if (block && kind == Kind::Object) {
        ++state.LiveObjects;
        state.LiveBytes += static_cast<std::int64_t>(size);
    }
    if (block && kind == Kind::Storage)
        state.LiveStorageBytes += static_cast<std::int64_t>(size);
    return block;
}

void Free(void* block, std::size_t size, Kind kind) noexcept {
    if (!block)
        return;
    Counters& state = State();
    if (kind == Kind::Object) {
        --state.LiveObjects;
        state.LiveBytes -= static_cast<std::int64_t>(size);
    }
    if (kind == Kind::Storage)
        state.LiveStorageBytes -= static_cast<std::int64_t>(size);
    if (Pooled(size, kind))
        VELBlockPool::Free(block, size);
    else
        std::free(block);
}

std::int64_t LiveObjects() noexcept {
    return State().LiveObjects;
}
std::int64_t LiveBytes() noexcept {
    return State().LiveBytes;
}
std::int64_t LiveStorageBytes() noexcept {
    return State().LiveStorageBytes;
}
std::uint64_t AllocationCount() noexcept {
    return State().Allocations;
}
std::uint64_t InjectedFailures() noexcept {
    return State().Injected;
}
std::size_t HeldSlabs() noexcept {
    return VELBlockPool::SlabCount();
}

void FailAfter(std::uint64_t succeeding, FailureMode mode) noexcept {
    // Replaces the whole countdown, so a second call starts counting afresh.
    State().Objects = {true, succeeding, mode};
}

void FailStorageAfter(std::uint64_t succeeding, FailureMode mode) noexcept {
    State().Storage = {true, succeeding, mode};
}

void ClearFailure() noexcept {
    Counters& state = State();
    state.Objects.Armed = false;
    state.Storage.Armed = false;
}

}  // namespace VELAllocator
