// The invariant checker ends on whatever links a host has built: a chain deeper than a small
// stack allows recursion for, and a cycle of docking lists. Its placement rule for a list that
// has no order by area.
#include "tests/support/InvariantChecker.h"

#include <cmath>
#include <gtest/gtest.h>
#include <pthread.h>

#include "docking/SymbolDocking.h"
#include "services/DockingServices.h"
#include "tests/support/DiagramBuilder.h"

namespace {

// Runs the checker on a thread of its own with a stack of the given size.
std::vector<VELInvariantChecker::Violation> CheckOnStack(VELDifDocument& document, VELDifView* view,
                                                         std::size_t stack) {
    struct Job {
        VELDifDocument* Document;
        VELDifView* View;
        std::vector<VELInvariantChecker::Violation> Found;
    } job{&document, view, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stack);
    pthread_t thread;
    const auto run = [](void* argument) -> void* {
        auto* j = static_cast<Job*>(argument);
        VELInvariantChecker checker;
        j->Found = j->View ? checker.CheckWholeViewDocking(*j->Document, j->View)
                           : checker.Check(*j->Document);
        return nullptr;
    };
    EXPECT_EQ(pthread_create(&thread, &attributes, run, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return job.Found;
}

// The sanitizers' frames are larger: the same chain on a larger stack.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t SmallStack = 512 * 1024;
#else
constexpr std::size_t SmallStack = 64 * 1024;
#endif
// As deep as the module docks: the chain and the initial state inside it.
constexpr int ChainDepth = VELSchDockingMaxNesting - 1;

// Nested states, each inside the one before: the checker's walks down the chain (the cycle
// search, the placement descent) need no stack per level.
TEST(InvariantCheckerTraversal, DeepChainOnASmallStack) {
    VELDiagramBuilder b;
    VELDifView* view = b.View("ZULMemStateMachineDiagram");
    for (int i = 0; i < ChainDepth; ++i)
        ASSERT_NE(b.Symbol("VELSMState", {double(i), 1e5 - i, double(i), 1e5 - i}), nullptr);
    ASSERT_NE(b.Symbol("VELSMInitialState", {5e4 - 1, 5e4 + 1, 5e4 - 1, 5e4 + 1}), nullptr);
    VELSchDockingServices::InitializeDockingData(VELIDifView_var(view->GetImpl(0)));
    const auto found = CheckOnStack(*b.Doc(), view, SmallStack);
    EXPECT_TRUE(found.empty()) << VELInvariantChecker::Format(found);
}

// A host cuts a father link and then reshapes the child around its father: if the module
// then docks the father inside the child, the checker reports the cycle, once, and ends.
TEST(InvariantCheckerTraversal, CycleOfListsIsReportedAndEnds) {
    VELDiagramBuilder b;
    VELDifView* view = b.View("ZULMemStateMachineDiagram");
    VELDifSymbol* a = b.Symbol("VELSMState", {0, 100, 0, 100});
    VELDifSymbol* c = b.Symbol("VELSMState", {10, 20, 10, 20});
    VELSchDockingServices::InitializeDockingData(VELIDifView_var(view->GetImpl(0)));
    const VELBaseUnknown_var hostA(a->GetImpl(0));
    const VELBaseUnknown_var hostC(c->GetImpl(0));
    VELISchSymbolDockingContainee_var(hostC)->SetFather(nullptr);
    c->SetBox({-10, 110, -10, 110});
    const VELISchSymbolDockingContainer_var into(hostC);
    if (into->InsertInSmallestContainer(hostA) != S_OK)
        GTEST_SKIP() << "the module refuses to dock a container under its own child";

    const auto found = CheckOnStack(*b.Doc(), nullptr, SmallStack);
    const auto cycles = std::count_if(found.begin(), found.end(), [](const auto& violation) {
        return violation.Kind == VELInvariantChecker::Rule::Cycle;
    });
    EXPECT_EQ(cycles, 1) << VELInvariantChecker::Format(found);
    // Break the cycle so that the document can be released.
    VELISchSymbolDockingContainer_var(hostA)->Remove(hostC);
    into->Remove(hostA);
}

// The view lists a container whose area turned NaN, then a small and a large container that
// both enclose a symbol, and the symbol is docked in the large one. The walk in the list's
// present order ends in the small one; only when docking runs again inside notifications may the
// list have been in another order when the walk passed it.
TEST(InvariantCheckerPlacement, LargerEnclosingContainerOfAListWithNoAreaOrder) {
    const struct {
        const char* Case;
        bool DocksInsideNotifications;
        bool Reported;
    } cases[] = {
        {"no docking inside notifications", false, true},
        {"docking inside notifications", true, false},
    };
    for (const auto& c : cases) {
        VELDiagramBuilder b;
        VELDifView* view = b.View();
        VELDifSymbol* turnsNaN = b.Symbol("VELUseCaseSystem", {200, 205, 0, 5});
        VELDifSymbol* large = b.Symbol("VELUseCaseSystem", {0, 100, 0, 100});
        VELDifSymbol* small = b.Symbol("VELUseCaseSystem", {40, 60, 40, 60});
        VELDifSymbol* symbol = b.Symbol("VELUseCase", {45, 55, 45, 55});
        VELSchDockingServices::InitializeDockingData(VELIDifView_var(view->GetImpl(0)));
        turnsNaN->SetBox({std::nan(""), 205, 0, 5});
        const VELBaseUnknown_var hostSymbol(symbol->GetImpl(0));
        VELISchSymbolDockingContainer_var(VELBaseUnknown_var(small->GetImpl(0)))
            ->Remove(hostSymbol);
        ASSERT_EQ(VELISchSymbolDockingContainer_var(VELBaseUnknown_var(large->GetImpl(0)))
                      ->InsertInSmallestContainer(hostSymbol),
                  S_OK);

        VELInvariantChecker::Hooks hooks;
        hooks.DocksInsideNotifications = [&] { return c.DocksInsideNotifications; };
        VELInvariantChecker checker(hooks);
        const auto found = checker.CheckWholeViewDocking(*b.Doc(), view);
        const bool misplaced = std::any_of(found.begin(), found.end(), [&](const auto& violation) {
            return violation.Kind == VELInvariantChecker::Rule::Misplaced &&
                   violation.Object.GetPointer() == symbol->GetImpl(0);
        });
        EXPECT_EQ(misplaced, c.Reported) << c.Case << "\n" << VELInvariantChecker::Format(found);
    }
}

}  // namespace
