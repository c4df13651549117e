// Re-entrant and hostile hosts: listeners that, from inside each kind of notification, query
// the module, re-dock a symbol, invalidate containers, drop the host's last reference, delete a
// symbol through the host protocol or unsubscribe the host's mover; then calls with null
// handles, foreign late types, NaN and infinite boxes, a deleted container, and module calls
// made while an undo step runs. No crash, no leak, clear result codes, and the checker holds
// once the outermost call returns.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "docking/SymbolDocking.h"
#include "platform/host/HostEdits.h"
#include "platform/host/SymbolEventPublisher.h"
#include "services/DockingServices.h"
#include "tests/support/DiagramBuilder.h"
#include "tests/support/HostProtocol.h"
#include "tests/support/InvariantChecker.h"

namespace {

using Kind = VELSchSymbolNotif::Kind;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Chosen per case and carried out by OnEvent. AllCases pairs each value with each kind in its
// table, so a new value needs an entry there and a case in OnEvent's switch.
enum class Action { Query, Redock, Invalidate, DropDocument, Delete, UnsubscribeMover };

// Name is borrowed: it points into the static vector filled by AllCases, so copies of a case stay
// valid after that function returns.
struct HostileCase {
    const char* Name;
    Kind Notification;
    Action Act;
};

// Builds the full product of five kinds and six actions, 30 cases, named action first: Query with
// Move gives "QueryInMove".
std::vector<HostileCase> AllCases() {
    const std::pair<Kind, const char*> kinds[] = {
        {Kind::DockingMove, "Move"},
        {Kind::EndDockingMove, "EndMove"},
        {Kind::BeginDockingUpdateChildren, "BeginUpdate"},
        {Kind::EndDockingUpdateChildren, "EndUpdate"},
        {Kind::ResetColoring, "ResetColoring"},
    };
    const std::pair<Action, const char*> actions[] = {
        {Action::Query, "Query"},           {Action::Redock, "Redock"},
        {Action::Invalidate, "Invalidate"}, {Action::DropDocument, "DropDocument"},
        {Action::Delete, "Delete"},         {Action::UnsubscribeMover, "UnsubscribeMover"},
    };
    // Static because the cases keep only c_str() pointers, which are read again when the tests are
    // named and run, long after this function has returned.
    static std::vector<std::string> names;
    std::vector<HostileCase> cases;
    // Room for all 30 names up front. A push_back that reallocated would move the strings, and a
    // short string keeps its characters inside the object, so the pointers already stored in cases
    // would dangle.
    names.reserve(std::size(kinds) * std::size(actions));
    for (const auto& [kind, kindName] : kinds)
        for (const auto& [action, actionName] : actions) {
            names.push_back(std::string(actionName) + "In" + kindName);
            cases.push_back({names.back().c_str(), kind, action});
        }
    return cases;
}

// A listener may ask to delete a symbol that an earlier call deleted already.
void DeleteThroughProtocol(VELDifSymbol* symbol) {
    // A symbol that has lost its view or its document counts as deleted, so a repeated request
    // stops here and does not reach the protocol.
    if (!symbol || !symbol->GetView() || !symbol->GetDocument())
        return;
    VELTestHost().Delete(symbol);
}

class HostileListener : public testing::TestWithParam<HostileCase> {
protected:
    // The boxes fix who encloses whom: system (0..500) holds state (10..200), which holds a
    // (20..30). c (300..310) lies in system but outside state. composite (600..700) lies outside
    // system and encloses component (610..620).
    void SetUp() override {
        view = b.View();
        system = b.Symbol("VELUseCaseSystem", {0, 500, 0, 500});
        state = b.Symbol("VELSMState", {10, 200, 10, 200});
        a = b.Symbol("VELUseCase", {20, 30, 20, 30});
        c = b.Symbol("VELUseCase", {300, 310, 300, 310});
        composite = b.SchSymbol({600, 700, 600, 700}, {.KindA = true});
        component = b.SchSymbol({610, 620, 610, 620}, {.ComponentCandidate = true});
        VELSchDockingServices::InitializeDockingData(VELIDifView_var(view));
        recorder = new VELSchRecordingListener;
        ASSERT_NE(recorder, nullptr);
        recorder->Hook = [this](VELSchSymbolNotif& notification) { OnEvent(notification); };
        // Subscribed after the initial docking, so that notifications published by the set-up
        // cannot use up the two reactions OnEvent allows.
        VELSchHostEventPublisher::Instance().Subscribe(recorder);
    }
    // The recorder is unsubscribed before its reference is given up, so the publisher is not left
    // to call it. Reset comes last because the publisher is shared with the tests that follow, and
    // a case may have changed its subscriptions.
    void TearDown() override {
        VELSchHostEventPublisher::Instance().Unsubscribe(recorder);
        recorder->Release();
        VELSchHostEventPublisher::Instance().Reset();
    }

    void OnEvent(VELSchSymbolNotif& notification) {
        // The action can itself cause notifications of the same kind. inside keeps those from
        // starting a second action within the first, and the limit of two ends the reactions even
        // if each one leads to another later.
        if (notification.GetKind() != GetParam().Notification || inside || fired >= 2)
            return;
        inside = true;
        ++fired;
        VELDifSymbol* target = a;
        // Only the two move kinds carry a symbol, so the cast below is valid only behind this
        // test. For them the action hits the very symbol being moved; for the other kinds, or when
        // the handle is empty, it hits a.
        if (notification.GetKind() == Kind::DockingMove ||
            notification.GetKind() == Kind::EndDockingMove) {
            const VELHandle<VELDifSymbol> moved(
                static_cast<VELSchSymbolMoveNotif&>(notification).GetSymbol());
            if (moved)
                target = moved.GetPointer();
        }
        switch (GetParam().Act) {
        case Action::Query:
            if (b.Doc())
                for (VELDifSymbol* s : {system, state, a, c, composite, component}) {
                    // The answers are not compared with anything. The reads matter for what they
                    // can set off in the middle of the outer call, such as the lazy refresh of a
                    // stale container.
                    if (const VELISchSymbolDockingContainee_var e(s); e)
                        e->GetFather();
                    VELListValVELBaseUnknown_var all;
                    if (const VELISchSymbolDockingContainer_var k(s); k)
                        k->RetrieveAllChildren(all, VELTrue);
                }
            break;
        case Action::Redock:
            if (b.Doc()) {
                // The new box lies in system (0..500) but outside state (10..200), so a has to
                // change father. When the target is system itself, it shrinks to ten units and no
                // longer encloses its former children.
                target->SetBox({320, 330, 320, 330});
                if (const VELISchSymbolDockingContainee_var e(target); e)
                    e->UpdateFather();
                // c is also the symbol Trigger inserts, so when the notification comes from that
                // insertion, the same symbol is being docked at two levels of the call stack.
                VELISchSymbolDockingContainer_var(view)->InsertInSmallestContainer(
                    VELBaseUnknown_var(c));
            }
            break;
        case Action::Invalidate:
            if (b.Doc())
                for (VELDifSymbol* s : {system, state, composite})
                    VELISchSymbolDockingContainer_var(s)->InvalidDockingData();
            break;
        case Action::DropDocument:
            // From here on b.Doc() is null, and the checks here, in Trigger and in the test body
            // skip their work. The outer call still has to finish on the handles Trigger holds.
            b.Reset();
            break;
        case Action::Delete:
            if (b.Doc())
                DeleteThroughProtocol(target);
            break;
        case Action::UnsubscribeMover:
            // Changes the list of subscribers while a notification is being delivered. A second
            // reaction asks to remove the same listener again.
            VELSchHostEventPublisher::Instance().Unsubscribe(
                &VELSchDefaultMoveListener::Instance());
            break;
        }
        inside = false;
    }

    // Every kind of notification: a container's move, a composite's move, a re-docking.
    void Trigger() {
        // All handles are taken before the first call, because an action may drop the document or
        // delete a symbol during any later one. The calls below go through these handles and not
        // through the raw members.
        const VELISchSymbolDockingContainer_var movedSystem(system);
        const VELIDifSymbol_var systemSymbol(system);
        const VELISchSymbolDockingContainer_var movedComposite(composite);
        const VELIDifSymbol_var compositeSymbol(composite);
        const VELISchSymbolDockingContainer_var root(view);
        const VELBaseUnknown_var moving(c);
        movedSystem->BeginMove();
        VELDifDragSymbol(systemSymbol.GetPointer(), 7, 3);
        movedSystem->EndMove(VELTrue);
        movedComposite->BeginMove();
        VELDifDragSymbol(compositeSymbol.GetPointer(), -4, 2);
        movedComposite->EndMove(VELTrue);
        // The raw pointer needs a live document. At 50..60 c is enclosed by state as well as
        // system, whether or not state followed the 7, 3 drag, so the insertion below has a new,
        // smaller container to find.
        if (b.Doc())
            c->SetBox({50, 60, 50, 60});
        root->InsertInSmallestContainer(moving);
        root->UpdateChildren();
    }

    // The listener fired, and the document (when the listener left it alive) passes the checker.
    void ExpectFiredAndTheCheckerHolds() {
        EXPECT_GT(fired, 0) << "the notification was never published";
        if (!b.Doc())
            return;
        VELInvariantChecker checker(
            {nullptr, [](const VELBaseUnknown*) { return true; }, nullptr, nullptr});
        EXPECT_EQ(VELInvariantChecker::Format(checker.Check(*b.Doc())), "");
    }

    VELDiagramBuilder b;
    // The view and the symbols are borrowed from the document that b holds. They keep their old
    // values after b.Reset(), so test b.Doc() before following them.
    VELDifView* view = nullptr;
    VELDifSymbol *system = nullptr, *state = nullptr, *a = nullptr, *c = nullptr;
    VELDifSymbol *composite = nullptr, *component = nullptr;
    VELSchRecordingListener* recorder = nullptr;
    bool inside = false;
    int fired = 0;
};

TEST_P(HostileListener, CheckerHoldsOnceTheOutermostCallReturns) {
    Trigger();
    ExpectFiredAndTheCheckerHolds();
}

INSTANTIATE_TEST_SUITE_P(EveryNotification, HostileListener, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.Name);
                         });

// The same listeners inside the docking again that follows the protocol's undo and redo of a
// change of geometry, and inside the protocol's edits, none of which publishes a move: one that
// records a step of its own drops the step being docked, one that drops the document leaves the
// protocol holding it.
class HostileListenerInProtocol : public HostileListener {};

TEST_P(HostileListenerInProtocol, CheckerHoldsOnceTheOutermostCallReturns) {
    // Quiet during the edit itself: the listener acts inside the undo and the redo.
    inside = true;
    VELTestHost().Reshape(state, {15, 250, 15, 250});
    inside = false;
    // The listener may hold the only reference to the document.
    EXPECT_EQ(VELTestHost().Undo(*b.Doc()), S_OK);
    if (b.Doc())
        VELTestHost().Redo(*b.Doc());
    ExpectFiredAndTheCheckerHolds();
}

// The same listeners inside the protocol's own edits: each holds the document for the call.
TEST_P(HostileListenerInProtocol, ProtocolEditsOutliveTheDocumentsRelease) {
    VELTestHost().Reshape(state, {15, 250, 15, 250});
    if (b.Doc())
        VELTestHost().Create(*b.Doc(), view, "VELUseCaseSystem", {250, 400, 250, 400});
    if (b.Doc())
        VELTestHost().Delete(system);
    ExpectFiredAndTheCheckerHolds();
}

std::vector<HostileCase> CasesWithoutMoves() {
    std::vector<HostileCase> cases;
    for (const HostileCase& c : AllCases())
        if (c.Notification != Kind::DockingMove && c.Notification != Kind::EndDockingMove)
            cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(NoMoveNotification, HostileListenerInProtocol,
                         testing::ValuesIn(CasesWithoutMoves()),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.Name);
                         });

// A listener marks the former father stale while the reset-colouring notification of a
// re-docking is published: the father's lazy refresh then re-docks the symbol from inside
// RemoveFromFather, and the outer insertion must still leave it listed once, by one father.
TEST(HostileListenerFault, InvalidationDuringResetColoringListsOnce) {
    VELDiagramBuilder b;
    VELDifView* view = b.View();
    VELDifSymbol* first = b.Symbol("VELUseCaseSystem", {0, 100, 0, 100});
    VELDifSymbol* second = b.Symbol("VELUseCaseSystem", {200, 300, 200, 300});
    VELDifSymbol* symbol = b.Symbol("VELUseCase", {10, 20, 10, 20});
    VELSchDockingServices::InitializeDockingData(VELIDifView_var(view));
    auto* recorder = new VELSchRecordingListener;
    ASSERT_NE(recorder, nullptr);
    bool fired = false;
    recorder->Hook = [&](VELSchSymbolNotif& notification) {
        if (notification.GetKind() != Kind::ResetColoring || fired)
            return;
        // Set before the invalidation, so that a colouring notification from the nested re-docking
        // does not mark the father stale again.
        fired = true;
        VELISchSymbolDockingContainer_var(first)->InvalidDockingData();
    };
    VELSchHostEventPublisher::Instance().Subscribe(recorder);
    // The box leaves first (0..100) for second (200..300) while the symbol is still docked in
    // first, so the insertion below has to take it out of one list and put it in the other.
    symbol->SetBox({210, 220, 210, 220});
    EXPECT_EQ(VELISchSymbolDockingContainer_var(view)->InsertInSmallestContainer(
                  VELBaseUnknown_var(symbol)),
              S_OK);
    VELSchHostEventPublisher::Instance().Unsubscribe(recorder);
    recorder->Release();
    VELListValVELBaseUnknown_var children;
    VELISchSymbolDockingContainer_var(second)->RetrieveAllChildren(children, VELFalse);
    // 0 would mean that the nested re-docking lost the symbol, 2 that both insertions listed it.
    EXPECT_EQ(children.Size(), 1);
    VELInvariantChecker checker;
    EXPECT_EQ(VELInvariantChecker::Format(checker.Check(*b.Doc())), "");
    VELSchHostEventPublisher::Instance().Reset();
}

// Calls a host can make with arguments the module cannot use: each gives its result code.
class EdgeInputs : public testing::Test {
protected:
    // plain (10..20) is the ordinary symbol, enclosed by state (0..100). Comparisons with NaN are
    // false, so a NaN edge can satisfy no enclosure test, and no finite box encloses the infinite
    // one.
    void SetUp() override {
        view = b.View();
        state = b.Symbol("VELSMState", {0, 100, 0, 100});
        nanState = b.Symbol("VELSMState", {NaN, 50, 0, 50});
        plain = b.Symbol("VELUseCase", {10, 20, 10, 20});
        foreign = b.Symbol("VELForeignShape", {30, 40, 30, 40});
        nanBox = b.Symbol("VELUseCase", {NaN, 20, 10, 20});
        infBox = b.Symbol("VELUseCase", {-Inf, Inf, -Inf, Inf});
        VELSchDockingServices::InitializeDockingData(VELIDifView_var(view));
    }
    // The checker runs after each test of this fixture, so a test must keep the document alive and
    // repair any link it cuts by hand.
    void TearDown() override {
        VELInvariantChecker checker;
        EXPECT_EQ(VELInvariantChecker::Format(checker.Check(*b.Doc())), "");
        VELSchHostEventPublisher::Instance().Reset();
    }
    VELISchSymbolDockingContainer_var Root() const {
        return VELISchSymbolDockingContainer_var(view);
    }

    VELDiagramBuilder b;
    VELDifView* view = nullptr;
    VELDifSymbol *state = nullptr, *nanState = nullptr, *plain = nullptr, *foreign = nullptr;
    VELDifSymbol *nanBox = nullptr, *infBox = nullptr;
};

TEST_F(EdgeInputs, ResultCodes) {
    const VELISchSymbolDockingContainer_var root = Root();
    const VELISchSymbolDockingContainer_var inNaN(nanState);
    // The calls run while the array is being initialised, in the order written and on the same
    // document. E_INVALIDARG marks an argument that cannot be docked at all, S_FALSE a usable one
    // for which no docking took place.
    const struct {
        const char* Name;
        HRESULT Got;
        HRESULT Expected;
    } cases[] = {
        {"insert null", root->InsertInSmallestContainer(nullptr), E_INVALIDARG},
        {"remove null", root->Remove(nullptr), E_INVALIDARG},
        {"insert foreign", root->InsertInSmallestContainer(VELBaseUnknown_var(foreign)),
         E_INVALIDARG},
        {"remove foreign", root->Remove(VELBaseUnknown_var(foreign)), E_INVALIDARG},
        {"insert NaN box", root->InsertInSmallestContainer(VELBaseUnknown_var(nanBox)), S_FALSE},
        {"insert infinite box", root->InsertInSmallestContainer(VELBaseUnknown_var(infBox)),
         S_FALSE},
        {"insert into NaN box", inNaN->InsertInSmallestContainer(VELBaseUnknown_var(plain)),
         S_FALSE},
        {"insert the view into itself", root->InsertInSmallestContainer(VELBaseUnknown_var(view)),
         S_FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Got, c.Expected) << c.Name;
    // The NaN edge carries through to the area, so code that orders containers by area must expect
    // a value that compares false with everything.
    EXPECT_TRUE(std::isnan(inNaN->GetArea()));
    EXPECT_FALSE(VELISchSymbolDockingContainee_var(nanBox)->GetFather());
}

TEST_F(EdgeInputs, NullHandlesToTheServices) {
    VELSchDockingServices::InitializeDockingData(VELIDifView_var());
    VELSchDockingServices::InitializeDockingData(VELISchSymbolDockingContainer_var(),
                                                 VELListValVELBaseUnknown_var());
    VELListValVELBaseUnknown_var withNull;
    withNull.Append(nullptr);
    withNull.Append(VELBaseUnknown_var(foreign));
    VELSchDockingServices::InitializeDockingData(Root(), withNull);
    VELSchDockingServices::CreateDockingMemento(nullptr, VELSchDockingServices::CreationMemento);
    VELSchDockingServices::CreateDockingMemento(
        VELBaseUnknown_var(foreign), static_cast<VELSchDockingServices::DockingMementoType>(7));
    // Neither memento request above may leave an undo step behind.
    EXPECT_EQ(b.Session()->UndoStepCount(), 0);
    const VELISchSymbolDockingContainee_var containee(plain);
    // Kept so that the link cut below can be put back before TearDown runs the checker.
    const VELISchSymbolDockingContainer_var father = containee->GetFather();
    containee->SetFather(nullptr);
    EXPECT_FALSE(containee->GetFather());
    // The father still lists it: keeping the two halves together is the insertion's business.
    containee->SetFather(father);
}

TEST_F(EdgeInputs, DeletedContainerRefusesAndForgets) {
    DeleteThroughProtocol(state);
    const VELISchSymbolDockingContainer_var deleted(state);
    // Only the insertion reports failure. Remove finds nothing to take out and gives S_FALSE, and
    // the remaining calls succeed without effect, on an empty list.
    EXPECT_EQ(deleted->InsertInSmallestContainer(VELBaseUnknown_var(plain)), E_FAIL);
    EXPECT_EQ(deleted->Remove(VELBaseUnknown_var(plain)), S_FALSE);
    EXPECT_EQ(deleted->UpdateChildren(), S_OK);
    VELListValVELBaseUnknown_var children;
    deleted->RetrieveAllChildren(children, VELTrue);
    EXPECT_EQ(children.Size(), 0);
    EXPECT_EQ(deleted->BeginMove(), S_OK);
    EXPECT_EQ(deleted->EndMove(VELTrue), S_OK);
    // plain was docked in state; with state deleted, the view is the container left around it.
    const VELISchSymbolDockingContainer_var father =
        VELISchSymbolDockingContainee_var(plain)->GetFather();
    ASSERT_TRUE(father);
    EXPECT_EQ(father->GetImpl(0), view->GetImpl(0));
}

// A listener that calls into the module and the session while an undo step runs: the session
// records nothing then and refuses to undo again; the step itself completes.
TEST_F(EdgeInputs, ModuleCallsDuringAnUndoStep) {
    VELOmbUndoSession& session = *b.Session();
    DeleteThroughProtocol(state);
    // The deletion must be exactly one step, because the counts after the undo are worked out from
    // it.
    ASSERT_EQ(session.UndoStepCount(), 1);
    auto* recorder = new VELSchRecordingListener;
    ASSERT_NE(recorder, nullptr);
    // Starts as S_OK so that the E_FAIL expected below can only come from a nested Undo that
    // really ran.
    HRESULT nestedUndo = S_OK;
    bool inside = false;
    recorder->Hook = [&](VELSchSymbolNotif&) {
        // The calls below may publish notifications of their own, which would otherwise run the
        // hook again without end.
        if (inside)
            return;
        inside = true;
        VELSchDockingServices::CreateDockingMemento(VELBaseUnknown_var(plain),
                                                    VELSchDockingServices::ModificationMemento);
        VELSchDockingServices::InitializeDockingData(VELIDifView_var(view));
        nestedUndo = session.Undo();
        inside = false;
    };
    VELSchHostEventPublisher::Instance().Subscribe(recorder);
    EXPECT_EQ(session.Undo(), S_OK);
    VELSchHostEventPublisher::Instance().Unsubscribe(recorder);
    EXPECT_GT(recorder->Count(), 0);
    recorder->Release();
    EXPECT_EQ(nestedUndo, E_FAIL);
    // The one step has moved from undo to redo. A memento recorded by the hook would show here as
    // an extra undo step.
    EXPECT_EQ(session.UndoStepCount(), 0);
    EXPECT_EQ(session.RedoStepCount(), 1);
    const VELISchSymbolDockingContainer_var father =
        VELISchSymbolDockingContainee_var(plain)->GetFather();
    ASSERT_TRUE(father);
    // The undo brought state back, and its box 0..100 encloses plain at 10..20, so plain must be
    // docked there again and not in the view.
    EXPECT_EQ(father->GetImpl(0), state->GetImpl(0));
}

}  // namespace
