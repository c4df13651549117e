// The console's flat name index finds what was filed and nothing that was taken out, through
// growth and through erasures in the middle of long probe runs, filed with or without a look-up.
#include "script/FlatIndex.h"

#include <gtest/gtest.h>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Few distinct hashes, so that entries share long runs of slots.
struct CrowdedHash {
    std::size_t operator()(int key) const { return static_cast<std::size_t>(key % 5); }
};

class FlatIndexTest : public ::testing::TestWithParam<bool> {};

TEST_P(FlatIndexTest, AgreesWithAMapThroughInsertsAndErasures) {
    using Index = veldock::FlatIndex<int, CrowdedHash>;
    Index index;
    if (GetParam())
        index.Reserve(600);
    std::vector<int> keys;  // the key of each position
    std::unordered_map<int, std::uint32_t> expected;
    const auto keyOf = [&](std::uint32_t at) { return keys[at]; };
    std::mt19937 random(7);
    for (int step = 0; step < 4000; ++step) {
        const int key = static_cast<int>(random() % 700);
        const bool erase = random() % 3 == 0;
        if (erase) {
            index.Erase(key, keyOf);
            expected.erase(key);
        } else if (step % 2 == 1) {
            // InsertNew files a key only once, and tells which call filed it.
            const auto position = static_cast<std::uint32_t>(keys.size());
            keys.push_back(key);
            const bool filed = index.InsertNew(key, position, keyOf);
            ASSERT_EQ(filed, expected.count(key) == 0) << "step " << step;
            if (filed)
                expected[key] = position;
        } else if (!expected.count(key)) {
            const auto position = static_cast<std::uint32_t>(keys.size());
            keys.push_back(key);
            index.Insert(key, position);
            expected[key] = position;
        }
        ASSERT_EQ(index.Size(), expected.size()) << "step " << step;
    }
    for (int key = 0; key < 700; ++key) {
        const auto found = expected.find(key);
        EXPECT_EQ(index.Find(key, keyOf), found == expected.end() ? Index::None : found->second)
            << "key " << key;
    }
}

INSTANTIATE_TEST_SUITE_P(GrownOrReserved, FlatIndexTest, ::testing::Bool());

}  // namespace
