// Each kind of docking operation run with the runtime allocator failing at its 1st, 2nd, ...
// allocation, once and from then on, until a run injects nothing. Every run: no crash, no leak, the
// checker holds, and the outcome is the one the contract gives for what could not be allocated: a
// skipped notification, a dropped route record, a null memento, a null forwarding object. The
// docking the host asked for is then complete (a failed move notification moves the symbol
// directly), or, where a forwarding object could not be made, the object is left where a host can
// dock it again. The casts of the first run make the forwarding objects, so the early failure
// points of whole-view docking hit those; an insertion of objects that have none yet fails its
// first casts, and the edits fail the lazy refresh that the first reads after the last redo run.
#include <algorithm>
#include <gtest/gtest.h>

#include "docking/SymbolDocking.h"
#include "platform/host/DifPort.h"
#include "platform/host/HostEdits.h"
#include "platform/host/SymbolEventPublisher.h"
#include "services/DockingServices.h"
#include "tests/support/DiagramBuilder.h"
#include "tests/support/FailureLoop.h"
#include "tests/support/HostProtocol.h"
#include "tests/support/InvariantChecker.h"

namespace {

VELBaseUnknown* Host(VELDifSymbol* symbol) {
    return symbol ? symbol->GetImpl(0) : nullptr;
}
VELBaseUnknown* Host(VELDifView* view) {
    return view ? view->GetImpl(0) : nullptr;
}

VELBaseUnknown* FatherOf(VELDifSymbol* symbol) {
    const VELISchSymbolDockingContainee_var containee(symbol);
    if (!containee)
        return nullptr;
    const VELISchSymbolDockingContainer_var father = containee->GetFather();
    return father ? father->GetImpl(0) : nullptr;
}

int Count(const VELSchRecordingListener& listener, VELSchSymbolNotif::Kind kind) {
    int count = 0;
    for (VELSchSymbolNotif::Kind k : listener.Kinds())
        count += k == kind;
    return count;
}

std::string Violations(VELInvariantChecker& checker, VELDifDocument& doc) {
    return VELInvariantChecker::Format(checker.Check(doc));
}

// A use-case system holding a state that holds a state; plain symbols at each level; a
// composite symbol with a component symbol; a symbol outside everything.
struct Nested {
    VELDiagramBuilder B;
    VELDifView* View = B.View();
    VELDifSymbol* System = B.Symbol("VELUseCaseSystem", {0, 500, 0, 500});
    VELDifSymbol* Outer = B.Symbol("VELSMState", {10, 200, 10, 200});
    VELDifSymbol* Inner = B.Symbol("VELSMState", {20, 100, 20, 100});
    VELDifSymbol* InInner = B.Symbol("VELUseCase", {30, 40, 30, 40});
    VELDifSymbol* InOuter = B.Symbol("VELSMFinalState", {150, 160, 150, 160});
    VELDifSymbol* InSystem = B.Symbol("VELUseCase", {300, 310, 300, 310});
    VELDifSymbol* Composite = B.SchSymbol(
        {600, 700, 600, 700}, {.KindA = true, .Has2DComponent = true, .HasPLMComponent = true});
    VELDifSymbol* Component =
        B.SchSymbol({610, 620, 610, 620},
                    {.ComponentCandidate = true, .Has2DComponent = true, .HasPLMComponent = true});
    VELDifSymbol* Loose = B.Symbol("VELUseCase", {800, 810, 800, 810});

    // Each plain symbol with its expected father and that father's fathers up to the view.
    std::vector<std::pair<VELDifSymbol*, std::vector<VELBaseUnknown*>>> Expected() const {
        return {{InInner, {Host(Inner), Host(Outer), Host(System), Host(View)}},
                {InOuter, {Host(Outer), Host(System), Host(View)}},
                {InSystem, {Host(System), Host(View)}},
                {Component, {Host(Composite), Host(View)}},
                {Loose, {Host(View)}}};
    }
    void Dock() { VELSchDockingServices::InitializeDockingData(VELIDifView_var(View)); }
    // Asks every symbol and the view for its father and its children, as a host's redraw does.
    void ReadEveryLink() {
        for (int i = 0; i <= View->SymbolCount(); ++i) {
            VELBaseUnknown* object = i == 0 ? Host(View) : Host(View->SymbolAt(i));
            if (const VELISchSymbolDockingContainee_var containee(object); containee)
                containee->GetFather();
            if (const VELISchSymbolDockingContainer_var container(object); container) {
                VELListValVELBaseUnknown_var children;
                container->RetrieveAllChildren(children, VELTrue);
            }
        }
    }
};

// The test's operation name, without the mode that the parameter adds.
std::string OperationName() {
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    return name.substr(0, name.find('/'));
}

class AllocationFailure : public testing::TestWithParam<VELAllocator::FailureMode> {
protected:
    void TearDown() override {
        VELSchHostEventPublisher::Instance().Reset();
        if (!IsSkipped())
            VELPrintFailurePoints(OperationName().c_str(), GetParam(), Points);
    }
    // Runs the operation's body at every failure point in the test's mode.
    template <class Body> void ForEachFailurePoint(Body body) {
        Points = VELForEachFailurePoint(GetParam(), body);
    }
    int Points = 0;
};

TEST_P(AllocationFailure, WholeViewDocking) {
    ForEachFailurePoint([](VELFailureInjection& injection) {
        Nested n;
        VELInvariantChecker checker;
        injection.Arm();
        n.Dock();
        const bool injected = injection.Disarm();
        EXPECT_EQ(Violations(checker, *n.B.Doc()), "") << injection;
        for (const auto& [symbol, chain] : n.Expected()) {
            VELBaseUnknown* father = FatherOf(symbol);
            // A forwarding object that could not be made leaves a symbol, or a container with
            // what it would hold, higher up the chain, or undocked.
            const bool onChain = std::find(chain.begin(), chain.end(), father) != chain.end();
            EXPECT_TRUE(injected ? !father || onChain : father == chain.front()) << injection;
        }
        n.Dock();
        EXPECT_EQ(VELInvariantChecker::Format(checker.CheckWholeViewDocking(*n.B.Doc(), n.View)),
                  "")
            << "docking again after " << injection;
    });
}

TEST_P(AllocationFailure, Insertion) {
    ForEachFailurePoint([](VELFailureInjection& injection) {
        Nested n;
        n.Dock();
        auto* recorder = new VELSchRecordingListener;
        ASSERT_NE(recorder, nullptr);
        VELSchHostEventPublisher::Instance().Subscribe(recorder);
        n.InInner->SetBox({150, 155, 100, 105});  // now in Outer only
        VELInvariantChecker checker;
        injection.Arm();
        const HRESULT rc = VELISchSymbolDockingContainer_var(n.View)->InsertInSmallestContainer(
            VELBaseUnknown_var(n.InInner));
        const bool injected = injection.Disarm();
        EXPECT_EQ(rc, S_OK);
        EXPECT_EQ(FatherOf(n.InInner), Host(n.Outer)) << injection;
        const int resets = Count(*recorder, VELSchSymbolNotif::Kind::ResetColoring);
        EXPECT_TRUE(resets == 1 || (injected && resets == 0))
            << resets << " reset-colouring notifications, " << injection;
        EXPECT_EQ(Violations(checker, *n.B.Doc()), "");
        VELSchHostEventPublisher::Instance().Unsubscribe(recorder);
        recorder->Release();
    });
}

// Objects made after the view was docked have no forwarding objects yet: the insertion's own
// casts make them. A cast that fails leaves the object undocked; offering it again docks it.
TEST_P(AllocationFailure, InsertionOfNewObjects) {
    ForEachFailurePoint([](VELFailureInjection& injection) {
        Nested n;
        n.Dock();
        VELDifSymbol* useCase = n.B.Symbol("VELUseCase", {320, 330, 320, 330});
        VELDifSymbol* system = n.B.Symbol("VELUseCaseSystem", {120, 140, 120, 140});
        const VELISchSymbolDockingContainer_var root(n.View);
        VELInvariantChecker checker;
        injection.Arm();
        const HRESULT placed = root->InsertInSmallestContainer(VELBaseUnknown_var(useCase));
        const HRESULT kept = root->InsertInSmallestContainer(VELBaseUnknown_var(system));
        const bool injected = injection.Disarm();
        if (!injected) {
            EXPECT_EQ(placed, S_OK);
            EXPECT_EQ(kept, S_OK);
        }
        EXPECT_EQ(Violations(checker, *n.B.Doc()), "") << injection;
        const VELBaseUnknown* father = FatherOf(useCase);
        EXPECT_TRUE(father == Host(n.System) || (injected && !father)) << injection;
        EXPECT_EQ(root->InsertInSmallestContainer(VELBaseUnknown_var(useCase)), S_OK);
        EXPECT_EQ(root->InsertInSmallestContainer(VELBaseUnknown_var(system)), S_OK);
        EXPECT_EQ(FatherOf(useCase), Host(n.System)) << "offered again after " << injection;
        EXPECT_EQ(Violations(checker, *n.B.Doc()), "") << "offered again after " << injection;
    });
}

TEST_P(AllocationFailure, ViewUpdate) {
    ForEachFailurePoint([](VELFailureInjection& injection) {
        Nested n;
        n.Dock();
        n.InInner->SetBox({150, 155, 100, 105});
        n.Loose->SetBox({350, 360, 350, 360});
        n.InSystem->SetBox({900, 910, 900, 910});
        VELInvariantChecker checker;
        injection.Arm();
        const HRESULT rc = VELISchSymbolDockingContainer_var(n.View)->UpdateChildren();
        injection.Disarm();
        EXPECT_EQ(rc, S_OK);
        EXPECT_EQ(VELInvariantChecker::Format(checker.CheckViewUpdate(*n.B.Doc(), n.View)), "")
            << injection;
    });
}

TEST_P(AllocationFailure, EndOfMoveWithRoutes) {
    ForEachFailurePoint([](VELFailureInjection& injection) {
        Nested n;
        VELDifRoute* between = n.B.Route(n.B.Port(n.InOuter), n.B.Port(n.InSystem),
                                         {{155, 155}, {305, 155}, {305, 305}});
        VELDifRoute* out =
            n.B.Route(n.B.Port(n.InInner), n.B.Port(n.Loose), {{35, 35}, {805, 805}});
        n.Dock();
        struct Watched {
            VELDifSymbol* Symbol;
            VELDifBox Box;
        };
        std::vector<Watched> moved;
        for (VELDifSymbol* s : {n.Outer, n.Inner, n.InInner, n.InOuter, n.InSystem})
            moved.push_back({s, s->Box()});
        const auto betweenPoints = between->Points();
        const auto outPoints = out->Points();
        VELInvariantChecker checker;
        injection.Arm();
        const VELISchSymbolDockingContainer_var system(n.System);
        system->BeginMove();
        VELDifDragSymbol(VELIDifSymbol_var(n.System).GetPointer(), 10, 5);
        system->EndMove(VELTrue);
        const bool injected = injection.Disarm();
        for (const Watched& w : moved) {
            const VELDifBox& now = w.Symbol->Box();
            EXPECT_EQ(now,
                      (VELDifBox{w.Box.Min1 + 10, w.Box.Max1 + 10, w.Box.Min2 + 5, w.Box.Max2 + 5}))
                << injection;
        }
        for (const auto& [route, before] :
             {std::pair{between, betweenPoints}, std::pair{out, outPoints}}) {
            bool shifted = route->Points().size() == before.size();
            bool unchanged = shifted;
            for (std::size_t i = 0; i < before.size() && shifted; ++i) {
                shifted = route->Points()[i].X == before[i].X + 10 &&
                          route->Points()[i].Y == before[i].Y + 5;
            }
            for (std::size_t i = 0; i < before.size() && unchanged; ++i)
                unchanged =
                    route->Points()[i].X == before[i].X && route->Points()[i].Y == before[i].Y;
            if (!injected || shifted) {
                EXPECT_TRUE(shifted) << injection;
                EXPECT_EQ(route->ManageUpdateCount(), 1) << injection;
            } else {
                // A dropped route record: the route is left as the host made it, untold.
                EXPECT_TRUE(unchanged) << injection;
                EXPECT_EQ(route->ManageUpdateCount(), 0) << injection;
            }
        }
        EXPECT_EQ(Violations(checker, *n.B.Doc()), "") << injection;
    });
}

TEST_P(AllocationFailure, CompositeEndOfMove) {
    ForEachFailurePoint([](VELFailureInjection& injection) {
        Nested n;
        n.Dock();
        auto* recorder = new VELSchRecordingListener;
        ASSERT_NE(recorder, nullptr);
        VELSchHostEventPublisher::Instance().Subscribe(recorder);
        const VELDifBox component = n.Component->Box();
        VELInvariantChecker checker;
        injection.Arm();
        const VELISchSymbolDockingContainer_var composite(n.Composite);
        composite->BeginMove();
        VELDifDragSymbol(VELIDifSymbol_var(n.Composite).GetPointer(), 3, -2);
        const HRESULT rc = composite->EndMove(VELTrue);
        const bool injected = injection.Disarm();
        const int ends = Count(*recorder, VELSchSymbolNotif::Kind::EndDockingMove);
        if (rc == S_OK) {
            ASSERT_EQ(ends, 1) << injection;
            for (int i = 0; i < recorder->Count(); ++i) {
                if (recorder->At(i)->GetKind() != VELSchSymbolNotif::Kind::EndDockingMove)
                    continue;
                const auto* move = static_cast<VELSchSymbolMoveNotif*>(recorder->At(i));
                EXPECT_EQ(move->GetTranslation().GetTranslation().X, 3.0);
                EXPECT_EQ(move->GetTranslation().GetTranslation().Y, -2.0);
            }
        } else {
            // The notification could not be made: the host never learns of the move.
            EXPECT_TRUE(injected);
            EXPECT_EQ(rc, E_FAIL) << injection;
            EXPECT_EQ(ends, 0);
        }
        EXPECT_EQ(n.Component->Box(), component);
        EXPECT_EQ(Violations(checker, *n.B.Doc()), "") << injection;
        VELSchHostEventPublisher::Instance().Unsubscribe(recorder);
        recorder->Release();
    });
}

// One user edit in the order of docs/host-integration.md.
void CreateEdit(VELDifDocument& doc, VELDifView* view, const char* lateType, const VELDifBox& box) {
    VELOmbUndoSession& session = doc.GetUndoSession();
    session.BeginEdit();
    VELDifSymbol* symbol = VELHostEdit::CreateSymbol(doc, view, lateType, box);
    if (symbol) {
        if (const VELISchSymbolDockingContainer_var root(view); root)
            root->InsertInSmallestContainer(VELBaseUnknown_var(symbol));
        VELSchDockingServices::CreateDockingMemento(VELBaseUnknown_var(symbol),
                                                    VELSchDockingServices::CreationMemento);
    }
    session.EndEdit();
}

void ModifyEdit(VELDifSymbol* symbol, const VELDifBox& box) {
    VELOmbUndoSession& session = symbol->GetDocument()->GetUndoSession();
    session.BeginEdit();
    VELHostEdit::Reshape(symbol, box);
    VELSchDockingServices::CreateDockingMemento(VELBaseUnknown_var(symbol),
                                                VELSchDockingServices::ModificationMemento);
    session.EndEdit();
}

TEST_P(AllocationFailure, EditsWithUndoAndRedo) {
    ForEachFailurePoint([](VELFailureInjection& injection) {
        Nested n;
        n.Dock();
        VELDifDocument& doc = *n.B.Doc();
        VELOmbUndoSession& session = doc.GetUndoSession();
        // Every symbol out of its view here is held by a step of the session: a null docking
        // record leaves the undone creation listed by the view, and that is the contract.
        VELInvariantChecker::Hooks hooks;
        hooks.HeldByUndo = [](const VELBaseUnknown*) { return true; };
        VELInvariantChecker checker(hooks);
        std::string violations;
        const auto step = [&](const char* what) {
            injection.Pause();
            const std::string found = Violations(checker, doc);
            if (!found.empty())
                violations += std::string("after ") + what + ":\n" + found;
            injection.Resume();
        };
        injection.Arm();
        CreateEdit(doc, n.View, "VELUseCaseSystem", {5, 450, 5, 450});
        step("create");
        session.Undo();
        step("undo of create");
        session.Redo();
        step("redo of create");
        VELTestHost().Delete(n.InSystem);
        step("delete");
        session.Undo();
        step("undo of delete");
        session.Redo();
        step("redo of delete");
        ModifyEdit(n.Loose, {320, 330, 320, 330});
        step("modify");
        session.Undo();
        step("undo of modify");
        session.Redo();
        // The first reads after the redo run the refresh of what it marked stale.
        n.ReadEveryLink();
        injection.Disarm();
        EXPECT_EQ(violations, "") << injection;
        EXPECT_EQ(Violations(checker, doc), "") << injection;
        n.Dock();
        EXPECT_EQ(VELInvariantChecker::Format(checker.CheckWholeViewDocking(doc, n.View)), "")
            << "docking again after " << injection;
    });
}

// A state created around a docked symbol through the host protocol: whatever could not be
// allocated, no link is left half made, and docking again puts the symbol into the new state
// (a creation that lost its record must not leave it refusing symbols as one being destroyed).
TEST_P(AllocationFailure, CreationOfAContainer) {
    ForEachFailurePoint([](VELFailureInjection& injection) {
        Nested n;
        n.Dock();
        VELDifDocument& doc = *n.B.Doc();
        VELInvariantChecker::Hooks hooks;
        hooks.HeldByUndo = [](const VELBaseUnknown*) { return true; };
        VELInvariantChecker checker(hooks);
        injection.Arm();
        VELDifSymbol* state = VELTestHost().Create(doc, n.View, "VELSMState", {290, 320, 290, 320});
        injection.Disarm();
        EXPECT_EQ(Violations(checker, doc), "") << injection;
        // The host could not make the symbol itself: nothing to dock.
        if (!state)
            return;
        n.Dock();
        EXPECT_EQ(VELInvariantChecker::Format(checker.CheckWholeViewDocking(doc, n.View)), "")
            << "docking again after " << injection;
        EXPECT_EQ(FatherOf(n.InSystem), Host(state)) << injection;
    });
}

// The protocol's creation and deletion are all or nothing: made and recorded whole, or left as
// they were with nothing recorded. A creation that kept its host record without its docking
// record left the view listing it once the creation was undone; a deletion that recorded
// nothing left its container in the view refusing every child, as one being destroyed. With a
// listener that docks the view inside each notification, the docking happens inside the edit
// too.
struct EditCase {
    const char* Name;
    const char* LateType;
    bool DocksInsideNotifications;
    friend void PrintTo(const EditCase& c, std::ostream* out) { *out << c.Name; }
};

class EditFailure : public testing::TestWithParam<std::tuple<VELAllocator::FailureMode, EditCase>> {
protected:
    void TearDown() override { VELSchHostEventPublisher::Instance().Reset(); }
};

// When on, a listener that docks the view again inside each notification, for as long as it
// lives.
class DockingInsideNotifications {
public:
    DockingInsideNotifications(Nested& n, bool on) {
        if (!on)
            return;
        Listener = new VELSchRecordingListener;
        Listener->Hook = [&n, this](VELSchSymbolNotif&) {
            if (std::exchange(Docking, true))
                return;
            n.Dock();
            Docking = false;
        };
        VELSchHostEventPublisher::Instance().Subscribe(Listener);
    }
    DockingInsideNotifications(const DockingInsideNotifications&) = delete;
    DockingInsideNotifications& operator=(const DockingInsideNotifications&) = delete;
    ~DockingInsideNotifications() {
        if (!Listener)
            return;
        VELSchHostEventPublisher::Instance().Unsubscribe(Listener);
        Listener->Release();
    }

private:
    VELSchRecordingListener* Listener = nullptr;
    bool Docking = false;
};

TEST_P(EditFailure, CreationIsAllOrNothing) {
    const auto [mode, edit] = GetParam();
    VELForEachFailurePoint(mode, [&](VELFailureInjection& injection) {
        Nested n;
        n.Dock();
        VELDifDocument& doc = *n.B.Doc();
        VELOmbUndoSession& session = doc.GetUndoSession();
        {
            const DockingInsideNotifications inside(n, edit.DocksInsideNotifications);
            VELDifSymbol* made = nullptr;
            const VELHostCreateReport report{nullptr, [&](VELDifSymbol* symbol) { made = symbol; }};
            injection.Arm();
            VELDifSymbol* created =
                VELTestHost().Create(doc, n.View, edit.LateType, {5, 450, 5, 450}, {}, report);
            injection.Disarm();
            if (!created) {
                EXPECT_EQ(session.UndoStepCount(), 0) << injection;
                EXPECT_EQ(session.RecordCount(), 0u) << injection;
                EXPECT_TRUE(!made || !made->GetView()) << injection;
            }
            n.Dock();
            VELTestHost().Undo(doc);
        }
        // Nothing but the created symbol can lie outside the view, and no step holds it now.
        VELInvariantChecker::Hooks hooks;
        hooks.HeldByUndo = [](const VELBaseUnknown*) { return false; };
        VELInvariantChecker checker(hooks);
        EXPECT_EQ(Violations(checker, doc), "") << injection;
        n.Dock();
        EXPECT_EQ(VELInvariantChecker::Format(checker.CheckWholeViewDocking(doc, n.View)), "")
            << "docking again after " << injection;
    });
}

TEST_P(EditFailure, DeletionIsAllOrNothing) {
    const auto [mode, edit] = GetParam();
    VELForEachFailurePoint(mode, [&](VELFailureInjection& injection) {
        Nested n;
        VELDifSymbol* deleted = n.B.Symbol(edit.LateType, {5, 450, 5, 450});
        n.Dock();
        VELDifDocument& doc = *n.B.Doc();
        VELOmbUndoSession& session = doc.GetUndoSession();
        {
            const DockingInsideNotifications inside(n, edit.DocksInsideNotifications);
            injection.Arm();
            const HRESULT rc = VELTestHost().Delete(deleted);
            injection.Disarm();
            if (VEL_FAILED(rc)) {
                EXPECT_EQ(deleted->GetView(), n.View) << injection;
                EXPECT_EQ(session.UndoStepCount(), 0) << injection;
                EXPECT_EQ(session.RecordCount(), 0u) << injection;
            } else {
                EXPECT_EQ(deleted->GetView(), nullptr) << injection;
                VELTestHost().Undo(doc);
            }
        }
        // Every symbol lies in the view again and takes part in docking as any other.
        VELInvariantChecker checker;
        EXPECT_EQ(Violations(checker, doc), "") << injection;
        n.Dock();
        EXPECT_EQ(VELInvariantChecker::Format(checker.CheckWholeViewDocking(doc, n.View)), "")
            << "docking again after " << injection;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EditFailure,
    testing::Combine(testing::Values(VELAllocator::FailOnce, VELAllocator::FailFromThenOn),
                     testing::Values(EditCase{"ContainerOnly", "VELUseCaseSystem", false},
                                     EditCase{"BothRoles", "VELSMState", false},
                                     EditCase{"ContaineeOnly", "VELSMInitialState", false},
                                     EditCase{"BothRolesDockedInside", "VELSMState", true})),
    [](const auto& info) {
        return std::string(VELFailureModeName(std::get<0>(info.param))) +
               std::get<1>(info.param).Name;
    });

INSTANTIATE_TEST_SUITE_P(Modes, AllocationFailure,
                         testing::Values(VELAllocator::FailOnce, VELAllocator::FailFromThenOn),
                         [](const testing::TestParamInfo<VELAllocator::FailureMode>& info) {
                             return std::string(VELFailureModeName(info.param));
                         });

}  // namespace
