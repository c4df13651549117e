// The storage of the lists: a vector with room before its first element.
#include "platform/runtime/FrontRoomVector.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

#include "platform/runtime/Allocator.h"

namespace {

using Owned = std::unique_ptr<int>;

std::vector<int> Values(VELFrontRoomVector<Owned>& vector) {
    std::vector<int> values;
    for (std::size_t i = 0; i < vector.size(); ++i)
        values.push_back(vector[i] ? *vector[i] : -1);
    return values;
}

// Random appends, moves to the front and to anywhere earlier (with and without elements behind,
// with the room made, used up, or not to be had), erasures, removals, moves of the whole vector
// and swaps give the elements of a plain vector doing the same, each owned exactly once.
TEST(FrontRoomVector, RandomOperationsKeepTheElementsOfAPlainVector) {
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        VELFrontRoomVector<Owned> vector;
        std::vector<int> model;
        int next = 0;
        for (int step = 0; step < 400; ++step) {
            const unsigned operation = random() % 10;
            if (round % 3 == 0 && step % 50 == 7)
                VELAllocator::FailStorageAfter(random() % 2, VELAllocator::FailOnce);
            if (operation <= 4 || model.size() < 2) {
                try {
                    vector.push_back(std::make_unique<int>(next));
                    model.push_back(next);
                } catch (const std::bad_alloc&) {
                }
                ++next;
            } else if (operation <= 7) {
                const std::size_t from = 1 + random() % (model.size() - 1);
                const std::size_t to = operation == 5 ? 0 : random() % from;
                vector.MoveEarlier(from, to);
                const int moving = model[from];
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(from));
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(to), moving);
            } else if (operation == 8) {
                const std::size_t at = random() % model.size();
                vector.erase(vector.begin() + at);
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            } else if (random() % 2) {
                vector.pop_back();
                model.pop_back();
            } else {
                VELFrontRoomVector<Owned> moved(std::move(vector));
                ASSERT_EQ(vector.size(), 0u);
                VELFrontRoomVector<Owned> other;
                other.swap(moved);
                ASSERT_EQ(moved.size(), 0u);
                vector = std::move(other);
                ASSERT_EQ(other.size(), 0u);
            }
            VELAllocator::ClearFailure();
            ASSERT_EQ(Values(vector), model) << "round " << round << ", step " << step;
            ASSERT_GE(vector.capacity(), vector.size());
        }
    }
}

}  // namespace
