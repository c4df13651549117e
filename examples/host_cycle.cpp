// A host's whole cycle with the docking module: load it, dock a view, move a container, then
// create, delete, undo and redo, each edit one step of the document's undo session. Built with
// the project and run as a test; docs/host-integration.md walks through it.
#include <cstdio>
#include <string>

#include "docking/SymbolDocking.h"
#include "platform/host/DifDocument.h"
#include "platform/host/HostEdits.h"
#include "platform/runtime/ModuleLoader.h"
#include "services/DockingServiceEntryPoints.h"
#include "services/DockingServices.h"

namespace {

using Services = VELSchDockingServices;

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

// Creation: add to the view, dock from the view's container, let a new container collect the
// symbols already docked in its box, record.
VELDifSymbol* Create(VELDifDocument& doc, VELDifView* view, const char* lateType,
                     const VELDifBox& box) {
    VELOmbUndoSession& session = doc.GetUndoSession();
    session.BeginEdit();
    VELDifSymbol* symbol = VELHostEdit::CreateSymbol(doc, view, lateType, box);
    if (symbol) {
        const VELISchSymbolDockingContainer_var root(VELIDifView_var(view->GetImpl(0)));
        if (root)
            root->InsertInSmallestContainer(HostOf(symbol));
        if (const VELISchSymbolDockingContainer_var container(HostOf(symbol)); container)
            container->UpdateChildren();
        VELSchDockingServices_CreateDockingMemento(symbol->GetImpl(0), Services::CreationMemento);
    }
    session.EndEdit();
    return symbol;
}

// Deletion: leave the docking tree (a container that is no containee also leaves the view's
// container), record, then take the symbol out of its view.
void Delete(VELDifSymbol* symbol) {
    VELOmbUndoSession& session = symbol->GetDocument()->GetUndoSession();
    session.BeginEdit();
    const VELISchSymbolDockingContainer_var container(HostOf(symbol));
    const VELISchSymbolDockingContainee_var containee(HostOf(symbol));
    if (container) {
        container->OnRemove();
        const VELISchSymbolDockingContainer_var root(VELIDifView_var(symbol->GetView()));
        if (!containee && root)
            root->Remove(HostOf(symbol));
    }
    if (containee)
        containee->OnRemove();
    VELSchDockingServices_CreateDockingMemento(symbol->GetImpl(0), Services::DeletionMemento);
    VELHostEdit::DeleteSymbol(symbol);
    session.EndEdit();
}

int RunCycle(VELDifDocument& doc) {
    VELOmbUndoSession& session = doc.GetUndoSession();
    VELDifView* view = doc.CreateView("ZULMemUseCaseDiagram");
    VELDifSymbol* system = doc.CreateSymbol(view, "VELUseCaseSystem", {0, 100, 0, 100});
    VELDifSymbol* useCase = doc.CreateSymbol(view, "VELUseCase", {10, 20, 10, 20});
    if (!view || !system || !useCase)
        return Check(false, "the host could not make its diagram");

    // Dock the whole view: the use case lands in the system around it.
    VELSchDockingServices_InitializeDockingData(view);
    int failures = Check(FatherOf(useCase) == system->GetImpl(0), "docked in the system");

    // Move the container: the docked use case follows through the move notifications.
    const VELISchSymbolDockingContainer_var container(HostOf(system));
    session.BeginEdit();
    container->BeginMove();
    VELHostEdit::Move(system, 50, 0);
    container->EndMove(VELTrue);
    VELSchDockingServices_CreateDockingMemento(system->GetImpl(0), Services::ModificationMemento);
    session.EndEdit();
    failures += Check(useCase->Box().Min1 == 60, "carried along with the system");

    // Create a smaller system around the use case: it takes the use case over.
    VELDifSymbol* inner = Create(doc, view, "VELUseCaseSystem", {55, 95, 5, 45});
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
    Delete(inner);
    failures += Check(systemHolds() && !inner->GetView(), "deleted");

    // Undo the deletion, then the creation; redo both.
    session.Undo();
    failures += Check(innerHolds() && inner->GetView(), "undo of the deletion");
    session.Undo();
    failures += Check(systemHolds() && !inner->GetView(), "undo of the creation");
    session.Redo();
    failures += Check(innerHolds(), "redo of the creation");
    session.Redo();
    failures += Check(systemHolds() && !inner->GetView(), "redo of the deletion");
    return failures;
}

}  // namespace

int main() {
    VELLoadedModule module;
    std::string error;
    if (VEL_FAILED(VELLoadModule(VELDefaultModulePath().c_str(), module, &error)))
        return Check(false, error.c_str());
    VELDifDocument* doc = VELDifDocument::Create();
    if (!doc)
        return Check(false, "no document");
    const int failures = RunCycle(*doc);
    doc->Release();
    std::printf("host_cycle: %s\n", failures == 0 ? "ok" : "failed");
    return failures == 0 ? 0 : 1;
}
