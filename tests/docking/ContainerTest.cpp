// The container's and the containee's own operations: listing, removal, area, the lazy
// refresh, the father link and the re-docking of a removed container's children.
#include <functional>

#include "DockingFixture.h"

namespace {

class ContainerTest : public DockingFixture {};

// P holds a, b and the state c, which holds d.
class TreeTest : public ContainerTest {
public:
    // The father has to be docked before its children, because docking a container does not pull
    // in symbols that are already docked. Each symbol is offered to the view and sinks by its box:
    // c (50,90)^2 lies in P (0,100)^2, and d (60,70)^2 goes one level deeper, into c.
    void SetUp() override {
        ContainerTest::SetUp();
        P = State({0, 100, 0, 100});
        A = UseCase({10, 20, 10, 20});
        B = UseCase({30, 40, 10, 20});
        C = State({50, 90, 50, 90});
        D = UseCase({60, 70, 60, 70});
        // One at a time, so that the containees are listed a, b, c.
        for (VELDifSymbol* symbol : {P, A, B, C, D})
            ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(symbol));
        Recorder->Clear();
    }
    VELDifSymbol *P = nullptr, *A = nullptr, *B = nullptr, *C = nullptr, *D = nullptr;
};

struct FlagCase {
    VELBoolean Flag;
    bool Descends;
};

class RetrieveAllChildrenTest : public TreeTest, public testing::WithParamInterface<FlagCase> {};

// The result is P's containees in docking order, then its child container, followed by that one's
// own child d when the walk descends. The sentinel is not docked; it shows that the method appends
// to the list instead of clearing it.
TEST_P(RetrieveAllChildrenTest, PreOrderAndOnlyFlagOneRecurses) {
    VELDifSymbol* sentinel = UseCase({500, 501, 500, 501});
    VELListValVELBaseUnknown_var out;
    out.Append(VELBaseUnknown_var(sentinel));
    Container(P)->RetrieveAllChildren(out, GetParam().Flag);
    // c answers both interfaces, so it is listed once from each list.
    std::vector<VELBaseUnknown*> expected{Host(sentinel), Host(A), Host(B), Host(C), Host(C)};
    if (GetParam().Descends)
        expected.push_back(Host(D));
    EXPECT_EQ(Hosts(out), expected);
}

// 2 and 255 are nonzero yet do not descend, so replacing the comparison with a plain truth test
// would break these two rows.
INSTANTIATE_TEST_SUITE_P(Flags, RetrieveAllChildrenTest,
                         testing::Values(FlagCase{1, true}, FlagCase{0, false}, FlagCase{2, false},
                                         FlagCase{255, false}));

TEST_F(TreeTest, RetrieveFirstLevelContainersAppends) {
    VELListValVELBaseUnknown_var out;
    out.Append(VELBaseUnknown_var(A));
    Container(P)->RetrieveFirstLevelContainers(out);
    EXPECT_EQ(Hosts(out), (std::vector{Host(A), Host(C)}));
}

// The first call drops the list entry and the father link together. The second finds neither and
// reports S_FALSE, leaving the order of b and c alone.
TEST_F(TreeTest, RemoveContaineeTwice) {
    VELISchSymbolDockingContainer_var p = Container(P);
    EXPECT_EQ(p->Remove(VELBaseUnknown_var(A)), S_OK);
    EXPECT_EQ(Containees(p), (std::vector{Host(B), Host(C)}));
    EXPECT_EQ(FatherOf(A), nullptr);
    EXPECT_EQ(p->Remove(VELBaseUnknown_var(A)), S_FALSE);
    EXPECT_EQ(Containees(p), (std::vector{Host(B), Host(C)}));
}

// c has one entry among the containees and one among the containers of P. A single call must drop
// both, or later insertions could still reach c through the container list.
TEST_F(TreeTest, RemoveChildWithBothInterfacesTakesItOutOfBothLists) {
    VELISchSymbolDockingContainer_var p = Container(P);
    EXPECT_EQ(p->Remove(VELBaseUnknown_var(C)), S_OK);
    EXPECT_EQ(Containees(p), (std::vector{Host(A), Host(B)}));
    EXPECT_TRUE(Containers(p).empty());
    EXPECT_EQ(FatherOf(C), nullptr);
    EXPECT_EQ(FatherOf(D), Host(C)) << "the removed child keeps its own children";
}

TEST_F(ContainerTest, RemoveContainerOnlyChildOfTheView) {
    VELDifSymbol* s = System({0, 10, 0, 10});
    DockAll();
    VELISchSymbolDockingContainer_var view = ViewContainer();
    EXPECT_EQ(view->Remove(VELBaseUnknown_var(s)), S_OK);
    EXPECT_TRUE(Containers(view).empty());
    EXPECT_EQ(view->Remove(VELBaseUnknown_var(s)), S_FALSE);
}

TEST_F(ContainerTest, RemoveWithoutDockingInterfaceRunsNoRefresh) {
    VELDifSymbol* plain = Add("VELPlainBox", {1, 2, 1, 2});
    VELISchSymbolDockingContainer_var view = ViewContainer();
    view->InvalidDockingData();
    EXPECT_EQ(view->Remove(VELBaseUnknown_var(plain)), E_INVALIDARG);
    EXPECT_TRUE(Kinds().empty());
    // The refresh is still pending and runs at the next query.
    Containers(view);
    EXPECT_EQ(CountOf(Kind::BeginDockingUpdateChildren), 1);
}

// Insertion, unlike Remove, refreshes before it looks at the object.
TEST_F(ContainerTest, InsertWithoutDockingInterfaceStillRefreshes) {
    VELDifSymbol* plain = Add("VELPlainBox", {1, 2, 1, 2});
    VELISchSymbolDockingContainer_var view = ViewContainer();
    view->InvalidDockingData();
    EXPECT_EQ(view->InsertInSmallestContainer(VELBaseUnknown_var(plain)), E_INVALIDARG);
    EXPECT_EQ(Kinds(),
              (std::vector{Kind::BeginDockingUpdateChildren, Kind::EndDockingUpdateChildren}));
}

// A box is given as min1, max1, min2, max2. The area is the signed product: (10-0)*(5-0) = 50, and
// (0-10)*(5-0) = -50 for the inverted box, so no absolute value may be taken. A view has no box to
// read and counts as 0.
TEST_F(ContainerTest, AreaIsThatOfTheBox) {
    VELDifSymbol* s = System({0, 10, 0, 5});
    EXPECT_EQ(Container(s)->GetArea(), 50.0);
    VELDifSymbol* inverted = System({10, 0, 0, 5});
    EXPECT_EQ(Container(inverted)->GetArea(), -50.0);
    EXPECT_EQ(Container(Doc->CreateView("VELUseCaseSystem"))->GetArea(), 0.0);
    EXPECT_EQ(Container(s)->IsSuperContainer(), VELFalse);
}

// Every operation that needs the container's children runs the pending refresh exactly once;
// the others leave it pending.
struct RefreshCase {
    const char* Name;
    std::function<void(const VELISchSymbolDockingContainer_var&, VELBaseUnknown*)> Call;
    int Refreshes;
};

class LazyRefreshTest : public ContainerTest, public testing::WithParamInterface<RefreshCase> {};

// Results are ignored, only refreshes count. The arguments are neutral, zero moves and a cleared
// destruction mark, so that the same call can be made twice on one container.
const RefreshCase RefreshCases[] = {
    {"Insert", [](auto& k, auto* u) { k->InsertInSmallestContainer(VELBaseUnknown_var(u)); }, 1},
    {"Remove", [](auto& k, auto* u) { k->Remove(VELBaseUnknown_var(u)); }, 1},
    {"RetrieveAll",
     [](auto& k, auto*) {
         VELListValVELBaseUnknown_var out;
         k->RetrieveAllChildren(out, VELTrue);
     },
     1},
    {"RetrieveFirstLevel",
     [](auto& k, auto*) {
         VELListValVELBaseUnknown_var out;
         k->RetrieveFirstLevelContainers(out);
     },
     1},
    {"BeginMove", [](auto& k, auto*) { k->BeginMove(); }, 1},
    {"EndMoveBool", [](auto& k, auto*) { k->EndMove(VELFalse); }, 1},
    {"EndMoveFloats", [](auto& k, auto*) { k->EndMove(0.0f, 0.0f); }, 1},
    {"GetArea", [](auto& k, auto*) { k->GetArea(); }, 0},
    {"IsSuperContainer", [](auto& k, auto*) { k->IsSuperContainer(); }, 0},
    {"SetIsAboutToBeDestroyed", [](auto& k, auto*) { k->SetIsAboutToBeDestroyed(VELFalse); }, 0},
    {"Move", [](auto& k, auto*) { k->Move(0.0f, 0.0f); }, 0},
};

TEST_P(LazyRefreshTest, RunsOnceWhenNeeded) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    VELISchSymbolDockingContainer_var k = Container(s);
    k->InvalidDockingData();
    GetParam().Call(k, Host(u));
    EXPECT_EQ(CountOf(Kind::BeginDockingUpdateChildren), GetParam().Refreshes);
    EXPECT_EQ(CountOf(Kind::EndDockingUpdateChildren), GetParam().Refreshes);
    GetParam().Call(k, Host(u));
    EXPECT_EQ(CountOf(Kind::BeginDockingUpdateChildren), GetParam().Refreshes)
        << "a second call must not refresh again";
}

INSTANTIATE_TEST_SUITE_P(Operations, LazyRefreshTest, testing::ValuesIn(RefreshCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// u starts inside a and is moved into b's box. The mark set by InvalidDockingData makes the next
// GetFather dock it anew, which takes it out of a and publishes one ResetColoring.
TEST_F(ContainerTest, InvalidContaineeRefreshesItsFatherOnce) {
    VELDifSymbol* a = System({0, 50, 0, 50});
    VELDifSymbol* b = System({60, 110, 0, 50});
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    DockAll();
    u->SetBox({70, 80, 10, 20});
    Recorder->Clear();
    VELISchSymbolDockingContainee_var e = Containee(u);
    e->InvalidDockingData();
    EXPECT_EQ(Host(e->GetFather()), Host(b));
    EXPECT_EQ(CountOf(Kind::ResetColoring), 1);
    // Back inside a's box, but without a new mark: changing a box does not by itself make the link
    // stale, so GetFather answers b from the stored link.
    u->SetBox({10, 20, 10, 20});
    EXPECT_EQ(Host(e->GetFather()), Host(b)) << "no second refresh";
    EXPECT_EQ(CountOf(Kind::ResetColoring), 1);
    EXPECT_TRUE(Containees(Container(a)).empty());
}

// A new containee is not marked stale, so GetFather answers null without looking for a father,
// although u lies inside s. Removing the absent link is allowed, and a null handle clears a set
// one.
TEST_F(ContainerTest, FatherLinkOfAFreshContainee) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    VELISchSymbolDockingContainee_var e = Containee(u);
    EXPECT_FALSE(e->GetFather());
    e->RemoveFromFather();
    EXPECT_FALSE(e->GetFather());
    e->SetFather(Container(s));
    EXPECT_EQ(Host(e->GetFather()), Host(s));
    EXPECT_TRUE(Containees(Container(s)).empty()) << "SetFather alone lists nothing";
    e->SetFather(VELISchSymbolDockingContainer_var());
    EXPECT_FALSE(e->GetFather());
}

TEST_F(ContainerTest, FatherLinkEmptiesWhenTheFatherDies) {
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    VELDifDocument* other = VELDifDocument::Create();
    ASSERT_NE(other, nullptr);
    VELDifSymbol* father = other->CreateSymbol(nullptr, "VELUseCaseSystem", {0, 100, 0, 100});
    Containee(u)->SetFather(Container(father));
    EXPECT_EQ(FatherOf(u), Host(father));
    // The link must not own the father. If it did, the father would outlive this release while u,
    // in the fixture's own document, still pointed at it.
    other->Release();
    EXPECT_EQ(FatherOf(u), nullptr);
}

// Cutting the link from the child's side must also take the child out of the father's list,
// otherwise the two sides would disagree.
TEST_F(ContainerTest, RemoveFromFatherLeavesTheFathersLists) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    DockAll();
    Containee(u)->RemoveFromFather();
    EXPECT_EQ(FatherOf(u), nullptr);
    EXPECT_TRUE(Containees(Container(s)).empty());
    Containee(u)->OnRemove();
    EXPECT_EQ(FatherOf(u), nullptr);
}

// p holds a and c, and c holds d. Only p's direct children are docked elsewhere: a and c go up to
// outer, while d keeps its link to c and moves along with it.
TEST_F(ContainerTest, OnRemoveReDocksContaineesElsewhere) {
    VELDifSymbol* outer = State({0, 200, 0, 200});
    VELDifSymbol* p = State({10, 150, 10, 150});
    VELDifSymbol* a = UseCase({20, 30, 20, 30});
    VELDifSymbol* c = State({50, 100, 50, 100});
    VELDifSymbol* d = UseCase({60, 70, 60, 70});
    DockAll();
    ASSERT_EQ(FatherOf(a), Host(p));
    ASSERT_EQ(FatherOf(c), Host(p));

    VELISchSymbolDockingContainer_var k = Container(p);
    // Also marks p as about to be destroyed. Without the mark p could take its own children back,
    // since their boxes still lie inside it.
    k->OnRemove();
    EXPECT_EQ(FatherOf(a), Host(outer));
    EXPECT_EQ(FatherOf(c), Host(outer));
    EXPECT_EQ(FatherOf(d), Host(c));
    EXPECT_TRUE(Containees(k).empty());
    EXPECT_TRUE(Containers(k).empty());
    EXPECT_EQ(FatherOf(p), Host(outer)) << "the container's own link is left to its containee side";

    // Inside p (10,150)^2 but beyond c, which ends at 100 on the second axis, so p itself would
    // take it. The mark refuses it with E_FAIL until it is cleared.
    VELDifSymbol* late = UseCase({20, 30, 120, 130});
    EXPECT_EQ(k->InsertInSmallestContainer(VELBaseUnknown_var(late)), E_FAIL);
    k->SetIsAboutToBeDestroyed(VELFalse);
    EXPECT_EQ(k->InsertInSmallestContainer(VELBaseUnknown_var(late)), S_OK);
}

// u lies outside s, so no container but the view encloses it. s has no father link and can be
// listed only by a view, so it stays where it was.
TEST_F(ContainerTest, OnRemoveOfTheViewKeepsContainerOnlyChildren) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    VELDifSymbol* u = UseCase({200, 210, 200, 210});
    DockAll();
    VELISchSymbolDockingContainer_var view = ViewContainer();
    view->OnRemove();
    EXPECT_EQ(Containers(view), std::vector{Host(s)});
    EXPECT_EQ(FatherOf(u), Host(View)) << "no other container takes it, so the old link stays";
}

}  // namespace
