// The invariant checker ends on whatever links a host has built: a chain deeper than a small
// stack allows recursion for, and a cycle of docking lists, built by containers of the test's
// own. Its placement rule for a list that
// has no order by area.
#include "tests/support/InvariantChecker.h"

#include <cmath>
#include <gtest/gtest.h>
#include <pthread.h>
#include <vector>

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

// A container of the host's own, which answers the docking interfaces itself with the child
// containers the test gives it: the module refuses to dock a cycle, so the test builds one here.
class ListedContainer final
    : public VELHostImpl<VELISchSymbolDockingContainee, VELISchSymbolDockingContainer> {
public:
    ListedContainer() : VELHostImpl("ListedContainer") {}

    std::vector<VELBaseUnknown_var> Containers;

    HRESULT BeginMove() override { return S_OK; }
    HRESULT Move(float, float) override { return S_OK; }
    HRESULT GetBoundingBox(double& min1, double& max1, double& min2, double& max2) override {
        min1 = min2 = 0;
        max1 = max2 = 10;
        return S_OK;
    }
    VELBoolean IsInitialized() override { return VELTrue; }
    void SetIntializedStatus() override {}
    void OnRemove() override {}
    void InvalidDockingData() override {}
    void SetFather(VELISchSymbolDockingContainer_var) override {}
    VELISchSymbolDockingContainer_var GetFather() override { return nullptr; }
    void RemoveFromFather() override {}
    void UpdateFather() override {}
    HRESULT InsertInSmallestContainer(VELBaseUnknown_var) override { return S_FALSE; }
    HRESULT Remove(VELBaseUnknown_var) override { return S_FALSE; }
    double GetArea() override { return 100; }
    HRESULT EndMove(float, float) override { return S_OK; }
    HRESULT EndMove(VELBoolean) override { return S_OK; }
    VELBoolean IsSuperContainer() override { return VELFalse; }
    HRESULT UpdateChildren() override { return S_OK; }
    void RetrieveAllChildren(VELListValVELBaseUnknown_var& children, VELBoolean) override {
        RetrieveFirstLevelContainers(children);
    }
    void RetrieveFirstLevelContainers(VELListValVELBaseUnknown_var& containers) override {
        for (const auto& container : Containers)
            containers.Append(container);
    }
    void SetIsAboutToBeDestroyed(VELBoolean) override {}

private:
    ~ListedContainer() override = default;
};

// A symbol of the document names the first of a ring of containers as its father; the checker
// follows the links into the ring, reports the cycle once, and ends.
TEST(InvariantCheckerTraversal, CycleOfListsIsReportedAndEnds) {
    for (const int ring : {1, 2, 3}) {
        VELDiagramBuilder b;
        b.View("ZULMemStateMachineDiagram");
        VELDifSymbol* state = b.Symbol("VELSMState", {0, 100, 0, 100});
        std::vector<VELHandle<VELISchSymbolDockingContainer>> containers;
        std::vector<ListedContainer*> objects;
        for (int i = 0; i < ring; ++i) {
            objects.push_back(new ListedContainer);
            containers.push_back(VELHandle<VELISchSymbolDockingContainer>::Adopt(
                static_cast<VELISchSymbolDockingContainer*>(objects.back())));
        }
        for (int i = 0; i < ring; ++i)
            objects[i]->Containers.push_back(VELBaseUnknown_var(containers[(i + 1) % ring]));
        VELISchSymbolDockingContainee_var(VELBaseUnknown_var(state->GetImpl(0)))
            ->SetFather(containers.front());

        const auto found = CheckOnStack(*b.Doc(), nullptr, SmallStack);
        const auto cycles = std::count_if(found.begin(), found.end(), [](const auto& violation) {
            return violation.Kind == VELInvariantChecker::Rule::Cycle;
        });
        EXPECT_EQ(cycles, 1) << "a ring of " << ring << "\n" << VELInvariantChecker::Format(found);
        // The ring holds itself: cut it so that the containers are released.
        for (ListedContainer* object : objects)
            object->Containers.clear();
    }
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
