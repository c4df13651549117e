// Docking a whole view, or a chosen list below a chosen root, in one call.
#include <algorithm>

#include "DockingFixture.h"
#include "services/DockingServiceEntryPoints.h"

namespace {

// Checks that docking a view, or a given list below a given root, builds the right tree whatever
// order the symbols were created in. The tests create boxes, dock them in one call, then read the
// result back through each symbol's father, the containers' lists and the recorded notifications.
// Others cover null or unsuitable input and the area comparison offered to hosts.
class ServicesTest : public DockingFixture {};

// The initialized flag is what tells an empty but docked view from one that was never docked, so
// it must be set even when there is nothing to insert.
TEST_F(ServicesTest, EmptyViewOnlyMarksItsContainerInitialized) {
    VELISchSymbolDockingContainer_var view = ViewContainer();
    ASSERT_EQ(view->IsInitialized(), VELFalse);
    DockAll();
    EXPECT_EQ(view->IsInitialized(), VELTrue);
    EXPECT_TRUE(Containers(view).empty());
    EXPECT_TRUE(Kinds().empty());
}

// Areas are 400, 2500 and 10000 in creation order, so inserting in that order would meet each
// state before its father.
TEST_F(ServicesTest, ContainersListedSmallestFirstStillNest) {
    VELDifSymbol* inner = State({20, 40, 20, 40});
    VELDifSymbol* middle = State({10, 60, 10, 60});
    VELDifSymbol* outer = State({0, 100, 0, 100});
    DockAll();
    EXPECT_EQ(FatherOf(inner), Host(middle));
    EXPECT_EQ(FatherOf(middle), Host(outer));
    EXPECT_EQ(FatherOf(outer), Host(View));
    // Each state is docked once, in the pass over containers.
    EXPECT_EQ(CountOf(Kind::ResetColoring), 3);
}

// deep lies in both c and s and must end in c, the smaller; shallow lies only in s, and loose in
// neither, so the view takes it.
TEST_F(ServicesTest, SymbolsListedBeforeTheirContainersEndInTheSmallest) {
    VELDifSymbol* deep = UseCase({25, 30, 25, 30});
    VELDifSymbol* shallow = UseCase({70, 80, 70, 80});
    VELDifSymbol* loose = UseCase({200, 210, 200, 210});
    VELDifSymbol* c = State({20, 40, 20, 40});
    VELDifSymbol* s = System({0, 100, 0, 100});
    DockAll();
    EXPECT_EQ(FatherOf(deep), Host(c));
    EXPECT_EQ(FatherOf(shallow), Host(s));
    EXPECT_EQ(FatherOf(loose), Host(View));
    EXPECT_EQ(FatherOf(c), Host(s));
}

// Lying inside another system does not make a system its child. The view lists inner first
// although it was created second: its area is 100 against 10000.
TEST_F(ServicesTest, NestedSystemsBothEndUnderTheView) {
    VELDifSymbol* outer = System({0, 100, 0, 100});
    VELDifSymbol* inner = System({10, 20, 10, 20});
    DockAll();
    EXPECT_EQ(Containers(ViewContainer()), (std::vector{Host(inner), Host(outer)}));
    EXPECT_TRUE(Containers(Container(outer)).empty());
}

// unlisted lies inside s as well, but stays without a father because only the list is considered.
// The plain box and the null entry are passed over without stopping the call.
TEST_F(ServicesTest, ChosenRootAndListDockOnlyWhatIsListed) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    VELDifSymbol* listed = UseCase({10, 20, 10, 20});
    VELDifSymbol* unlisted = UseCase({30, 40, 30, 40});
    VELDifSymbol* plain = Add("VELPlainBox", {50, 60, 50, 60});
    VELListValVELBaseUnknown_var objects;
    objects.Append(VELBaseUnknown_var(listed));
    objects.Append(VELBaseUnknown_var(plain));
    objects.Append(VELBaseUnknown_var());
    VELSchDockingServices::InitializeDockingData(Container(s), objects);
    EXPECT_EQ(Container(s)->IsInitialized(), VELTrue);
    EXPECT_EQ(FatherOf(listed), Host(s));
    EXPECT_EQ(FatherOf(unlisted), nullptr);
    EXPECT_EQ(objects.Size(), 3) << "the caller's list is not touched";
}

// Three inputs are ignored: a null root with a valid list, a view that offers no docking, and a
// null view. Both symbols must stay uninitialized, which shows that no partial work was done.
TEST_F(ServicesTest, NullRootOrViewWithoutDockingDoesNothing) {
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    VELListValVELBaseUnknown_var objects;
    objects.Append(VELBaseUnknown_var(u));
    VELSchDockingServices::InitializeDockingData(VELISchSymbolDockingContainer_var(), objects);
    VELDifView* plainView = Doc->CreateView("VELPlainView");
    VELDifSymbol* v = Doc->CreateSymbol(plainView, "VELUseCase", {10, 20, 10, 20});
    VELSchDockingServices::InitializeDockingData(VELIDifView_var(plainView));
    VELSchDockingServices::InitializeDockingData(VELIDifView_var());
    EXPECT_EQ(Containee(u)->IsInitialized(), VELFalse);
    EXPECT_EQ(Containee(v)->IsInitialized(), VELFalse);
    EXPECT_TRUE(Kinds().empty());
}

// The exported comparison a host sorts its own lists with: the order whole-view docking uses.
TEST_F(ServicesTest, CompareByDecreasingAreaPutsTheLargerContainerFirst) {
    VELDifSymbol* large = System({0, 100, 0, 100});
    VELDifSymbol* small = State({10, 20, 10, 20});
    VELDifSymbol* sameArea = State({200, 300, 0, 100});
    VELDifSymbol* plain = UseCase({30, 40, 30, 40});
    const struct {
        const char* Case;
        VELDifSymbol* A;
        VELDifSymbol* B;
        int Sign;
    } cases[] = {
        {"larger first", large, small, -1},
        {"smaller first", small, large, 1},
        {"equal areas", large, sameArea, 0},
        {"not a container", large, plain, 0},
    };
    // Only the sign of the comparison is checked, so its magnitude may change freely.
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (const auto& c : cases) {
        VELBaseUnknown_var a(Host(c.A));
        VELBaseUnknown_var b(Host(c.B));
        // The arguments are addresses of list elements, not the objects themselves, as a
        // qsort-style callback receives them.
        EXPECT_EQ(sign(VELSchDockingServices_CompareByDecreasingArea(&a, &b)), c.Sign) << c.Case;
    }
    VELBaseUnknown_var a(Host(large));
    EXPECT_EQ(VELSchDockingServices_CompareByDecreasingArea(&a, nullptr), 0);
}

// Neither of two containers of area 100 may replace the other in the list. Both sides are sorted
// by address because this test does not fix the order of equal areas.
TEST_F(ServicesTest, EqualAreasAreBothDocked) {
    VELDifSymbol* a = System({0, 10, 0, 10});
    VELDifSymbol* b = System({20, 30, 0, 10});
    DockAll();
    std::vector<VELBaseUnknown*> listed = Containers(ViewContainer());
    std::sort(listed.begin(), listed.end());
    std::vector<VELBaseUnknown*> expected{Host(a), Host(b)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}

}  // namespace
