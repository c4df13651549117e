// The allocation-failure loop of the tests: runs one operation with the runtime allocator
// failing at its 1st, 2nd, ... allocation, once or from then on, until a run injects nothing,
// and checks after every point that the run left no runtime object alive.
//
// The body builds its fixture, calls Arm() right before the operation and Disarm() right after
// it (Pause() and Resume() around a check in the middle), checks the outcome, and tears its
// fixture down. A body that runs the point in a child process tells the loop what happened there
// with Report().
//
//   const int points = VELForEachFailurePoint(mode, [](VELFailureInjection& injection) {
//       VELDiagramBuilder b;  ...
//       injection.Arm();  operation();  const bool injected = injection.Disarm();
//       ...check...  << injection;
//   });
#pragma once

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>

#include "platform/runtime/Allocator.h"

// No operation of the tests comes near this many allocations; a loop that reaches it never ran
// without a failure and is reported as such.
inline constexpr std::uint64_t VELFailureLoopBound = 10000;

inline const char* VELFailureModeName(VELAllocator::FailureMode mode) {
    return mode == VELAllocator::FailOnce ? "Once" : "FromThenOn";
}

class VELFailureInjection {
public:
    VELFailureInjection(std::uint64_t succeeding, VELAllocator::FailureMode mode)
        : Succeeding(succeeding), Mode(mode) {}

    void Arm() {
        Start = VELAllocator::InjectedFailures();
        Used = 0;
        Resume();
    }
    // Stops counting allocations (for a check between two steps of the operation) ...
    void Pause() {
        Used += VELAllocator::AllocationCount() - ArmedAt;
        VELAllocator::ClearFailure();
    }
    // ... and goes on where it stopped: before the failure point, towards it; past it, failing
    // again from then on in that mode.
    void Resume() {
        ArmedAt = VELAllocator::AllocationCount();
        if (VELAllocator::InjectedFailures() != Start) {
            if (Mode == VELAllocator::FailFromThenOn)
                VELAllocator::FailAfter(0, Mode);
            return;
        }
        if (Used <= Succeeding)
            VELAllocator::FailAfter(Succeeding - Used, Mode);
    }
    bool Disarm() {
        VELAllocator::ClearFailure();
        Injected = VELAllocator::InjectedFailures() != Start;
        return Injected;
    }
    // For a point run in a child process: whether a failure was injected there.
    void Report(bool injected) noexcept { Injected = injected; }

    // Allocations let through before the first failure.
    std::uint64_t Point() const noexcept { return Succeeding; }
    VELAllocator::FailureMode FailureMode() const noexcept { return Mode; }
    bool WasInjected() const noexcept { return Injected; }

    friend std::ostream& operator<<(std::ostream& out, const VELFailureInjection& injection) {
        return out << "allocation " << injection.Succeeding + 1 << " failing"
                   << (injection.Mode == VELAllocator::FailOnce ? " once" : " and every one after");
    }

private:
    std::uint64_t Succeeding;
    VELAllocator::FailureMode Mode;
    std::uint64_t Start = 0;
    std::uint64_t Used = 0;
    std::uint64_t ArmedAt = 0;
    bool Injected = false;
};

// Runs body at failure points 0, 1, 2, ... in the given mode until a run injects nothing, a
// check fails, or the bound is reached. Gives the points tried.
template <class Body>
int VELForEachFailurePoint(VELAllocator::FailureMode mode, Body body,
                           std::uint64_t bound = VELFailureLoopBound) {
    for (std::uint64_t n = 0; n < bound; ++n) {
        const std::int64_t live = VELAllocator::LiveObjects();
        VELFailureInjection injection(n, mode);
        body(injection);
        VELAllocator::ClearFailure();
        EXPECT_EQ(VELAllocator::LiveObjects(), live)
            << "runtime objects left alive with " << injection;
        if (!injection.WasInjected() || testing::Test::HasFailure())
            return static_cast<int>(n + 1);
    }
    ADD_FAILURE() << "the operation never ran without an injected failure in " << bound
                  << " points";
    return static_cast<int>(bound);
}

// The summary line of one loop, gathered into docs/reliability.md.
inline void VELPrintFailurePoints(const char* operation, VELAllocator::FailureMode mode,
                                  int points) {
    std::printf("VEL-RELIABILITY allocation-failure %s %s: points=%d\n", operation,
                VELFailureModeName(mode), points);
}
