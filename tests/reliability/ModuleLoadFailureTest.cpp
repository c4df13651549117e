// Loading the module with the runtime allocator failing at its 1st, 2nd, ... allocation, once
// and from then on.
// The registrations run once per process, so each failure point loads the module in a child
// process of its own (this executable does not link the module). In the child the load must
// return, the objects that answer a docking interface must dock, the checker must hold and
// nothing may be left alive; a crash or a hang shows as a child that did not exit normally.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "docking/SymbolDocking.h"
#include "platform/runtime/Allocator.h"
#include "platform/runtime/ModuleLoader.h"
#include "tests/support/DiagramBuilder.h"
#include "tests/support/FailureLoop.h"
#include "tests/support/InvariantChecker.h"

namespace {

enum ChildResult { Clean = 0, Injected = 1, Leaked = 2, Violated = 3, LoadFailed = 4 };

// Docks a view through the view's docking container only: the services are functions of the
// library, which this executable does not link.
int LoadWithFailure(VELFailureInjection& injection) {
    injection.Arm();
    VELLoadedModule module;
    std::string error;
    const HRESULT loaded = VELLoadModule(VEL_DOCKING_MODULE_PATH, module, &error);
    const bool injected = injection.Disarm();
    if (VEL_FAILED(loaded))
        return injected ? Injected : LoadFailed;

    const std::int64_t live = VELAllocator::LiveObjects();
    int result = injected ? Injected : Clean;
    {
        VELDiagramBuilder b;
        VELDifView* view = b.View();
        VELDifSymbol* state = b.Symbol("VELSMState", {0, 100, 0, 100});
        VELDifSymbol* inside = b.Symbol("VELUseCase", {10, 20, 10, 20});
        const VELISchSymbolDockingContainer_var root(view);
        for (VELDifSymbol* symbol : {state, inside})
            if (root)
                root->InsertInSmallestContainer(VELBaseUnknown_var(symbol));
        VELInvariantChecker checker;
        if (!checker.Check(*b.Doc()).empty())
            result = Violated;
        if (!injected && root) {
            const VELISchSymbolDockingContainee_var containee(inside);
            const VELISchSymbolDockingContainer_var father =
                containee ? containee->GetFather() : nullptr;
            if (!father || father->GetImpl(0) != state->GetImpl(0))
                result = Violated;
        }
    }
    if (VELAllocator::LiveObjects() != live)
        result = Leaked;
    return result;
}

class ModuleLoadFailure : public testing::TestWithParam<VELAllocator::FailureMode> {};

TEST_P(ModuleLoadFailure, EveryFailurePointLoadsOrFailsCleanly) {
    const int points = VELForEachFailurePoint(GetParam(), [](VELFailureInjection& injection) {
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0)
            _exit(LoadWithFailure(injection));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "loading with " << injection << " ended by signal "
                                       << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        const int result = WEXITSTATUS(status);
        ASSERT_TRUE(result == Clean || result == Injected)
            << "loading with " << injection << ": "
            << (result == Leaked     ? "runtime objects left alive"
                : result == Violated ? "the docking links are broken"
                                     : "the module did not load");
        injection.Report(result == Injected);
    });
    VELPrintFailurePoints("ModuleLoad", GetParam(), points);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModuleLoadFailure,
                         testing::Values(VELAllocator::FailOnce, VELAllocator::FailFromThenOn),
                         [](const testing::TestParamInfo<VELAllocator::FailureMode>& info) {
                             return std::string(VELFailureModeName(info.param));
                         });

}  // namespace
