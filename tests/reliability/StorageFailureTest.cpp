// Module operations with the growth of the runtime's containers failing (lists, collections,
// the host objects' tables, the undo session), once at its 1st, 2nd, ... storage allocation
// and from then on, until a run injects nothing. Whatever fails, no exception leaves the
// operation, the docking links hold (a failed append or sort leaves no half-made link) and
// nothing is left alive; the next run without failures works.
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "docking/SymbolDocking.h"
#include "platform/host/SymbolEventPublisher.h"
#include "services/DockingServices.h"
#include "tests/support/DiagramBuilder.h"
#include "tests/support/HostProtocol.h"
#include "tests/support/InvariantChecker.h"

namespace {

// A use-case system holding a state that holds a use case, with a route between two of them,
// plus a symbol outside; docked unless the operation is the docking itself.
struct Diagram {
    VELDiagramBuilder B;
    VELDifView* View = B.View();
    VELDifSymbol* System = B.Symbol("VELUseCaseSystem", {0, 500, 0, 500});
    VELDifSymbol* State = B.Symbol("VELSMState", {10, 200, 10, 200});
    VELDifSymbol* Inner = B.Symbol("VELUseCase", {30, 40, 30, 40});
    VELDifSymbol* InSystem = B.Symbol("VELUseCase", {300, 310, 300, 310});
    VELDifSymbol* Loose = B.Symbol("VELUseCase", {800, 810, 800, 810});
    VELDifRoute* Wire = B.Route(B.Port(Inner), B.Port(InSystem), {{35, 35}, {305, 305}});

    void Dock() const { VELSchDockingServices::InitializeDockingData(VELIDifView_var(View)); }
    VELISchSymbolDockingContainer_var Container(VELDifSymbol* symbol) const {
        return VELISchSymbolDockingContainer_var(symbol);
    }
};

struct StorageCase {
    const char* Name;
    bool DockFirst;
    std::function<void(Diagram&)> Operation;
};

// By name: the test framework would otherwise print the case's bytes, padding included.
void PrintTo(const StorageCase& storageCase, std::ostream* out) {
    *out << storageCase.Name;
}

class StorageFailure
    : public testing::TestWithParam<std::tuple<StorageCase, VELAllocator::FailureMode>> {};

TEST_P(StorageFailure, NoExceptionLeavesTheOperationAndNothingLeaks) {
    const auto& [c, mode] = GetParam();
    for (std::uint64_t point = 0;; ++point) {
        SCOPED_TRACE(testing::Message() << "storage allocation " << point + 1 << " fails");
        const std::int64_t live = VELAllocator::LiveObjects();
        bool injected = false;
        {
            Diagram d;
            if (c.DockFirst)
                d.Dock();
            const std::uint64_t before = VELAllocator::InjectedFailures();
            VELAllocator::FailStorageAfter(point, mode);
            EXPECT_NO_THROW(c.Operation(d));
            VELAllocator::ClearFailure();
            injected = VELAllocator::InjectedFailures() != before;
            EXPECT_EQ(VELInvariantChecker::Format(VELInvariantChecker().Check(*d.B.Doc())), "");
            // Whatever the failure left, the module goes on answering without throwing.
            EXPECT_NO_THROW(d.Dock());
            EXPECT_NO_THROW(d.Container(d.System)->BeginMove());
            EXPECT_NO_THROW(d.Container(d.System)->EndMove(VELTrue));
        }
        VELSchHostEventPublisher::Instance().Reset();
        EXPECT_EQ(VELAllocator::LiveObjects(), live);
        if (!injected || HasFailure())
            break;
    }
}

// A re-docking whose new father's lists cannot grow is refused before the symbol leaves its
// former father: refused, it is still docked where it was, and listed there once.
TEST(StorageFailureRedocking, RefusedForMemoryLeavesTheSymbolWhereItWas) {
    for (std::uint64_t point = 0;; ++point) {
        SCOPED_TRACE(testing::Message() << "storage allocation " << point + 1 << " fails");
        Diagram d;
        d.Dock();
        d.Inner->SetBox({250, 260, 250, 260});
        const std::uint64_t before = VELAllocator::InjectedFailures();
        VELAllocator::FailStorageAfter(point, VELAllocator::FailFromThenOn);
        const HRESULT rc = VELISchSymbolDockingContainer_var(d.View)->InsertInSmallestContainer(
            VELBaseUnknown_var(d.Inner));
        VELAllocator::ClearFailure();
        const VELISchSymbolDockingContainer_var father =
            VELISchSymbolDockingContainee_var(d.Inner)->GetFather();
        VELDifSymbol* expected = rc == S_OK ? d.System : d.State;
        ASSERT_TRUE(rc == S_OK || rc == E_OUTOFMEMORY) << rc;
        ASSERT_TRUE(father);
        EXPECT_EQ(father->GetImpl(0),
                  VELBaseUnknown_var(static_cast<VELIDifSymbol*>(expected))->GetImpl(0));
        VELListValVELBaseUnknown_var children;
        father->RetrieveAllChildren(children, VELFalse);
        EXPECT_NE(children.Locate(VELBaseUnknown_var(d.Inner)), 0);
        if (VELAllocator::InjectedFailures() == before || HasFailure())
            break;
    }
}

// A container docked beside others takes its place by area whatever storage allocation fails:
// without room to sort the whole list, the new entry alone is sorted in.
TEST(StorageFailureSorting, ADockedContainerTakesItsPlaceByArea) {
    for (std::uint64_t point = 0;; ++point) {
        SCOPED_TRACE(testing::Message() << "storage allocation " << point + 1 << " fails");
        Diagram d;
        d.B.Symbol("VELSMState", {400, 420, 400, 420});
        d.Dock();
        VELDifSymbol* middle = d.B.Symbol("VELSMState", {220, 290, 220, 290});
        const std::uint64_t before = VELAllocator::InjectedFailures();
        VELAllocator::FailStorageAfter(point, VELAllocator::FailOnce);
        const HRESULT rc = VELISchSymbolDockingContainer_var(d.View)->InsertInSmallestContainer(
            VELBaseUnknown_var(middle));
        VELAllocator::ClearFailure();
        ASSERT_TRUE(rc == S_OK || rc == E_OUTOFMEMORY) << rc;
        VELListValVELBaseUnknown_var containers;
        d.Container(d.System)->RetrieveFirstLevelContainers(containers);
        std::vector<double> areas;
        for (int i = 1; i <= containers.Size(); ++i)
            areas.push_back(VELISchSymbolDockingContainer_var(containers[i])->GetArea());
        EXPECT_TRUE(std::is_sorted(areas.begin(), areas.end())) << testing::PrintToString(areas);
        EXPECT_EQ(areas.size(), rc == S_OK ? 3u : 2u);
        if (VELAllocator::InjectedFailures() == before || HasFailure())
            break;
    }
}

std::vector<StorageCase> Cases() {
    return {
        {"WholeViewDocking", false, [](Diagram& d) { d.Dock(); }},
        {"Insertion", true,
         [](Diagram& d) {
             d.Inner->SetBox({250, 260, 250, 260});
             VELISchSymbolDockingContainer_var(d.View)->InsertInSmallestContainer(
                 VELBaseUnknown_var(d.Inner));
         }},
        {"InsertionOfAContainer", true,
         [](Diagram& d) {
             VELDifSymbol* beside = d.B.Symbol("VELSMState", {250, 290, 250, 290});
             VELISchSymbolDockingContainer_var(d.View)->InsertInSmallestContainer(
                 VELBaseUnknown_var(beside));
         }},
        {"ChildrenUpdate", true,
         [](Diagram& d) {
             d.State->SetBox({10, 400, 10, 400});
             d.Container(d.State)->UpdateChildren();
         }},
        {"EndOfMoveWithRoutes", true,
         [](Diagram& d) {
             d.Container(d.System)->BeginMove();
             d.System->SetPosition({20, 10});
             d.Container(d.System)->EndMove(VELTrue);
         }},
        {"EditsUndoAndRedo", true,
         [](Diagram& d) {
             VELTestHost().Create(*d.B.Doc(), d.View, "VELSMState", {280, 350, 280, 350});
             VELTestHost().Translate(d.State, 5, 5);
             VELTestHost().Delete(d.System);
             VELTestHost().Undo(*d.B.Doc());
             VELTestHost().Undo(*d.B.Doc());
             VELTestHost().Redo(*d.B.Doc());
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(
    EveryOperation, StorageFailure,
    testing::Combine(testing::ValuesIn(Cases()),
                     testing::Values(VELAllocator::FailOnce, VELAllocator::FailFromThenOn)),
    [](const testing::TestParamInfo<StorageFailure::ParamType>& info) {
        return std::string(std::get<0>(info.param).Name) +
               (std::get<1>(info.param) == VELAllocator::FailOnce ? "Once" : "FromThenOn");
    });

}  // namespace
