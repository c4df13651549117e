// The nesting limit: an insertion that would dock deeper than VELSchDockingMaxNesting levels
// below the container it is offered to is refused, and the walks of a tree that a host built
// deeper (level by level) stop at the limit instead of exhausting the stack.
#include <vector>

#include "DockingFixture.h"

namespace {

class NestingLimitTest : public DockingFixture {
protected:
    // A chain of `levels` nested states, level i one unit inside level i - 1.
    std::vector<VELDifSymbol*> Chain(int levels) {
        std::vector<VELDifSymbol*> chain;
        for (int i = 0; i < levels; ++i) {
            const double low = i;
            const double high = 4.0 * levels - i;
            chain.push_back(State({low, high, low, high}));
        }
        return chain;
    }
};

TEST_F(NestingLimitTest, InsertionFromTheViewStopsAtTheLimit) {
    const std::vector<VELDifSymbol*> chain = Chain(VELSchDockingMaxNesting + 2);
    DockAll();
    VELDifSymbol* deepest = chain[VELSchDockingMaxNesting - 1];
    EXPECT_EQ(FatherOf(deepest), Host(chain[VELSchDockingMaxNesting - 2]));
    for (std::size_t i = VELSchDockingMaxNesting; i < chain.size(); ++i) {
        EXPECT_EQ(FatherOf(chain[i]), nullptr);
        EXPECT_TRUE(Containees(Container(deepest)).empty());
    }

    Recorder->Clear();
    VELDifSymbol* refused = chain[VELSchDockingMaxNesting];
    EXPECT_EQ(ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(refused)),
              VELSchDockingTooDeep);
    EXPECT_TRUE(Kinds().empty());
    EXPECT_EQ(FatherOf(refused), nullptr);
    EXPECT_TRUE(Containers(Container(deepest)).empty());
    // One level nearer the top, the same object is docked.
    EXPECT_EQ(Container(chain[0])->InsertInSmallestContainer(VELBaseUnknown_var(refused)), S_OK);
    EXPECT_EQ(FatherOf(refused), Host(deepest));
}

// Far deeper than any recursion through every level could go: each state inserted straight
// into the one above it.
TEST_F(NestingLimitTest, WalksOfADeeperTreeStopAtTheLimit) {
    constexpr int Levels = 30000;
    const std::vector<VELDifSymbol*> chain = Chain(Levels);
    ASSERT_EQ(ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(chain[0])), S_OK);
    for (int i = 1; i < Levels; ++i)
        ASSERT_EQ(Container(chain[i - 1])->InsertInSmallestContainer(VELBaseUnknown_var(chain[i])),
                  S_OK);

    VELListValVELBaseUnknown_var all;
    ViewContainer()->RetrieveAllChildren(all, VELTrue);
    // Each state is listed twice (both roles), at every level the walk entered.
    ASSERT_EQ(all.Size(), 2 * VELSchDockingMaxNesting);
    EXPECT_EQ(Host(all[all.Size()]), Host(chain[VELSchDockingMaxNesting - 1]));

    VELISchSymbolDockingContainer_var top = Container(chain[0]);
    EXPECT_EQ(top->BeginMove(), S_OK);
    chain[0]->Translate(10, 0);
    EXPECT_EQ(top->EndMove(VELFalse), S_OK);
    // The top was moved by the host; the walk moved the levels below it down to the limit.
    EXPECT_EQ(chain[VELSchDockingMaxNesting]->Box().Min1, VELSchDockingMaxNesting + 10.0);
    EXPECT_EQ(chain[VELSchDockingMaxNesting + 1]->Box().Min1, VELSchDockingMaxNesting + 1.0);
}

}  // namespace
