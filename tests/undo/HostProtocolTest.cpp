// The docking records driven the way a host drives them: each edit is one step of the
// document's undo session, made with the calling protocol of docs/host-integration.md, and
// undone and redone through the protocol.
#include <algorithm>
#include <utility>

#include "platform/runtime/Allocator.h"
#include "tests/undo/UndoTestFixture.h"

namespace {

VELISchSymbolDockingContainer_var ContainerOf(VELDifSymbol* symbol) {
    return VELISchSymbolDockingContainer_var(symbol->GetImpl(0));
}

bool Lists(const std::vector<VELBaseUnknown*>& list, VELDifSymbol* symbol) {
    return std::count(list.begin(), list.end(), symbol->GetImpl(0)) > 0;
}

// A use-case system created over use cases that are docked around it: in the view, or in a
// larger system that encloses it.
struct AroundCase {
    const char* Name;
    bool OuterSystem;
    const char* Around;
    friend void PrintTo(const AroundCase& c, std::ostream* out) { *out << c.Name; }
};

class SystemCreation : public VELUndoTest, public testing::WithParamInterface<AroundCase> {
protected:
    void SetUp() override {
        VELUndoTest::SetUp();
        if (GetParam().OuterSystem)
            Add("outer", "VELUseCaseSystem", {0, 400, 0, 400});
        A = Add("a", "VELUseCase", {110, 120, 110, 120});
        Bc = Add("b", "VELUseCase", {150, 160, 150, 160});
        Add("c", "VELUseCase", {300, 310, 300, 310});
        DockView();
        System = Create("system", "VELUseCaseSystem", {100, 200, 100, 200});
        ASSERT_NE(System, nullptr);
    }

    void ExpectCreated() {
        EXPECT_EQ(Probe.FatherName(A), "system");
        EXPECT_EQ(Probe.FatherName(Bc), "system");
        EXPECT_TRUE(Lists(Probe.ContainersOf(ViewObject()), System));
        EXPECT_EQ(ContainerOf(System)->InsertInSmallestContainer(HostHandle(A)), S_OK);
        EXPECT_EQ(Probe.LinkErrors(*B.Doc()), "");
    }
    void ExpectWithdrawn() {
        EXPECT_EQ(Probe.FatherName(A), GetParam().Around);
        EXPECT_EQ(Probe.FatherName(Bc), GetParam().Around);
        EXPECT_FALSE(Lists(Probe.ContainersOf(ViewObject()), System));
        EXPECT_EQ(System->GetView(), nullptr);
        // Its docking data outlives the undo, marked as leaving: it takes no children.
        EXPECT_EQ(ContainerOf(System)->InsertInSmallestContainer(HostHandle(A)), E_FAIL);
        EXPECT_EQ(Probe.FatherName(A), GetParam().Around);
        EXPECT_EQ(Probe.LinkErrors(*B.Doc()), "");
    }

    VELDifSymbol* A = nullptr;
    VELDifSymbol* Bc = nullptr;
    VELDifSymbol* System = nullptr;
};

TEST_P(SystemCreation, UndoAndRedoWithdrawAndRestoreItsChildren) {
    ExpectCreated();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(Undo(), S_OK);
        ExpectWithdrawn();
        ASSERT_EQ(Redo(), S_OK);
        ExpectCreated();
    }
}

const AroundCase AroundCases[] = {
    {"InTheView", false, "view"},
    {"InALargerSystem", true, "outer"},
};
INSTANTIATE_TEST_SUITE_P(Around, SystemCreation, testing::ValuesIn(AroundCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class HostProtocol : public VELUndoTest {};

TEST_F(HostProtocol, DeletedUseCaseComesBackIntoItsSmallestContainer) {
    Add("outer", "VELUseCaseSystem", {0, 400, 0, 400});
    VELDifSymbol* inner = Add("inner", "VELUseCaseSystem", {100, 200, 100, 200});
    VELDifSymbol* a = Add("a", "VELUseCase", {110, 120, 110, 120});
    DockView();
    ASSERT_EQ(Probe.FatherName(a), "inner");

    ASSERT_EQ(VELTestHost().Delete(a), S_OK);
    EXPECT_EQ(Probe.FatherName(a), "-");
    EXPECT_EQ(Probe.LinkErrors(*B.Doc()), "");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(Undo(), S_OK);
        EXPECT_EQ(Probe.FatherName(a), "inner");
        EXPECT_EQ(Probe.ChildrenNames(View), " | inner outer");
        EXPECT_EQ(Probe.LinkErrors(*B.Doc()), "");
        ASSERT_EQ(Redo(), S_OK);
        EXPECT_EQ(Probe.FatherName(a), "-");
        EXPECT_EQ(Probe.ChildrenNames(inner), " | ");
        EXPECT_EQ(Probe.LinkErrors(*B.Doc()), "");
    }
}

// A state is a containee and a container at once: both of its roles are placed by its own
// UpdateFather and removed by its own OnRemove, inside the state that encloses it.
TEST_F(HostProtocol, NestedStateIsPlacedInBothRolesInsideItsEnclosingState) {
    VELDifView* machine = B.View("ZULMemStateMachineDiagram");
    View = machine;
    Add("outer", "VELSMState", {0, 400, 0, 400});
    VELDifSymbol* start = Add("start", "VELSMInitialState", {110, 120, 110, 120});
    DockView();
    VELDifSymbol* inner = Create("inner", "VELSMState", {100, 200, 100, 200});
    ASSERT_NE(inner, nullptr);

    const auto expectCreated = [&] {
        EXPECT_EQ(Probe.Tree(machine), "view: outer | outer\n"
                                       "inner: start | \n"
                                       "outer: inner | inner");
        EXPECT_EQ(Probe.LinkErrors(*B.Doc()), "");
    };
    expectCreated();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(Undo(), S_OK);
        EXPECT_EQ(Probe.FatherName(start), "outer");
        EXPECT_EQ(Probe.FatherName(inner), "-");
        EXPECT_EQ(Probe.Tree(machine), "view: outer | outer\n"
                                       "outer: start | ");
        EXPECT_EQ(Probe.LinkErrors(*B.Doc()), "");
        ASSERT_EQ(Redo(), S_OK);
        expectCreated();
    }
}

// With the view's docking data marked stale, any call on the view's container refreshes it
// first and so announces a children update of the view. Withdrawing a childless container
// calls the view's container only for a container that is no containee (a use-case system);
// a state leaves through its own father.
struct WithdrawCase {
    const char* Name;
    const char* ViewType;
    const char* LateType;
    int ViewUpdates;
    friend void PrintTo(const WithdrawCase& c, std::ostream* out) { *out << c.Name; }
};

class WithdrawTouchesTheView : public VELUndoTest,
                               public testing::WithParamInterface<WithdrawCase> {};

TEST_P(WithdrawTouchesTheView, OnlyForAContainerThatIsNoContainee) {
    View = B.View(GetParam().ViewType);
    Add("outer", GetParam().LateType, {0, 400, 0, 400});
    DockView();
    ASSERT_NE(Create("leaf", GetParam().LateType, {100, 200, 100, 200}), nullptr);
    VELISchSymbolDockingContainer_var(ViewObject())->InvalidDockingData();
    Recorder->Clear();

    ASSERT_EQ(Undo(), S_OK);
    int viewUpdates = 0;
    for (int i = 0; i < Recorder->Count(); ++i) {
        if (Recorder->At(i)->GetKind() != NotifKind::BeginDockingUpdateChildren)
            continue;
        auto* update = static_cast<VELSchDockingUpdateChildrenNotif*>(Recorder->At(i));
        viewUpdates += update->GetContainer()->GetImpl(0) == ViewObject() ? 1 : 0;
    }
    EXPECT_EQ(viewUpdates, GetParam().ViewUpdates);
    EXPECT_EQ(Probe.LinkErrors(*B.Doc()), "");
}

const WithdrawCase WithdrawCases[] = {
    {"UseCaseSystem", "ZULMemUseCaseDiagram", "VELUseCaseSystem", 1},
    {"State", "ZULMemStateMachineDiagram", "VELSMState", 0},
};
INSTANTIATE_TEST_SUITE_P(Kinds, WithdrawTouchesTheView, testing::ValuesIn(WithdrawCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A modification's undo and redo only mark the docking data stale: nothing is re-docked, no
// notification is made, nothing is even allocated. The next query rebuilds the links, once.
struct ModificationCase {
    const char* Name;
    bool MoveTheSystem;
    friend void PrintTo(const ModificationCase& c, std::ostream* out) { *out << c.Name; }
};

class Modification : public VELUndoTest, public testing::WithParamInterface<ModificationCase> {
protected:
    void SetUp() override {
        VELUndoTest::SetUp();
        System = Add("system", "VELUseCaseSystem", {0, 100, 0, 100});
        A = Add("a", "VELUseCase", {10, 20, 10, 20});
        DockView();
        ASSERT_EQ(VELTestHost().Translate(GetParam().MoveTheSystem ? System : A, 200, 0), S_OK);
        ASSERT_EQ(Probe.FatherName(A), "view");
    }

    // Runs the step and checks that it changed no docking link by itself.
    void Replay(HRESULT (VELOmbUndoSession::*step)()) {
        const auto published = Publisher().PublishedCount();
        const auto allocations = VELAllocator::AllocationCount();
        ASSERT_EQ((Session().*step)(), S_OK);
        EXPECT_EQ(Publisher().PublishedCount(), published);
        EXPECT_EQ(VELAllocator::AllocationCount(), allocations);
        Recorder->Clear();
    }

    // The query of the moved object: its father, or its children.
    std::string Query() {
        if (GetParam().MoveTheSystem)
            return Probe.ChildrenNames(System);
        return Probe.FatherName(A);
    }
    // Rebuilds of the moved object's links made by the query.
    int Rebuilds() const {
        return GetParam().MoveTheSystem ? Received(NotifKind::BeginDockingUpdateChildren)
                                        : Received(NotifKind::ResetColoring);
    }

    VELDifSymbol* System = nullptr;
    VELDifSymbol* A = nullptr;
};

TEST_P(Modification, UndoAndRedoOnlyMarkTheDataStale) {
    const char* inside = GetParam().MoveTheSystem ? "a | " : "system";
    const char* outside = GetParam().MoveTheSystem ? " | " : "view";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Replay(&VELOmbUndoSession::Undo);
        EXPECT_EQ(Query(), inside);
        EXPECT_EQ(Rebuilds(), 1);
        Recorder->Clear();
        EXPECT_EQ(Query(), inside);
        EXPECT_EQ(Recorder->Count(), 0);
        EXPECT_EQ(Probe.LinkErrors(*B.Doc()), "");

        Replay(&VELOmbUndoSession::Redo);
        EXPECT_EQ(Query(), outside);
        EXPECT_EQ(Rebuilds(), 1);
        Recorder->Clear();
        EXPECT_EQ(Query(), outside);
        EXPECT_EQ(Recorder->Count(), 0);
        EXPECT_EQ(Probe.FatherName(A), "view");
        EXPECT_EQ(Probe.LinkErrors(*B.Doc()), "");
    }
}

const ModificationCase ModificationCases[] = {
    {"OfAUseCase", false},
    {"OfASystem", true},
};
INSTANTIATE_TEST_SUITE_P(Moved, Modification, testing::ValuesIn(ModificationCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

namespace {

// A move of a use case out of a system whose docking data an undo left stale, into a smaller
// system: the old father, never offered the use case, refreshes itself inside the Remove that
// the new father asks of it, and that refresh re-docks the use case already.
TEST_F(HostProtocol, MovingAChildOutOfAStaleSystemKeepsOneLink) {
    VELDifSymbol* large = Add("large", "VELUseCaseSystem", {0, 200, 0, 200});
    Add("small", "VELUseCaseSystem", {300, 400, 0, 100});
    VELDifSymbol* a = Add("a", "VELUseCase", {10, 20, 10, 20});
    DockView();
    ASSERT_EQ(VELTestHost().Translate(large, 1, 0), S_OK);
    ASSERT_EQ(Undo(), S_OK);

    ASSERT_EQ(VELTestHost().Translate(a, 300, 0), S_OK);
    EXPECT_EQ(Probe.FatherName(a), "small");
    EXPECT_EQ(Probe.LinkErrors(*B.Doc()), "");
}

}  // namespace

namespace {

// A change of geometry that the host cannot make (its record finds no memory) leaves no step:
// the next undo takes back the edit before it, not a step that changes nothing.
TEST_F(HostProtocol, AChangeThatFailsLeavesNoStep) {
    Add("system", "VELUseCaseSystem", {0, 100, 0, 100});
    VELDifSymbol* a = Add("a", "VELUseCase", {10, 20, 10, 20});
    DockView();
    ASSERT_EQ(VELTestHost().Translate(a, 200, 0), S_OK);
    int failed = 0;
    for (std::uint64_t point = 0; point < 40; ++point) {
        SCOPED_TRACE(point);
        VELAllocator::FailAfter(point, VELAllocator::FailFromThenOn);
        const HRESULT rc = VELTestHost().Translate(a, 1, 0);
        VELAllocator::ClearFailure();
        if (rc == S_OK) {
            ASSERT_EQ(Undo(), S_OK);
            continue;
        }
        ++failed;
        EXPECT_EQ(a->Box().Min1, 210);
        EXPECT_EQ(Session().UndoStepCount(), 1);
        EXPECT_EQ(Session().RedoStepCount(), 0);
    }
    EXPECT_GT(failed, 0);
    ASSERT_EQ(Undo(), S_OK);
    EXPECT_EQ(a->Box().Min1, 10);
    EXPECT_EQ(Probe.FatherName(a), "system");
}

// A listener that makes a user move of its own while the end of another move is carrying
// symbols: each end of move repositions its own symbols once, neither skips the other's.
class MovesAnotherContainer final : public VELSchSymbolEventListener {
public:
    explicit MovesAnotherContainer(VELDifSymbol* other) : Other(other) {}
    void OnSchSymbolEvent(VELSchSymbolNotif& notification) override {
        if (notification.GetKind() != NotifKind::DockingMove || Done)
            return;
        Done = true;
        VELTestHost().UserMove(Other, 0, 20);
    }

private:
    VELDifSymbol* Other;
    bool Done = false;
};

TEST_F(HostProtocol, AMoveMadeInsideAnotherEndOfMoveCarriesItsSymbolsToo) {
    View = B.View("ZULMemStateMachineDiagram");
    VELDifSymbol* s = Add("s", "VELSMState", {0, 300, 0, 300});
    Add("a", "VELSMState", {10, 100, 10, 100});
    VELDifSymbol* b = Add("b", "VELSMState", {150, 250, 150, 250});
    VELDifSymbol* w = Add("w", "VELSMInitialState", {160, 170, 160, 170});
    DockView();
    ASSERT_EQ(Probe.FatherName(w), "b");
    auto* listener = new MovesAnotherContainer(b);
    ASSERT_NE(listener, nullptr);
    Publisher().Subscribe(listener);
    const HRESULT rc = VELTestHost().UserMove(s, 10, 0);
    Publisher().Unsubscribe(listener);
    listener->Release();
    ASSERT_EQ(rc, S_OK);
    EXPECT_EQ(b->Box().Min1, 160);
    EXPECT_EQ(b->Box().Min2, 170);
    EXPECT_EQ(w->Box().Min1, 170) << "w stayed behind b";
    EXPECT_EQ(w->Box().Min2, 180);
    EXPECT_EQ(Probe.FatherName(w), "b");
}

}  // namespace

namespace {

// A listener that makes an edit of its own once, at the first notification it hears.
class EditsOnce final : public VELSchSymbolEventListener {
public:
    explicit EditsOnce(VELDifSymbol* symbol) : Symbol(symbol) {}
    void OnSchSymbolEvent(VELSchSymbolNotif&) override {
        if (std::exchange(Done, true))
            return;
        VELTestHost().Translate(Symbol, 0, 0);
    }

private:
    VELDifSymbol* Symbol;
    bool Done = false;
};

// An edit that a listener records while the undo docks the step's objects again drops the
// undone step from the session; every object the step named is docked again all the same.
TEST_F(HostProtocol, AnEditInsideTheRedockingOfAnUndoLeavesNoObjectBehind) {
    Add("left", "VELUseCaseSystem", {0, 100, 0, 100});
    VELDifSymbol* right = Add("right", "VELUseCaseSystem", {200, 300, 0, 100});
    VELDifSymbol* u = Add("u", "VELUseCase", {10, 20, 10, 20});
    VELDifSymbol* v = Add("v", "VELUseCase", {210, 220, 10, 20});
    VELDifSymbol* x = Add("x", "VELUseCase", {500, 510, 500, 510});
    DockView();
    Session().BeginEdit();
    ASSERT_EQ(VELTestHost().Translate(u, 400, 0), S_OK);
    ASSERT_EQ(VELTestHost().Translate(v, 400, 0), S_OK);
    ASSERT_EQ(Session().EndEdit(), S_OK);

    auto* listener = new EditsOnce(x);
    ASSERT_NE(listener, nullptr);
    Publisher().Subscribe(listener);
    const HRESULT rc = Undo();
    Publisher().Unsubscribe(listener);
    listener->Release();
    ASSERT_EQ(rc, S_OK);
    ASSERT_EQ(Session().RedoStepCount(), 0) << "the listener's edit dropped the undone step";

    ASSERT_EQ(VELTestHost().UserMove(right, 0, 5), S_OK);
    EXPECT_EQ(v->Box().Min2, 15) << "v was left behind by its container";
    EXPECT_EQ(Probe.FatherName(u), "left");
    EXPECT_EQ(Probe.FatherName(v), "right");
}

}  // namespace
