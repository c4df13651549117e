// The allocation-failure loop of the reliability tests: run one operation with the runtime
// allocator failing once at its 1st, 2nd, ... allocation, until a run injects nothing.
//
// The body builds its fixture, calls Arm() right before the operation and Disarm() right
// after it (Pause() and Resume() around a check in the middle) (which tells whether a failure was
// injected), checks the outcome, and tears its fixture down. The loop checks that each run leaves
// no runtime object alive and counts the points tried, for the summary line.
//
//   const int points = VELForEachFailurePoint([](VELFailureInjection& injection) {
//       VELDiagramBuilder b;  ...
//       injection.Arm();  operation();  const bool injected = injection.Disarm();
//       ...check...
//   });
#pragma once

#include <cstdint>
#include <gtest/gtest.h>

#include "platform/runtime/Allocator.h"

class VELFailureInjection {
public:
    explicit VELFailureInjection(std::uint64_t succeeding) : Succeeding(succeeding) {}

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
    // ... and goes on where it stopped, unless the failure has been injected already.
    void Resume() {
        ArmedAt = VELAllocator::AllocationCount();
        if (VELAllocator::InjectedFailures() == Start && Used <= Succeeding)
            VELAllocator::FailAfter(Succeeding - Used, VELAllocator::FailOnce);
    }
    bool Disarm() {
        VELAllocator::ClearFailure();
        Injected = VELAllocator::InjectedFailures() != Start;
        return Injected;
    }
    std::uint64_t Point() const noexcept { return Succeeding; }
    bool WasInjected() const noexcept { return Injected; }

private:
    std::uint64_t Succeeding;
    std::uint64_t Start = 0;
    std::uint64_t Used = 0;
    std::uint64_t ArmedAt = 0;
    bool Injected = false;
};

// Failure points tried by every loop of the process, for the summary line.
inline long& VELFailurePointsTried() {
    static long points = 0;
    return points;
}

template <class Body> int VELForEachFailurePoint(Body body) {
    for (std::uint64_t n = 0; n < 100000; ++n) {
        const std::int64_t live = VELAllocator::LiveObjects();
        VELFailureInjection injection(n);
        body(injection);
        VELAllocator::ClearFailure();
        ++VELFailurePointsTried();
        EXPECT_EQ(VELAllocator::LiveObjects(), live)
            << "runtime objects left alive with allocation " << n + 1 << " failing";
        if (!injection.WasInjected() || testing::Test::HasFailure())
            return static_cast<int>(n + 1);
    }
    ADD_FAILURE() << "the operation never ran without an injected failure";
    return 0;
}
