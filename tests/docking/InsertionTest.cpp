// Docking into the smallest container: the results, strict containment, the choice among
// siblings, re-docking, and the refusal of a docking cycle.
#include <algorithm>
#include <functional>

#include "DockingFixture.h"
#include "docking/ContainerAdapter.h"
#include "platform/runtime/Allocator.h"

namespace {

// Builds small scenes of symbols, offers one of them to a container through
// InsertInSmallestContainer, and compares the return code, the father links and child lists, and
// the recorded notifications. Boxes are written min1, max1, min2, max2. Changing a box leaves the
// links as they were, so a test can dock a scene with DockAll, move a symbol and then see what the
// next insertion makes of it. The recorder has to be cleared after such a setup, or the
// notifications of DockAll would be counted with those of the call under test. Parameterized
// suites cover results, boxes and publisher modes; the remaining tests build their own scenes.
class InsertionTest : public DockingFixture {};

// A container adapter attached to no host object: its own object answers no docking interface.
class DetachedContainer final : public VELISchSymbolDockingContainerAdapter {};

// One row of the result table. Setup is a function rather than ready data because the table is
// built before any fixture exists; the scene can only be made once the test body passes its own
// fixture in.
struct ResultCase {
    const char* Name;
    // Builds the scene in the fixture; gives the container asked and the object offered.
    std::function<std::pair<VELISchSymbolDockingContainer_var, VELBaseUnknown_var>(InsertionTest&)>
        Setup;
    HRESULT Expected;
    // Expected IsInitialized state of the offered object after the call, in whichever docking
    // roles it has. It is independent of success: rows that end in S_FALSE or E_INVALIDARG can
    // still expect true, because the object is initialized before it is turned down.
    bool ObjectInitialized;
    // Number of ResetColoring notifications expected from the insertion. S_OK does not imply one:
    // docking a symbol where it already sits gives S_OK and 0.
    int ResetColorings;
};

class InsertionResultTest : public InsertionTest, public testing::WithParamInterface<ResultCase> {};

// The scene shared by the rows: system S (0,100)^2 in the view holding state C (10,50)^2.
struct Scene {
    VELDifSymbol* S;
    VELDifSymbol* C;
};
// Creation time decides the starting state of further symbols: one created before Build is docked
// together with the scene by DockAll, one created after it is still undocked when the row's
// insertion runs. The recorder is cleared last, so the scene's own docking does not count towards
// ResetColorings.
Scene Build(InsertionTest& t) {
    Scene s{t.System({0, 100, 0, 100}), t.State({10, 50, 10, 50})};
    t.DockAll();
    t.Recorder->Clear();
    return s;
}

const ResultCase ResultCases[] = {
    {"AboutToBeDestroyed",
     [](InsertionTest& t) {
         Scene s = Build(t);
         // The offered box (60,70)^2 lies inside S and outside C, exactly as in the DockedHere row
         // that succeeds, so the destruction mark alone causes E_FAIL. The refusal also comes
         // before the object is initialized.
         Container(s.S)->SetIsAboutToBeDestroyed(VELTrue);
         return std::pair{Container(s.S), VELBaseUnknown_var(t.UseCase({60, 70, 60, 70}))};
     },
     E_FAIL, false, 0},
    {"NoDockingInterface",
     [](InsertionTest& t) {
         Build(t);
         // The plain box offers neither docking role, so the checks of IsInitialized in the test
         // body have no interface to ask and the row rests on the result and the notification
         // count.
         return std::pair{t.ViewContainer(),
                          VELBaseUnknown_var(t.Add("VELPlainBox", {1, 2, 1, 2}))};
     },
     E_INVALIDARG, false, 0},
    {"ContainerOnlyBelowView",
     [](InsertionTest& t) {
         Scene s = Build(t);
         // By geometry S could take this system, since (60,70)^2 is inside (0,100)^2. It is
         // refused because a system has only the container role, and such an object may be docked
         // in the view alone.
         return std::pair{Container(s.S), VELBaseUnknown_var(t.System({60, 70, 60, 70}))};
     },
     E_INVALIDARG, true, 0},
    {"OwnBoxUnreadable",
     [](InsertionTest& t) {
         // A view of a container late type: a container that is no diagram symbol.
         VELDifView* odd = t.Doc->CreateView("VELUseCaseSystem");
         return std::pair{Container(odd), VELBaseUnknown_var(t.UseCase({1, 2, 1, 2}))};
     },
     S_FALSE, true, 0},
    {"ObjectBoxUnreadable",
     [](InsertionTest& t) {
         // A view of a use-case late type: a containee that is no diagram symbol.
         VELDifView* odd = t.Doc->CreateView("VELUseCase");
         return std::pair{t.ViewContainer(), VELBaseUnknown_var(odd)};
     },
     S_FALSE, true, 0},
    {"NotInside",
     [](InsertionTest& t) {
         Scene s = Build(t);
         // The first range ends at 110, beyond the container's 100, so one side sticking out is
         // enough for S_FALSE although the second range 10 to 20 fits.
         return std::pair{Container(s.S), VELBaseUnknown_var(t.UseCase({90, 110, 10, 20}))};
     },
     S_FALSE, true, 0},
    {"TakenByChild",
     [](InsertionTest& t) {
         Scene s = Build(t);
         // (20,30)^2 also lies inside C (10,50)^2. The container asked reports S_OK for a symbol
         // that one of its children takes, so S_OK means docked at or below it.
         return std::pair{Container(s.S), VELBaseUnknown_var(t.UseCase({20, 30, 20, 30}))};
     },
     S_OK, true, 1},
    {"AlreadyDockedHere",
     [](InsertionTest& t) {
         // Created before Build so that DockAll already puts it into S; (60,70)^2 is outside C.
         // The insertion then finds the father unchanged and publishes nothing.
         VELDifSymbol* u = t.UseCase({60, 70, 60, 70});
         Scene s = Build(t);
         return std::pair{Container(s.S), VELBaseUnknown_var(u)};
     },
     S_OK, true, 0},
    {"DockedHere",
     [](InsertionTest& t) {
         Scene s = Build(t);
         // Same box as in AlreadyDockedHere, but created after Build and therefore still undocked.
         // That difference alone turns the expected notification count from 0 to 1.
         return std::pair{Container(s.S), VELBaseUnknown_var(t.UseCase({60, 70, 60, 70}))};
     },
     S_OK, true, 1},
};

TEST_P(InsertionResultTest, ResultAndEffects) {
    const ResultCase& c = GetParam();
    auto [k, object] = c.Setup(*this);
    // Stops the row when the scene gave no container, since the next line calls through it.
    ASSERT_TRUE(k);
    EXPECT_EQ(k->InsertInSmallestContainer(object), c.Expected);
    // An object may have one docking role, both or neither. A role it lacks gives a null
    // interface, so each check below runs only for a role that exists.
    VELISchSymbolDockingContainee_var e(object);
    VELISchSymbolDockingContainer_var asContainer(object);
    const VELBoolean initialized = c.ObjectInitialized ? VELTrue : VELFalse;
    if (e) {
        EXPECT_EQ(e->IsInitialized(), initialized);
    }
    if (asContainer) {
        EXPECT_EQ(asContainer->IsInitialized(), initialized);
    }
    EXPECT_EQ(CountOf(Kind::ResetColoring), c.ResetColorings);
}

// The row's Name becomes part of the test name, so names must be unique within the table and
// consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, InsertionResultTest, testing::ValuesIn(ResultCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(InsertionTest, AdapterWhoseObjectIsNoDockingContainer) {
    auto* detached = new DetachedContainer;
    ASSERT_NE(detached, nullptr);
    VELDifSymbol* u = UseCase({1, 2, 1, 2});
    // Here the object does get initialized although the result is E_FAIL, unlike the
    // AboutToBeDestroyed row: the missing container interface is noticed only after the offered
    // object has been prepared.
    EXPECT_EQ(detached->InsertInSmallestContainer(VELBaseUnknown_var(u)), E_FAIL);
    EXPECT_EQ(Containee(u)->IsInitialized(), VELTrue);
    // Filled with 7 so that a write would show: a failing GetBoundingBox must leave all four
    // output values as the caller set them.
    double box[4] = {7, 7, 7, 7};
    EXPECT_EQ(detached->GetBoundingBox(box[0], box[1], box[2], box[3]), E_FAIL);
    EXPECT_EQ(std::vector<double>(box, box + 4), std::vector<double>(4, 7.0));
    EXPECT_EQ(detached->GetArea(), 0.0);
    EXPECT_EQ(detached->Move(1, 1), E_FAIL);
    EXPECT_EQ(detached->BeginMove(), S_FALSE);
    EXPECT_EQ(detached->EndMove(VELTrue), S_FALSE);
    EXPECT_EQ(detached->EndMove(1.0f, 1.0f), S_FALSE);
    EXPECT_EQ(detached->Remove(VELBaseUnknown_var(u)), S_FALSE);
    EXPECT_TRUE(Kinds().empty());
    // The test owns the reference that came with new and gives it back here; no host object holds
    // this adapter.
    detached->Release();
}

// The symbol is already docked in the container that refuses it. The refusal must therefore come
// before any unlinking from the old father, or a failed call would leave the symbol without a
// place.
TEST_F(InsertionTest, RefusalsChangeNoLinks) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    DockAll();
    Container(s)->SetIsAboutToBeDestroyed(VELTrue);
    EXPECT_EQ(Container(s)->InsertInSmallestContainer(VELBaseUnknown_var(u)), E_FAIL);
    EXPECT_EQ(FatherOf(u), Host(s));
    Container(s)->SetIsAboutToBeDestroyed(VELFalse);
    EXPECT_EQ(Containees(Container(s)), std::vector{Host(u)});
}

struct BoxCase {
    const char* Name;
    VELDifBox Box;
    HRESULT Expected;
};

class StrictContainmentTest : public InsertionTest, public testing::WithParamInterface<BoxCase> {};

// Each Touches row puts one side exactly on the container's border (0 or 100) and each NaN row
// spoils one value, so each of the four comparisons is tested by itself. Every ordered comparison
// with NaN is false; containment must thus be stated as conditions that have to hold. A test that
// only rejects on min1 <= 0 would let NaN through.
const BoxCase BoxCases[] = {
    {"Inside", {10, 20, 10, 20}, S_OK},          {"TouchesMin1", {0, 20, 10, 20}, S_FALSE},
    {"TouchesMax1", {10, 100, 10, 20}, S_FALSE}, {"TouchesMin2", {10, 20, 0, 20}, S_FALSE},
    {"TouchesMax2", {10, 20, 10, 100}, S_FALSE}, {"Equal", {0, 100, 0, 100}, S_FALSE},
    {"Encloses", {-1, 101, -1, 101}, S_FALSE},   {"NaNMin1", {NaN, 20, 10, 20}, S_FALSE},
    {"NaNMax1", {10, NaN, 10, 20}, S_FALSE},     {"NaNMin2", {10, 20, NaN, 20}, S_FALSE},
    {"NaNMax2", {10, 20, 10, NaN}, S_FALSE},
};

TEST_P(StrictContainmentTest, AgainstContainerBox) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    VELDifSymbol* u = UseCase(GetParam().Box);
    EXPECT_EQ(Container(s)->InsertInSmallestContainer(VELBaseUnknown_var(u)), GetParam().Expected);
    // The symbol was never docked before, so after S_FALSE its father is still null rather than
    // some earlier container.
    EXPECT_EQ(FatherOf(u), GetParam().Expected == S_OK ? Host(s) : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Boxes, StrictContainmentTest, testing::ValuesIn(BoxCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The counterpart of the NaN rows, with the bad value on the container's side: 20 < NaN is false,
// so the symbol does not count as enclosed even though its other sides fit.
TEST_F(InsertionTest, ContainerWithNaNBoxEnclosesNothing) {
    VELDifSymbol* s = System({0, NaN, 0, 100});
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    EXPECT_EQ(Container(s)->InsertInSmallestContainer(VELBaseUnknown_var(u)), S_FALSE);
}

// The two siblings overlap and both enclose the symbol; the insertion order of the siblings
// must not matter.
class SiblingOrderTest : public InsertionTest, public testing::WithParamInterface<bool> {};

// The areas are 60*60 = 3600 and 50*50 = 2500. Neither system encloses the other, so both become
// children of the view, and the symbol (30,40)^2 lies in their overlap (20,60)^2. Area has to
// decide between them.
TEST_P(SiblingOrderTest, SmallerOverlappingSiblingWins) {
    VELDifSymbol* large = nullptr;
    VELDifSymbol* small = nullptr;
    if (GetParam()) {
        large = System({0, 60, 0, 60});
        small = System({20, 70, 20, 70});
    } else {
        small = System({20, 70, 20, 70});
        large = System({0, 60, 0, 60});
    }
    VELISchSymbolDockingContainer_var view = ViewContainer();
    EXPECT_EQ(view->InsertInSmallestContainer(VELBaseUnknown_var(large)), S_OK);
    EXPECT_EQ(view->InsertInSmallestContainer(VELBaseUnknown_var(small)), S_OK);
    VELDifSymbol* u = UseCase({30, 40, 30, 40});
    EXPECT_EQ(view->InsertInSmallestContainer(VELBaseUnknown_var(u)), S_OK);
    EXPECT_EQ(FatherOf(u), Host(small));
    // The large system was inserted first, yet the small one is listed ahead of it: the list is
    // ordered by area, not by time of insertion.
    EXPECT_EQ(Containers(view), (std::vector{Host(small), Host(large)}));
}

INSTANTIATE_TEST_SUITE_P(BothOrders, SiblingOrderTest, testing::Bool());

TEST_F(InsertionTest, ReDockingFromAToBPublishesOneResetColoringNamingA) {
    VELDifSymbol* a = System({0, 50, 0, 50});
    VELDifSymbol* b = System({60, 110, 0, 50});
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    DockAll();
    ASSERT_EQ(FatherOf(u), Host(a));
    Recorder->Clear();

    // Moves the symbol out of a and into b by geometry only; a is still its father until the
    // insertion below.
    u->SetBox({70, 80, 10, 20});
    EXPECT_EQ(ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(u)), S_OK);

    ASSERT_EQ(Kinds(), std::vector{Kind::ResetColoring});
    // The cast relies on the assertion above, which guarantees that the single recorded
    // notification is a ResetColoring. The list counts from 1, so named[1] is its only entry.
    const auto& named = static_cast<VELSchSymbolResetColoringNotif*>(Recorder->At(0))->GetObjects();
    ASSERT_EQ(named.Size(), 1);
    EXPECT_EQ(Host(named[1]), Host(a));
    // The notification names the father's container interface, not its host object.
    EXPECT_EQ(named[1].GetPointer(), Container(a).GetPointer());
    // Checked from both ends: the old father's list, the new father's list and the symbol's father
    // link must change together, or the symbol would be listed twice or point to a container that
    // does not list it.
    EXPECT_TRUE(Containees(Container(a)).empty());
    EXPECT_EQ(Containees(Container(b)), std::vector{Host(u)});
    EXPECT_EQ(FatherOf(u), Host(b));
}

TEST_F(InsertionTest, FirstDockingNamesNoFather) {
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    EXPECT_EQ(ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(u)), S_OK);
    ASSERT_EQ(Kinds(), std::vector{Kind::ResetColoring});
    const auto& named = static_cast<VELSchSymbolResetColoringNotif*>(Recorder->At(0))->GetObjects();
    ASSERT_EQ(named.Size(), 1);
    // The list still has one entry when there was no former father, but that entry is null. A
    // listener must test it before use.
    EXPECT_FALSE(named[1]);
}

TEST_F(InsertionTest, RepeatedInsertionIntoOwnFatherChangesNothing) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    VELDifSymbol* c = State({10, 50, 10, 50});
    VELDifSymbol* u = UseCase({60, 70, 60, 70});
    DockAll();
    Recorder->Clear();
    EXPECT_EQ(Container(s)->InsertInSmallestContainer(VELBaseUnknown_var(u)), S_OK);
    EXPECT_TRUE(Kinds().empty());
    // The state appears in both lists because it has both roles; the use case appears among the
    // containees only. Neither list gains a duplicate from the second insertion.
    EXPECT_EQ(Containees(Container(s)), (std::vector{Host(c), Host(u)}));
    EXPECT_EQ(Containers(Container(s)), std::vector{Host(c)});
}

TEST_F(InsertionTest, ContainerOnlyObjectGoesOnlyIntoTheViewAndIsListedOnce) {
    VELDifSymbol* outer = System({0, 100, 0, 100});
    VELDifSymbol* inner = System({10, 20, 10, 20});
    VELISchSymbolDockingContainer_var view = ViewContainer();
    EXPECT_EQ(view->InsertInSmallestContainer(VELBaseUnknown_var(outer)), S_OK);
    EXPECT_EQ(Container(outer)->InsertInSmallestContainer(VELBaseUnknown_var(inner)), E_INVALIDARG);
    // The inner box (10,20)^2 lies inside the outer system, but the view keeps it as its own child
    // instead of passing it down, since a system cannot be docked in another system.
    EXPECT_EQ(view->InsertInSmallestContainer(VELBaseUnknown_var(inner)), S_OK);
    EXPECT_EQ(view->InsertInSmallestContainer(VELBaseUnknown_var(inner)), S_OK);
    EXPECT_TRUE(Containers(Container(outer)).empty());
    std::vector<VELBaseUnknown*> listed = Containers(view);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), Host(inner)), 1);
    EXPECT_TRUE(Kinds().empty()) << "no notification for an object without father link";
}

TEST_F(InsertionTest, ObjectWithBothInterfacesLandsInBothLists) {
    VELDifSymbol* outer = State({0, 100, 0, 100});
    VELDifSymbol* inner = State({10, 50, 10, 50});
    EXPECT_EQ(ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(outer)), S_OK);
    EXPECT_EQ(ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(inner)), S_OK);
    EXPECT_EQ(Containees(Container(outer)), std::vector{Host(inner)});
    EXPECT_EQ(Containers(Container(outer)), std::vector{Host(inner)});
    EXPECT_EQ(FatherOf(inner), Host(outer));
}

// The areas are 50*1, 10*1 and 30*1, inserted in the order 50, 10, 30 and listed as 10, 30, 50.
// With ascending areas, the first child found to enclose a symbol is also the smallest.
TEST_F(InsertionTest, ChildContainersStayInAscendingArea) {
    VELDifSymbol* s = System({0, 1000, 0, 1000});
    VELDifSymbol* a50 = State({1, 51, 1, 2});
    VELDifSymbol* a10 = State({100, 110, 1, 2});
    VELDifSymbol* a30 = State({200, 230, 1, 2});
    VELISchSymbolDockingContainer_var k = Container(s);
    for (VELDifSymbol* child : {a50, a10, a30})
        k->InsertInSmallestContainer(VELBaseUnknown_var(child));
    EXPECT_EQ(Containers(k), (std::vector{Host(a10), Host(a30), Host(a50)}));
}

// Insertion places only the object offered. The new system encloses the use case, but the symbol
// stays with the view until it is itself offered again.
TEST_F(InsertionTest, InsertedContainerDoesNotTakeSymbolsAlreadyDocked) {
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    DockAll();
    VELDifSymbol* s = System({0, 100, 0, 100});
    EXPECT_EQ(ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(s)), S_OK);
    EXPECT_EQ(FatherOf(u), Host(View));
    EXPECT_TRUE(Containees(Container(s)).empty());
}

TEST_F(InsertionTest, DockingGoesOnWhenTheNotificationCannotBeAllocated) {
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    VELISchSymbolDockingContainer_var view = ViewContainer();
    VELISchSymbolDockingContainee_var e = Containee(u);  // both casts made before the failure
    VELAllocator::FailAfter(0, VELAllocator::FailFromThenOn);
    const HRESULT rc = view->InsertInSmallestContainer(VELBaseUnknown_var(u));
    // The failure is lifted before the checks, whose helpers may themselves need memory; the
    // result is kept in rc for that reason.
    VELAllocator::ClearFailure();
    EXPECT_EQ(rc, S_OK);
    // Losing the notification is not treated as a failed insertion: the result is S_OK and the
    // father link is set, only the listeners hear nothing.
    EXPECT_EQ(FatherOf(u), Host(View));
    EXPECT_TRUE(Kinds().empty());
}

// The first cast of a state's container interface fails: the state is docked in neither role,
// and the next insertion docks it in both, so that the symbols inside find it.
TEST_F(InsertionTest, FailedCastLeavesTheObjectAsItWas) {
    VELDifSymbol* s = State({0, 100, 0, 100});
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    VELISchSymbolDockingContainer_var view = ViewContainer();
    // Besides checking the start state, this makes the containee cast before the failure is armed,
    // so that the single failing allocation hits the container cast.
    ASSERT_EQ(Containee(s)->IsInitialized(), VELFalse);
    VELAllocator::FailAfter(0, VELAllocator::FailOnce);
    const HRESULT rc = view->InsertInSmallestContainer(VELBaseUnknown_var(s));
    VELAllocator::ClearFailure();
    EXPECT_EQ(rc, E_OUTOFMEMORY);
    // The object must not be marked initialized or entered in one list only. A state listed just
    // as a containee would look docked while the search for an enclosing container passed it by.
    EXPECT_EQ(Containee(s)->IsInitialized(), VELFalse);
    EXPECT_TRUE(Containees(view).empty());
    EXPECT_TRUE(Containers(view).empty());
    EXPECT_TRUE(Kinds().empty());

    EXPECT_EQ(view->InsertInSmallestContainer(VELBaseUnknown_var(s)), S_OK);
    EXPECT_EQ(Containees(view), std::vector{Host(s)});
    EXPECT_EQ(Containers(view), std::vector{Host(s)});
    // The use case is offered to the view, not to the state, so it reaches the state only if the
    // retry entered the state in the view's container list.
    EXPECT_EQ(view->InsertInSmallestContainer(VELBaseUnknown_var(u)), S_OK);
    EXPECT_EQ(FatherOf(u), Host(s));
}

// A symbol instance docked as a component gains the composite kind: docked again where it is,
// it is listed in its container role too, so that the symbols inside it find it.
TEST_F(InsertionTest, DockingAgainListsARoleTheListsLack) {
    VELDifSymbol* s = Doc->CreateSymbol(View, "VELSchSymbolInstance", {0, 100, 0, 100},
                                        {.Traits = VELSchTraits{.ComponentCandidate = true}});
    ASSERT_NE(s, nullptr);
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    ASSERT_EQ(ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(s)), S_OK);
    ASSERT_TRUE(Containers(ViewContainer()).empty());
    // The symbol gains the container role while it is docked. The view's lists do not follow by
    // themselves; the insertion below adds the missing entry.
    ASSERT_EQ(s->SetTraits({.ComponentCandidate = true, .KindA = true}), S_OK);
    Recorder->Clear();

    // The father does not change, so no ResetColoring is published although the container list
    // grows. An early return based on the father link alone would leave that list incomplete.
    EXPECT_EQ(ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(s)), S_OK);
    EXPECT_TRUE(Kinds().empty());
    EXPECT_EQ(Containees(ViewContainer()), std::vector{Host(s)});
    EXPECT_EQ(Containers(ViewContainer()), std::vector{Host(s)});
    EXPECT_EQ(ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(s)), S_OK);
    EXPECT_EQ(Containers(ViewContainer()), std::vector{Host(s)});
    EXPECT_EQ(ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(u)), S_OK);
    EXPECT_EQ(FatherOf(u), Host(s));
}

// A listener that docks the whole view from inside the notification of a symbol's first
// insertion: the symbol still ends listed once, by one father.
class ViewDockingListener final : public VELSchSymbolEventListener {
public:
    explicit ViewDockingListener(VELDifView* view) : View(view) {}
    void OnSchSymbolEvent(VELSchSymbolNotif& notification) override {
        if (notification.GetKind() != Kind::ResetColoring || Entered)
            return;
        // Set before the call, because docking the view can publish ResetColoring again and would
        // otherwise enter this listener a second time.
        Entered = true;
        VELSchDockingServices::InitializeDockingData(VELIDifView_var(View));
    }
    VELDifView* View;
    bool Entered = false;
};

TEST_F(InsertionTest, DockingInsideTheNotificationListsTheSymbolOnce) {
    VELDifSymbol* s = State({0, 100, 0, 100});
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    // The two passes interrupt different insertions. With the state first, the listener has
    // already docked it when the outer call resumes, which must not list it again. With the use
    // case first, the view is chosen while the state is still undocked; the listener then docks
    // both, the use case inside the state, and the outer call must not put it back into the view.
    // A new listener is needed per pass because Entered stays true.
    for (VELDifSymbol* first : {s, u}) {
        SCOPED_TRACE(first == s ? "state" : "use case");
        auto* listener = new ViewDockingListener(View);
        ASSERT_NE(listener, nullptr);
        Publisher().Subscribe(listener);
        EXPECT_EQ(ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(first)), S_OK);
        Publisher().Unsubscribe(listener);
        listener->Release();
        EXPECT_EQ(Containees(ViewContainer()), std::vector{Host(s)});
        EXPECT_EQ(Containers(ViewContainer()), std::vector{Host(s)});
        EXPECT_EQ(Containees(Container(s)), std::vector{Host(u)});
        EXPECT_EQ(FatherOf(u), Host(s));
        // Takes both symbols out again, so that the second pass also starts with nothing docked.
        ViewContainer()->Remove(VELBaseUnknown_var(s));
        Container(s)->Remove(VELBaseUnknown_var(u));
    }
}

// Without a usable publisher the re-docking still happens, silently, and a publisher handed out
// along with a failure result is given back.
class NoPublisherInsertionTest
    : public InsertionTest,
      public testing::WithParamInterface<VELSchHostEventPublisher::Mode> {};

// Same move from a to b as in the re-docking test, where one ResetColoring is published; here the
// links must end the same with none.
TEST_P(NoPublisherInsertionTest, ReDocksWithoutNotification) {
    VELDifSymbol* a = System({0, 50, 0, 50});
    VELDifSymbol* b = System({60, 110, 0, 50});
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    DockAll();
    u->SetBox({70, 80, 10, 20});
    Recorder->Clear();
    Publisher().SetMode(GetParam());
    EXPECT_EQ(ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(u)), S_OK);
    // Read while the mode is still in force: a publisher reference obtained during the insertion
    // must have been released by the time the call returns, even if it came with a failure code.
    EXPECT_EQ(Publisher().HeldReferences(), 0);
    Publisher().SetMode(VELSchHostEventPublisher::Mode::On);
    EXPECT_TRUE(Kinds().empty());
    EXPECT_EQ(FatherOf(u), Host(b));
    EXPECT_TRUE(Containees(Container(a)).empty());
    EXPECT_EQ(Containees(Container(b)), std::vector{Host(u)});
}

INSTANTIATE_TEST_SUITE_P(Modes, NoPublisherInsertionTest,
                         testing::Values(VELSchHostEventPublisher::Mode::Null,
                                         VELSchHostEventPublisher::Mode::Fail,
                                         VELSchHostEventPublisher::Mode::FailWithPublisher));

// Stale geometry can make a container seem to lie inside one of its own descendants. Docking
// it there must be refused, through the interface and through a chosen root alike.
class DockingCycleTest : public InsertionTest {
protected:
    // Docks the chain X (0,100)^2, C (10,60)^2, D (20,50)^2, each inside the one before, then
    // shrinks X to (30,40)^2. X now lies inside both of its descendants by geometry while the
    // links still say the opposite, so only a check of the links can refuse it. A failed assertion
    // here keeps the test body from running.
    void SetUp() override {
        InsertionTest::SetUp();
        X = State({0, 100, 0, 100});
        C = State({10, 60, 10, 60});
        D = State({20, 50, 20, 50});
        DockAll();
        ASSERT_EQ(FatherOf(D), Host(C));
        ASSERT_EQ(FatherOf(C), Host(X));
        X->SetBox({30, 40, 30, 40});
        Recorder->Clear();
    }
    void ExpectLinksUnchanged() {
        EXPECT_EQ(FatherOf(X), Host(View));
        EXPECT_EQ(FatherOf(C), Host(X));
        EXPECT_EQ(FatherOf(D), Host(C));
        EXPECT_EQ(Containers(Container(X)), std::vector{Host(C)});
        EXPECT_EQ(Containers(Container(C)), std::vector{Host(D)});
        EXPECT_TRUE(Containers(Container(D)).empty());
        VELListValVELBaseUnknown_var all;
        Container(X)->RetrieveAllChildren(all, VELTrue);
        // Two descendants, C and D, each counted once as containee and once as container, give 4.
        // The call also shows that the walk down the tree still ends.
        EXPECT_EQ(all.Size(), 4);
        EXPECT_TRUE(Kinds().empty());
    }
    VELDifSymbol* X = nullptr;
    VELDifSymbol* C = nullptr;
    VELDifSymbol* D = nullptr;
};

TEST_F(DockingCycleTest, ChildRefusesItsFather) {
    EXPECT_EQ(Container(C)->InsertInSmallestContainer(VELBaseUnknown_var(X)), E_INVALIDARG);
    ExpectLinksUnchanged();
}

// X is not the direct father of D but its father's father, so comparing with the immediate father
// would not be enough.
TEST_F(DockingCycleTest, GrandchildRefusesItsGrandfather) {
    EXPECT_EQ(Container(D)->InsertInSmallestContainer(VELBaseUnknown_var(X)), E_INVALIDARG);
    ExpectLinksUnchanged();
}

// Goes through the docking service with C as the root and X as the only object. The service call
// gives the test no code to compare, so the unchanged links are the whole evidence of the refusal.
TEST_F(DockingCycleTest, ChosenRootRefusesItsAncestor) {
    VELListValVELBaseUnknown_var objects;
    objects.Append(VELBaseUnknown_var(X));
    VELSchDockingServices::InitializeDockingData(Container(C), objects);
    ExpectLinksUnchanged();
}

// An object offered to itself is not reported as a cycle: its box equals the container's, and
// equal boxes are not strictly contained, which gives S_FALSE instead of E_INVALIDARG.
TEST_F(DockingCycleTest, OfferedToItselfStillGivesNotEnclosed) {
    EXPECT_EQ(Container(X)->InsertInSmallestContainer(VELBaseUnknown_var(X)), S_FALSE);
    EXPECT_EQ(Container(C)->InsertInSmallestContainer(VELBaseUnknown_var(C)), S_FALSE);
    ExpectLinksUnchanged();
}

TEST_F(DockingCycleTest, UnrelatedContainerStillTakesIt) {
    VELDifSymbol* other = State({200, 300, 200, 300});
    ViewContainer()->InsertInSmallestContainer(VELBaseUnknown_var(other));
    X->SetBox({210, 220, 210, 220});
    EXPECT_EQ(Container(other)->InsertInSmallestContainer(VELBaseUnknown_var(X)), S_OK);
    EXPECT_EQ(FatherOf(X), Host(other));
    // C moves along with X because its link is left alone, even though its own box (10,60)^2 lies
    // far outside the new container (200,300)^2.
    EXPECT_EQ(FatherOf(C), Host(X));
}

// A host that cut a child's father link leaves the child listed by its father: the check
// finds it in the lists, so no cycle forms and the walks of the tree end.
TEST_F(InsertionTest, CutFatherLinkDoesNotHideTheDescendant) {
    VELDifSymbol* a = State({0, 100, 0, 100});
    VELDifSymbol* c = State({10, 20, 10, 20});
    DockAll();
    ASSERT_EQ(FatherOf(c), Host(a));
    // Cuts only the upward link; a still lists c. Following fathers from c would no longer meet a,
    // so the descendant can be found only through the lists of a.
    Containee(c)->SetFather(VELISchSymbolDockingContainer_var());
    // Now c encloses a, so geometry would allow the docking and the refusal has to come from the
    // cycle check.
    c->SetBox({-10, 110, -10, 110});
    Recorder->Clear();
    EXPECT_EQ(Container(c)->InsertInSmallestContainer(VELBaseUnknown_var(a)), E_INVALIDARG);
    EXPECT_TRUE(Kinds().empty());
    EXPECT_EQ(FatherOf(a), Host(View));
    EXPECT_EQ(Containers(Container(a)), std::vector{Host(c)});
    EXPECT_TRUE(Containers(Container(c)).empty());
    VELListValVELBaseUnknown_var all;
    ViewContainer()->RetrieveAllChildren(all, VELTrue);
    // Each state is returned twice, once per role. Had a been docked in c, this walk and the ones
    // of BeginMove and EndMove would go round without end.
    EXPECT_EQ(Hosts(all), (std::vector{Host(a), Host(a), Host(c), Host(c)}));
    EXPECT_EQ(Container(a)->BeginMove(), S_OK);
    EXPECT_EQ(Container(a)->EndMove(VELFalse), S_OK);
}

// Father links set directly through the interface may form a loop; the check must still end.
TEST_F(DockingCycleTest, FatherLoopSetByTheHostDoesNotHangTheCheck) {
    VELISchSymbolDockingContainee_var c(C);
    VELISchSymbolDockingContainee_var d(D);
    // C and D now name each other as father. Going up from D gives C, D, C and so on, reaching
    // neither null nor the offered state, so the walk needs a stop of its own.
    c->SetFather(Container(D));
    d->SetFather(Container(C));
    VELDifSymbol* outer = State({-500, 500, -500, 500});
    EXPECT_EQ(Container(D)->InsertInSmallestContainer(VELBaseUnknown_var(outer)), S_FALSE);
    // (25,26)^2 fits inside D (20,50)^2, so the insertion can no longer be turned down by geometry
    // and must get through the cycle check to succeed.
    outer->SetBox({25, 26, 25, 26});
    EXPECT_EQ(Container(D)->InsertInSmallestContainer(VELBaseUnknown_var(outer)), S_OK);
    // Takes the loop apart so that it does not outlast the test body.
    c->SetFather(VELISchSymbolDockingContainer_var());
    d->SetFather(VELISchSymbolDockingContainer_var());
}

}  // namespace
