// Checks that a test leaves no runtime object alive. Every test executable runs the check
// after each test (TestMain.cpp); a test can also check a part of itself:
//
//   VELLiveObjectScope scope;
//   ... build and drop objects ...
//   EXPECT_EQ(scope.Leaked(), 0);
#pragma once

#include <cstdint>

#include "platform/runtime/Allocator.h"

class VELLiveObjectScope {
public:
    VELLiveObjectScope() : Start(VELAllocator::LiveObjects()) {}
    std::int64_t Leaked() const { return VELAllocator::LiveObjects() - Start; }

private:
    std::int64_t Start;
};
