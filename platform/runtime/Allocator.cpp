#include "platform/runtime/Allocator.h"

#include <cstdlib>

namespace VELAllocator {
namespace {

// The host is single-threaded; plain counters suffice.
struct Counters {
    std::int64_t LiveObjects = 0;
    std::int64_t LiveBytes = 0;
    std::uint64_t Allocations = 0;
    std::uint64_t Injected = 0;
    bool Armed = false;
    std::uint64_t SucceedingLeft = 0;
    FailureMode Mode = FailOnce;
};

Counters& State() noexcept {
    static Counters counters;
    return counters;
}

bool InjectFailure(Counters& state) noexcept {
    if (!state.Armed)
        return false;
    if (state.SucceedingLeft > 0) {
        --state.SucceedingLeft;
        return false;
    }
    if (state.Mode == FailOnce)
        state.Armed = false;
    ++state.Injected;
    return true;
}

}  // namespace

void* Allocate(std::size_t size, Kind kind) noexcept {
    Counters& state = State();
    ++state.Allocations;
    if (InjectFailure(state))
        return nullptr;
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block && kind == Kind::Object) {
        ++state.LiveObjects;
        state.LiveBytes += static_cast<std::int64_t>(size);
    }
    return block;
}

void Free(void* block, std::size_t size, Kind kind) noexcept {
    if (!block)
        return;
    if (kind == Kind::Object) {
        Counters& state = State();
        --state.LiveObjects;
        state.LiveBytes -= static_cast<std::int64_t>(size);
    }
    std::free(block);
}

std::int64_t LiveObjects() noexcept { return State().LiveObjects; }
std::int64_t LiveBytes() noexcept { return State().LiveBytes; }
std::uint64_t AllocationCount() noexcept { return State().Allocations; }
std::uint64_t InjectedFailures() noexcept { return State().Injected; }

void FailAfter(std::uint64_t succeeding, FailureMode mode) noexcept {
    Counters& state = State();
    state.Armed = true;
    state.SucceedingLeft = succeeding;
    state.Mode = mode;
}

void ClearFailure() noexcept { State().Armed = false; }

}  // namespace VELAllocator
