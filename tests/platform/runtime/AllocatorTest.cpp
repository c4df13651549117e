// The runtime allocator's blocks: aligned and disjoint, of the sizes it cuts from slabs and of
// those it leaves to the C allocator, of every kind; slabs handed back once empty; fault
// injection and counters as for any block.
#include "platform/runtime/Allocator.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

struct Block {
    unsigned char* Memory;
    std::size_t Size;
    VELAllocator::Kind Kind;
};

unsigned char Pattern(std::size_t index) {
    return static_cast<unsigned char>(index * 37 + 11);
}

// Allocates `count` blocks cycling through `sizes`, each filled with a pattern of its own.
std::vector<Block> AllocateFilled(const std::vector<std::size_t>& sizes, VELAllocator::Kind kind,
                                  std::size_t count) {
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t size = sizes[i % sizes.size()];
        auto* memory = static_cast<unsigned char*>(VELAllocator::Allocate(size, kind));
        EXPECT_NE(memory, nullptr) << "size " << size;
        if (!memory)
            break;
        std::memset(memory, Pattern(i), size);
        blocks.push_back({memory, size, kind});
    }
    return blocks;
}

// Every block still holds its own pattern: no two blocks overlap.
void ExpectIntact(const std::vector<Block>& blocks) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& block = blocks[i];
        const bool intact = std::all_of(block.Memory, block.Memory + block.Size,
                                        [&](unsigned char byte) { return byte == Pattern(i); });
        EXPECT_TRUE(intact) << "block " << i << " of size " << block.Size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.Memory) % VELAllocator::BlockAlignment,
                  0u);
    }
}

void FreeAll(std::vector<Block>& blocks) {
    for (const Block& block : blocks)
        VELAllocator::Free(block.Memory, block.Size, block.Kind);
    blocks.clear();
}

struct SizesRow {
    const char* Name;
    std::vector<std::size_t> Sizes;
    VELAllocator::Kind Kind;
};

void PrintTo(const SizesRow& row, std::ostream* out) {
    *out << row.Name;
}

class SmallBlocksTest : public testing::TestWithParam<SizesRow> {};

// Enough blocks to fill several slabs, freed in a shuffled order with new ones made between,
// so that freed blocks are handed out again among live ones.
TEST_P(SmallBlocksTest, StayDisjointThroughReuseAndGiveTheirSlabsBack) {
    const SizesRow& row = GetParam();
    const std::size_t slabsBefore = VELAllocator::HeldSlabs();
    const std::int64_t objectsBefore = VELAllocator::LiveObjects();
    const std::int64_t storageBefore = VELAllocator::LiveStorageBytes();

    std::vector<Block> blocks = AllocateFilled(row.Sizes, row.Kind, 3000);
    ExpectIntact(blocks);
    std::mt19937 random(7);
    std::shuffle(blocks.begin(), blocks.end(), random);
    std::vector<Block> freed(blocks.begin(), blocks.begin() + 1500);
    blocks.erase(blocks.begin(), blocks.begin() + 1500);
    FreeAll(freed);
    // Patterns are per position: refill the survivors and the new ones in one numbering.
    std::vector<Block> more = AllocateFilled(row.Sizes, row.Kind, 1500);
    blocks.insert(blocks.end(), more.begin(), more.end());
    for (std::size_t i = 0; i < blocks.size(); ++i)
        std::memset(blocks[i].Memory, Pattern(i), blocks[i].Size);
    ExpectIntact(blocks);

    FreeAll(blocks);
    EXPECT_EQ(VELAllocator::HeldSlabs(), slabsBefore);
    EXPECT_EQ(VELAllocator::LiveObjects(), objectsBefore);
    EXPECT_EQ(VELAllocator::LiveStorageBytes(), storageBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Allocator, SmallBlocksTest,
    testing::Values(SizesRow{"ObjectsOfOneSize", {32}, VELAllocator::Kind::Object},
                    SizesRow{"ObjectsOfEverySize",
                             {24, 25, 31, 32, 40, 64, 72, 100, 184, 256, 511, 512},
                             VELAllocator::Kind::Object},
                    SizesRow{"ObjectsAroundThePooledSizes",
                             {1, 8, 23, 24, 512, 513, 4096},
                             VELAllocator::Kind::Object},
                    SizesRow{"Storage", {16, 32, 48, 96, 144, 600}, VELAllocator::Kind::Storage},
                    SizesRow{"Permanent", {32, 184}, VELAllocator::Kind::Permanent}),
    [](const testing::TestParamInfo<SizesRow>& info) { return info.param.Name; });

TEST(Allocator, ASmallObjectIsCountedAndFailsWhenInjected) {
    const std::int64_t bytesBefore = VELAllocator::LiveBytes();
    VELAllocator::FailAfter(1, VELAllocator::FailOnce);
    void* first = VELAllocator::Allocate(72, VELAllocator::Kind::Object);
    void* failed = VELAllocator::Allocate(72, VELAllocator::Kind::Object);
    void* after = VELAllocator::Allocate(72, VELAllocator::Kind::Object);
    VELAllocator::ClearFailure();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(failed, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(VELAllocator::LiveBytes() - bytesBefore, 144);
    VELAllocator::Free(first, 72, VELAllocator::Kind::Object);
    VELAllocator::Free(after, 72, VELAllocator::Kind::Object);
    EXPECT_EQ(VELAllocator::LiveBytes(), bytesBefore);
}

}  // namespace
