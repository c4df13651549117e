// The invariant checker ends on whatever links a host has built: a chain deeper than a small
// stack allows recursion for, and a cycle of docking lists.
#include <gtest/gtest.h>
#include <pthread.h>

#include "docking/SymbolDocking.h"
#include "services/DockingServices.h"
#include "tests/support/DiagramBuilder.h"
#include "tests/support/InvariantChecker.h"

namespace {

// Runs the checker on a thread of its own with a stack of the given size.
std::vector<VELInvariantChecker::Violation> CheckOnStack(VELDifDocument& document,
                                                         VELDifView* view, std::size_t stack) {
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

}  // namespace
