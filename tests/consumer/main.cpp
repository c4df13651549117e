// A host of a few dozen lines: load the module, build a view with a container and two
// symbols, dock it, move the container, and check where the symbols ended.
#include <VELSchematicDocking/docking/SymbolDocking.h>
#include <VELSchematicDocking/platform/host/DifDocument.h>
#include <VELSchematicDocking/platform/runtime/ModuleLoader.h>
#include <VELSchematicDocking/services/DockingServiceEntryPoints.h>
#include <cstdio>
#include <string>

namespace {

// Returns the exit code, so main can report and leave in one statement.
int Fail(const char* what) {
    std::fprintf(stderr, "consumer_host: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    VELLoadedModule module;
    std::string error;
    if (VEL_FAILED(VELLoadModule(VEL_MODULE_PATH, module, &error)))
        return Fail(error.c_str());
    if (module.Entries.size() != 5)
        return Fail("the module did not register its five extensions");

    // The handle takes over the reference from Create, so the early returns below need no release.
    VELDifDocument_var document = VELDifDocument_var::Adopt(VELDifDocument::Create());
    if (!document)
        return Fail("no document");
    VELDifView* view = document->CreateView();
    // Boxes are given as Min1, Max1, Min2, Max2. The first use case lies strictly inside 0 to 100
    // on both axes; the second starts at 200 on the first axis, clear of the system.
    VELDifSymbol* system = document->CreateSymbol(view, "VELUseCaseSystem", {0, 100, 0, 100});
    VELDifSymbol* inside = document->CreateSymbol(view, "VELUseCase", {10, 20, 10, 20});
    VELDifSymbol* outside = document->CreateSymbol(view, "VELUseCase", {200, 210, 0, 10});
    if (!view || !system || !inside || !outside)
        return Fail("could not build the diagram");

    // Docks the whole view, so the fathers asked for below are set by this call.
    VELSchDockingServices_InitializeDockingData(view);

    VELISchSymbolDockingContainer_var container(system);
    VELISchSymbolDockingContainee_var docked(inside);
    VELISchSymbolDockingContainee_var loose(outside);
    if (!container || !docked || !loose)
        return Fail("the symbols do not answer the docking interfaces");
    if (!docked->GetFather().IsSameObject(container))
        return Fail("the inner use case is not docked in the system");
    if (!loose->GetFather().IsSameObject(VELISchSymbolDockingContainer_var(view)))
        return Fail("the outer use case is not docked in the view");

    // A user's drag of the system by (5, 7), framed by the docking move.
    container->BeginMove();
    // Only the system is translated here; the docked use case has to be carried along by the move
    // that BeginMove and EndMove frame.
    system->Translate(5, 7);
    container->EndMove(VELTrue);

    // 10 and 20 shifted by 5 give 15 and 25, and by 7 give 17 and 27. These whole numbers are
    // exact in floating point, so plain equality will do.
    if (!(inside->Box() == VELDifBox{15, 25, 17, 27}))
        return Fail("the docked use case did not follow the system");
    if (!(outside->Box() == VELDifBox{200, 210, 0, 10}))
        return Fail("the loose use case moved");
    // The system now spans 5 to 105 and 7 to 107, which still strictly encloses the moved use
    // case, so its father must be unchanged.
    if (!docked->GetFather().IsSameObject(container))
        return Fail("the docked use case left the system");
    std::puts("consumer_host: docked, moved and checked");
    return 0;
}
