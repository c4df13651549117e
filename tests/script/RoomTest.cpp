// A container given room a piece at a time, as a session fed one statement per call gives it,
// grows by doubling: an exact reservation per piece would reallocate it on every call.
#include "script/Room.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::size_t Pieces = 10000;
// Doubling from one entry reaches Pieces in about log2(Pieces) = 14 steps.
constexpr int MostGrowths = 20;

TEST(Room, AVectorGivenRoomForOneAtATimeGrowsByDoubling) {
    std::vector<int> values;
    int growths = 0;
    for (std::size_t i = 0; i < Pieces; ++i) {
        const std::size_t before = values.capacity();
        veldock::MakeRoomFor(values, 1);
        growths += values.capacity() != before;
        values.push_back(static_cast<int>(i));
    }
    EXPECT_LE(growths, MostGrowths);
}

TEST(Room, AHashMapGivenRoomForOneAtATimeRehashesByDoubling) {
    std::unordered_map<std::string, int> names;
    int rehashes = 0;
    for (std::size_t i = 0; i < Pieces; ++i) {
        const std::size_t before = names.bucket_count();
        veldock::MakeRoomFor(names, 1);
        rehashes += names.bucket_count() != before;
        names.emplace(std::to_string(i), 0);
    }
    EXPECT_LE(rehashes, MostGrowths);
}

TEST(Room, AFirstLargePieceIsReservedExactly) {
    std::vector<int> values;
    veldock::MakeRoomFor(values, 1000);
    EXPECT_EQ(values.capacity(), 1000u);
}

}  // namespace
