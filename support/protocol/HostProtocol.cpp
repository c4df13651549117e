#include "support/protocol/HostProtocol.h"

#include "docking/SymbolDocking.h"
#include "platform/host/HostEdits.h"

namespace {

VELBaseUnknown_var HostOf(VELDifSymbol* symbol) {
    return VELBaseUnknown_var(symbol->GetImpl(0));
}

VELISchSymbolDockingContainer_var ViewContainerOf(VELDifSymbol* symbol) {
    VELDifView* view = symbol->GetView();
    return view ? VELISchSymbolDockingContainer_var(view->GetImpl(0))
                : VELISchSymbolDockingContainer_var();
}

// The docking of a symbol whose geometry is new. A container is taken out of its father and
// docked again from the view, so that its new area decides where it lies and the order of its
// father's containers, then it collects the symbols now inside it; a containee only is
// re-docked where it lies.
void Redock(VELDifSymbol* symbol) {
    const VELISchSymbolDockingContainer_var container(HostOf(symbol));
    const VELISchSymbolDockingContainee_var containee(HostOf(symbol));
    if (!container) {
        if (containee)
            containee->UpdateFather();
        return;
    }
    const VELISchSymbolDockingContainer_var root = ViewContainerOf(symbol);
    const VELISchSymbolDockingContainer_var father = containee ? containee->GetFather() : root;
    if (father)
        father->Remove(HostOf(symbol));
    if (root)
        root->InsertInSmallestContainer(HostOf(symbol));
    container->UpdateChildren();
}

// The deletion's docking calls: the children of a container are docked again around it, a
// container that is no containee leaves the view's container, a containee leaves its father.
void TakeDockingAway(VELDifSymbol* symbol) {
    const VELISchSymbolDockingContainer_var container(HostOf(symbol));
    const VELISchSymbolDockingContainee_var containee(HostOf(symbol));
    if (container) {
        container->OnRemove();
        const VELISchSymbolDockingContainer_var root = ViewContainerOf(symbol);
        if (!containee && root)
            root->Remove(HostOf(symbol));
    }
    if (containee)
        containee->OnRemove();
}

}  // namespace

void VELHostProtocol::Record(VELDifSymbol* symbol,
                             VELSchDockingServices::DockingMementoType type) const {
    CreateMemento(symbol->GetImpl(0), type);
}

VELDifSymbol* VELHostProtocol::Create(VELDifDocument& document, VELDifView* view,
                                      const char* lateType, const VELDifBox& box,
                                      const VELDifSymbolOptions& options,
                                      const VELHostCreateReport& report) const {
    VELOmbUndoSession& session = document.GetUndoSession();
    session.BeginEdit();
    VELDifSymbol* symbol = VELHostEdit::CreateSymbol(document, view, lateType, box, options);
    if (symbol) {
        if (report.Made)
            report.Made(symbol);
        if (const VELISchSymbolDockingContainer_var root = ViewContainerOf(symbol); root) {
            const HRESULT inserted = root->InsertInSmallestContainer(HostOf(symbol));
            if (report.Insertion)
                *report.Insertion = inserted;
        }
        if (const VELISchSymbolDockingContainer_var container(HostOf(symbol)); container)
            container->UpdateChildren();
        const std::uint64_t recorded = session.RecordCount();
        Record(symbol, VELSchDockingServices::CreationMemento);
        // Without its record the undo could not take the docking away again: the symbol
        // stays undocked instead.
        if (session.RecordCount() == recorded) {
            TakeDockingAway(symbol);
            // The symbol stays in its view: its container must not go on refusing symbols
            // as one that is being destroyed.
            if (const VELISchSymbolDockingContainer_var container(HostOf(symbol)); container)
                container->SetIsAboutToBeDestroyed(VELFalse);
        }
    }
    session.EndEdit();
    return symbol;
}

HRESULT VELHostProtocol::Delete(VELDifSymbol* symbol) const {
    if (!symbol || !symbol->GetDocument() || !symbol->GetView())
        return E_INVALIDARG;
    VELOmbUndoSession& session = symbol->GetDocument()->GetUndoSession();
    session.BeginEdit();
    TakeDockingAway(symbol);
    Record(symbol, VELSchDockingServices::DeletionMemento);
    const HRESULT rc = VELHostEdit::DeleteSymbol(symbol);
    session.EndEdit();
    return rc;
}

template <class Change>
HRESULT VELHostProtocol::ChangeGeometry(VELDifSymbol* symbol, Change change) const {
    if (!symbol || !symbol->GetDocument())
        return E_INVALIDARG;
    VELOmbUndoSession& session = symbol->GetDocument()->GetUndoSession();
    session.BeginEdit();
    const HRESULT rc = change();
    Record(symbol, VELSchDockingServices::ModificationMemento);
    session.EndEdit();
    return rc;
}

HRESULT VELHostProtocol::Reshape(VELDifSymbol* symbol, const VELDifBox& box) const {
    return ChangeGeometry(symbol, [&] {
        const HRESULT rc = VELHostEdit::Reshape(symbol, box);
        Redock(symbol);
        return rc;
    });
}

HRESULT VELHostProtocol::Translate(VELDifSymbol* symbol, double dx, double dy) const {
    return ChangeGeometry(symbol, [&] {
        const HRESULT rc = VELHostEdit::Move(symbol, dx, dy);
        Redock(symbol);
        return rc;
    });
}

HRESULT VELHostProtocol::UserMove(VELDifSymbol* symbol, double dx, double dy) const {
    const VELISchSymbolDockingContainer_var container(symbol ? HostOf(symbol)
                                                             : VELBaseUnknown_var());
    if (!container)
        return Translate(symbol, dx, dy);
    return ChangeGeometry(symbol, [&] {
        // The docked symbols follow through the move notifications at the end of the move.
        container->BeginMove();
        const HRESULT rc = VELHostEdit::Move(symbol, dx, dy);
        container->EndMove(VELTrue);
        // A container that is a containee too is docked where it now lies, with what it holds.
        if (const VELISchSymbolDockingContainee_var containee(HostOf(symbol)); containee)
            containee->UpdateFather();
        return rc;
    });
}
