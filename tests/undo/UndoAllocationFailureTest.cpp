// Allocation failure at every allocation of recording, undoing and redoing one host edit: the
// n-th allocation fails (once, or from then on), for n = 0, 1, ... until a run injects
// nothing. Every run must end without a crash, with nothing left alive, and with every docking
// link consistent in both directions; the run that injects nothing ends in the full result.
#include <functional>
#include <gtest/gtest.h>

#include "platform/host/SymbolEventPublisher.h"
#include "platform/runtime/Allocator.h"
#include "platform/runtime/ModuleLoader.h"
#include "services/DockingServices.h"
#include "tests/support/DiagramBuilder.h"
#include "tests/support/FailureLoop.h"
#include "tests/support/HostProtocol.h"
#include "tests/undo/DockingProbe.h"

namespace {

struct World {
    VELDiagramBuilder B;
    VELDifView* View = nullptr;
    VELDockingProbe Probe;

    VELDifSymbol* Add(const char* name, const char* lateType, const VELDifBox& box) {
        VELDifSymbol* symbol = B.Symbol(lateType, box);
        Probe.Name(symbol->GetImpl(0), name);
        return symbol;
    }
    VELDifSymbol* Find(const char* name) const {
        for (int i = 1; i <= View->SymbolCount(); ++i)
            if (Probe.NameOf(View->SymbolAt(i)->GetImpl(0)) == name)
                return View->SymbolAt(i);
        return nullptr;
    }
};

struct EditCase {
    const char* Name;
    const char* ViewType;
    // Builds the diagram that the edit starts from; it is docked before any failure is armed.
    std::function<void(World&)> Build;
    std::function<void(World&)> Edit;
    // The tree after the edit, its undo and its redo, when no allocation failed.
    const char* Tree;
    friend void PrintTo(const EditCase& c, std::ostream* out) { *out << c.Name; }
};

void UseCasesAround(World& w) {
    w.Add("a", "VELUseCase", {110, 120, 110, 120});
    w.Add("b", "VELUseCase", {150, 160, 150, 160});
}

const EditCase EditCases[] = {
    {"CreateSystem", "ZULMemUseCaseDiagram", UseCasesAround,
     [](World& w) {
         VELDifSymbol* system =
             VELTestHost().Create(*w.B.Doc(), w.View, "VELUseCaseSystem", {100, 200, 100, 200});
         w.Probe.Name(system ? system->GetImpl(0) : nullptr, "system");
     },
     "view:  | system\nsystem: a b | "},
    {"DeleteSystem", "ZULMemUseCaseDiagram",
     [](World& w) {
         w.Add("system", "VELUseCaseSystem", {100, 200, 100, 200});
         UseCasesAround(w);
     },
     [](World& w) { VELTestHost().Delete(w.Find("system")); }, "view: a b | "},
    {"DeleteUseCase", "ZULMemUseCaseDiagram",
     [](World& w) {
         w.Add("system", "VELUseCaseSystem", {100, 200, 100, 200});
         UseCasesAround(w);
     },
     [](World& w) { VELTestHost().Delete(w.Find("a")); }, "view:  | system\nsystem: b | "},
    {"MoveUseCase", "ZULMemUseCaseDiagram",
     [](World& w) {
         w.Add("system", "VELUseCaseSystem", {100, 200, 100, 200});
         UseCasesAround(w);
     },
     [](World& w) { VELTestHost().Translate(w.Find("a"), 200, 0); },
     "view: a | system\nsystem: b | "},
    {"CreateState", "ZULMemStateMachineDiagram",
     [](World& w) {
         w.Add("outer", "VELSMState", {0, 400, 0, 400});
         w.Add("start", "VELSMInitialState", {110, 120, 110, 120});
     },
     [](World& w) {
         VELDifSymbol* state =
             VELTestHost().Create(*w.B.Doc(), w.View, "VELSMState", {100, 200, 100, 200});
         w.Probe.Name(state ? state->GetImpl(0) : nullptr, "inner");
     },
     "view: outer | outer\ninner: start | \nouter: inner | inner"},
};

class AllocationFailure : public testing::TestWithParam<EditCase> {
public:
    static void SetUpTestSuite() {
        VELLoadedModule module;
        std::string error;
        ASSERT_GE(VELLoadModule(VEL_DOCKING_MODULE_PATH, module, &error), 0) << error;
    }

protected:
    void SetUp() override { VELSchHostEventPublisher::Instance().Reset(); }

    // One run: the edit, its undo, its redo and the refresh of what the redo marked stale, with
    // allocations failing at the injection's point.
    void Run(VELFailureInjection& injection) {
        SCOPED_TRACE(testing::Message() << injection);
        {
            World w;
            w.View = w.B.View(GetParam().ViewType);
            GetParam().Build(w);
            VELSchDockingServices::InitializeDockingData(VELIDifView_var(w.View->GetImpl(0)));

            injection.Arm();
            GetParam().Edit(w);
            w.B.Session()->Undo();
            w.B.Session()->Redo();
            VELDockingProbe::Settle(*w.B.Doc());
            const bool failed = injection.Disarm();

            VELDockingProbe::Settle(*w.B.Doc());
            EXPECT_EQ(w.Probe.LinkErrors(*w.B.Doc()), "");
            if (!failed) {
                EXPECT_EQ(w.Probe.Tree(w.View), GetParam().Tree);
            }
            // The records that were made still work once memory is back.
            w.B.Session()->Undo();
            VELDockingProbe::Settle(*w.B.Doc());
            EXPECT_EQ(w.Probe.LinkErrors(*w.B.Doc()), "");
        }
        EXPECT_EQ(VELSchHostEventPublisher::Instance().HeldReferences(), 0);
    }
};

TEST_P(AllocationFailure, EveryAllocationOfEditUndoAndRedo) {
    for (const auto mode : {VELAllocator::FailOnce, VELAllocator::FailFromThenOn}) {
        const int points = VELForEachFailurePoint(
            mode, [this](VELFailureInjection& injection) { Run(injection); });
        VELPrintFailurePoints((std::string("UndoRedo") + GetParam().Name).c_str(), mode, points);
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, AllocationFailure, testing::ValuesIn(EditCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
