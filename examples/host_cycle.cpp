// A host's whole cycle with the docking module: load it, dock a view, move a container, then
// create, delete, undo and redo, each edit one step of the document's undo session made by the
// host protocol (support/protocol). Built with the project and run as a test;
// docs/host-integration.md walks through it.
#include <cstdio>
#include <string>

#include "docking/SymbolDocking.h"
#include "platform/host/DifDocument.h"
#include "platform/runtime/ModuleLoader.h"
#include "services/DockingServiceEntryPoints.h"
#include "support/protocol/HostProtocol.h"

namespace {

VELBaseUnknown_var HostOf(VELDifSymbol* symbol) {
    return VELBaseUnknown_var(symbol->GetImpl(0));
}

// The host object of the symbol's docking father, or null.
VELBaseUnknown* FatherOf(VELDifSymbol* symbol) {
    const VELISchSymbolDockingContainee_var containee(HostOf(symbol));
    const VELISchSymbolDockingContainer_var father = containee ? containee->GetFather() : nullptr;
    return father ? father->GetImpl(0) : nullptr;
}

int Check(bool holds, const char* what) {
    if (!holds)
        std::fprintf(stderr, "host_cycle: %s\n", what);
    return holds ? 0 : 1;
}

// The containers docked directly under the view's docking container.
int FirstLevelContainers(VELDifView* view) {
    const VELISchSymbolDockingContainer_var root(VELIDifView_var(view->GetImpl(0)));
    VELListValVELBaseUnknown_var containers;
    if (root)
        root->RetrieveFirstLevelContainers(containers);
    return containers.Size();
}

int RunCycle(VELDifDocument& doc) {
    // Every edit follows the host protocol; this host links the module's memento service.
    const VELHostProtocol protocol(&VELSchDockingServices_CreateDockingMemento);
    VELDifView* view = doc.CreateView("ZULMemUseCaseDiagram");
    VELDifSymbol* system = doc.CreateSymbol(view, "VELUseCaseSystem", {0, 100, 0, 100});
    VELDifSymbol* useCase = doc.CreateSymbol(view, "VELUseCase", {10, 20, 10, 20});
    if (!view || !system || !useCase)
        return Check(false, "the host could not make its diagram");

    // Dock the whole view: the use case lands in the system around it.
    VELSchDockingServices_InitializeDockingData(view);
    int failures = Check(FatherOf(useCase) == system->GetImpl(0), "docked in the system");

    // The user moves the container: the docked use case follows through the move
    // notifications.
    protocol.UserMove(system, 50, 0);
    failures += Check(useCase->Box().Min1 == 60, "carried along with the system");

    // Create a smaller system around the use case: it takes the use case over.
    VELDifSymbol* inner = protocol.Create(doc, view, "VELUseCaseSystem", {55, 95, 5, 45});
    if (!inner)
        return failures + Check(false, "the host could not make the inner system");
    const auto innerHolds = [&] {
        return FatherOf(useCase) == inner->GetImpl(0) && FirstLevelContainers(view) == 2;
    };
    const auto systemHolds = [&] {
        return FatherOf(useCase) == system->GetImpl(0) && FirstLevelContainers(view) == 1;
    };
    failures += Check(innerHolds(), "created around the use case");

    // Delete it: the use case goes back to the outer system.
    protocol.Delete(inner);
    failures += Check(systemHolds() && !inner->GetView(), "deleted");

    // Undo the deletion, then the creation; redo both.
    protocol.Undo(doc);
    failures += Check(innerHolds() && inner->GetView(), "undo of the deletion");
    protocol.Undo(doc);
    failures += Check(systemHolds() && !inner->GetView(), "undo of the creation");
    protocol.Redo(doc);
    failures += Check(innerHolds(), "redo of the creation");
    protocol.Redo(doc);
    failures += Check(systemHolds() && !inner->GetView(), "redo of the deletion");
    return failures;
}

}  // namespace

int main() {
    VELLoadedModule module;
    std::string error;
    if (VELLoadModule(VELDefaultModulePath().c_str(), module, &error) < 0)
        return Check(false, error.c_str());
    VELDifDocument* doc = VELDifDocument::Create();
    if (!doc)
        return Check(false, "no document");
    const int failures = RunCycle(*doc);
    doc->Release();
    std::printf("host_cycle: %s\n", failures == 0 ? "ok" : "failed");
    return failures == 0 ? 0 : 1;
}
