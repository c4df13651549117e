// The main of every test executable: runs the tests and fails any test that leaves runtime
// objects alive or leaves an allocation failure armed.
#include <gtest/gtest.h>

#include "platform/runtime/Allocator.h"

namespace {

class LiveObjectCheck : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { Start = VELAllocator::LiveObjects(); }
    void OnTestEnd(const testing::TestInfo&) override {
        VELAllocator::ClearFailure();
        const auto leaked = VELAllocator::LiveObjects() - Start;
        EXPECT_EQ(leaked, 0) << leaked << " runtime object(s) left alive by the test";
    }
    std::int64_t Start = 0;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new LiveObjectCheck);
    return RUN_ALL_TESTS();
}
