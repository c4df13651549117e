// A host's whole cycle with the docking module: load it, dock a view, move a container, then
// create, delete, undo and redo, each edit one step of the document's undo session. Built with
// the project and run as a test; docs/host-integration.md walks through it.
#include <cstdio>
#include <string>

#include "docking/SymbolDocking.h"
#include "platform/DifDocument.h"
#include "platform/HostEdits.h"
#include "platform/ModuleLoader.h"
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

int RunCycle(VELDifDocument& doc) {
    VELOmbUndoSession& session = doc.GetUndoSession();
    VELDifView* view = doc.CreateView("ZULMemUseCaseDiagram");
    VELDifSymbol* system = doc.CreateSymbol(view, "VELUseCaseSystem", {0, 100, 0, 100});
    VELDifSymbol* useCase = doc.CreateSymbol(view, "VELUseCase", {10, 20, 10, 20});
    if (!view || !system || !useCase)
        return Check(false, "the host could not make its diagram");

    // Dock the whole view: the use case lands in the system around it.
    Services::InitializeDockingData(VELIDifView_var(view->GetImpl(0)));
    int failures = Check(FatherOf(useCase) == system->GetImpl(0), "docked in the system");

    // Move the container: the docked use case follows through the move notifications.
    const VELISchSymbolDockingContainer_var container(HostOf(system));
    session.BeginEdit();
    container->BeginMove();
    VELHostEdit::Move(system, 50, 0);
    container->EndMove(VELTrue);
    Services::CreateDockingMemento(HostOf(system), Services::ModificationMemento);
    session.EndEdit();
    failures += Check(useCase->Box().Min1 == 60, "carried along with the system");

    // Create: add to the view, dock from the view's container, record.
    const VELISchSymbolDockingContainer_var root(VELIDifView_var(view->GetImpl(0)));
    session.BeginEdit();
    VELDifSymbol* created = VELHostEdit::CreateSymbol(doc, view, "VELUseCase", {70, 80, 10, 20});
    if (created) {
        root->InsertInSmallestContainer(HostOf(created));
        Services::CreateDockingMemento(HostOf(created), Services::CreationMemento);
    }
    session.EndEdit();
    failures += Check(created && FatherOf(created) == system->GetImpl(0), "created inside");

    // Delete: leave the docking tree, record, then take the symbol out of the view.
    session.BeginEdit();
    VELISchSymbolDockingContainee_var(HostOf(useCase))->OnRemove();
    Services::CreateDockingMemento(HostOf(useCase), Services::DeletionMemento);
    VELHostEdit::DeleteSymbol(useCase);
    session.EndEdit();
    failures += Check(!FatherOf(useCase) && !useCase->GetView(), "deleted");

    // Undo brings the use case back into its view and its system; redo deletes it again.
    session.Undo();
    failures += Check(FatherOf(useCase) == system->GetImpl(0), "undo docks it again");
    session.Redo();
    failures += Check(!FatherOf(useCase) && !useCase->GetView(), "redo deletes it again");
    return failures;
}

} // namespace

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
