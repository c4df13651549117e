/*
 * Performs host edits on symbols and keeps their docking and undo records in step. Each public
 * edit puts the host change, the docking change and a docking memento between one BeginEdit and
 * EndEdit of the document's undo session. Creation and geometry changes update the docking after
 * the host edit, while deletion takes it away first.
 */
#include "tests/support/HostProtocol.h"

#include "docking/SymbolDocking.h"
#include "platform/host/HostEdits.h"
#include "services/DockingServiceEntryPoints.h"
#include "services/DockingServices.h"

namespace {

VELBaseUnknown_var HostOf(VELDifSymbol* symbol) {
    return VELBaseUnknown_var(symbol->GetImpl(0));
}

// Gives an empty handle for a symbol without a view, so callers test the result before using it.
VELISchSymbolDockingContainer_var ViewContainerOf(VELDifSymbol* symbol) {
    VELDifView* view = symbol->GetView();
    return view ? VELISchSymbolDockingContainer_var(view->GetImpl(0))
                : VELISchSymbolDockingContainer_var();
}

// The docking of a symbol whose geometry is new: its place as a containee, its children as a
// container.
void Redock(VELDifSymbol* symbol) {
    if (const VELISchSymbolDockingContainee_var containee(symbol->GetImpl(0)); containee)
        containee->UpdateFather();
    if (const VELISchSymbolDockingContainer_var container(symbol->GetImpl(0)); container)
        container->UpdateChildren();
}

void TakeDockingAway(VELDifSymbol* symbol) {
    const VELISchSymbolDockingContainer_var container(symbol->GetImpl(0));
    const VELISchSymbolDockingContainee_var containee(symbol->GetImpl(0));
    if (container) {
        container->OnRemove();
        const VELISchSymbolDockingContainer_var root = ViewContainerOf(symbol);
        // A symbol without the containee interface cannot leave through the containee's OnRemove
        // below, so the view's container has to drop it here.
        if (!containee && root)
            root->Remove(HostOf(symbol));
    }
    if (containee)
        containee->OnRemove();
}

// Redocking and the memento follow whatever result change gives; that result is returned once the
// edit is closed.
template <class Change> HRESULT ChangeGeometry(VELDifSymbol* symbol, Change change) {
    if (!symbol || !symbol->GetDocument())
        return E_INVALIDARG;
    VELOmbUndoSession& session = symbol->GetDocument()->GetUndoSession();
    session.BeginEdit();
    const HRESULT rc = change();
    Redock(symbol);
    VELSchDockingServices_CreateDockingMemento(symbol->GetImpl(0),
                                               VELSchDockingServices::ModificationMemento);
    session.EndEdit();
    return rc;
}

} // namespace

namespace VELDockingEdit {

VELDifSymbol* Create(VELDifDocument& document, VELDifView* view, const char* lateType,
                     const VELDifBox& box) {
    VELOmbUndoSession& session = document.GetUndoSession();
    session.BeginEdit();
    VELDifSymbol* symbol = VELHostEdit::CreateSymbol(document, view, lateType, box);
    if (symbol) {
        if (const VELISchSymbolDockingContainer_var root = ViewContainerOf(symbol); root)
            root->InsertInSmallestContainer(HostOf(symbol));
        if (const VELISchSymbolDockingContainer_var container(symbol->GetImpl(0)); container)
            container->UpdateChildren();
        // The count is taken just before the memento call to tell whether it added a record: 3
        // before and 3 after means none, and the docking is undone.
        const std::uint64_t recorded = session.RecordCount();
        VELSchDockingServices_CreateDockingMemento(symbol->GetImpl(0),
                                                   VELSchDockingServices::CreationMemento);
        // Without its record the undo could not take the docking away again: the symbol
        // stays undocked instead.
        if (session.RecordCount() == recorded)
            TakeDockingAway(symbol);
    }
    // Reached with a null symbol too, so a failed creation still closes the edit.
    session.EndEdit();
    return symbol;
}

HRESULT Delete(VELDifSymbol* symbol) {
    if (!symbol || !symbol->GetDocument())
        return E_INVALIDARG;
    VELOmbUndoSession& session = symbol->GetDocument()->GetUndoSession();
    session.BeginEdit();
    // This must precede DeleteSymbol, because finding the view's container reads the symbol's
    // current view.
    TakeDockingAway(symbol);
    VELSchDockingServices_CreateDockingMemento(symbol->GetImpl(0),
                                               VELSchDockingServices::DeletionMemento);
    const HRESULT rc = VELHostEdit::DeleteSymbol(symbol);
    session.EndEdit();
    return rc;
}

HRESULT Move(VELDifSymbol* symbol, double dx, double dy) {
    // Capturing by reference works because ChangeGeometry calls the lambda before it returns, and
    // a null symbol is refused before that call.
    return ChangeGeometry(symbol, [&] { return VELHostEdit::Move(symbol, dx, dy); });
}

HRESULT Reshape(VELDifSymbol* symbol, const VELDifBox& box) {
    return ChangeGeometry(symbol, [&] { return VELHostEdit::Reshape(symbol, box); });
}

} // namespace VELDockingEdit
