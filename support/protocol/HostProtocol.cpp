#include "support/protocol/HostProtocol.h"

#include "platform/host/HostEdits.h"
#include "support/protocol/internal/DockingCalls.h"

using VELHostProtocolDocking::DockAgain;
using VELHostProtocolDocking::DockFromView;
using VELHostProtocolDocking::HostOf;
using VELHostProtocolDocking::Redock;
using VELHostProtocolDocking::TakeDockingAway;

namespace {

// A cast that tells a missing interface (E_NOINTERFACE) from one that could not be made.
template <class I> HRESULT Cast(VELBaseUnknown* object, VELHandle<I>& out) {
    void* answered = nullptr;
    const HRESULT rc = object ? object->QueryInterface(I::Iid, &answered) : E_NOINTERFACE;
    out.reset();
    if (VEL_SUCCEEDED(rc))
        out = VELHandle<I>::Adopt(static_cast<I*>(answered));
    return rc;
}

}  // namespace

void VELHostProtocol::Record(VELDifSymbol* symbol,
                             VELSchDockingServices::DockingMementoType type) const {
    CreateMemento(symbol->GetImpl(0), type);
}

bool VELHostProtocol::Recorded(VELOmbUndoSession& session, VELDifSymbol* symbol,
                               VELSchDockingServices::DockingMementoType type) const {
    const std::uint64_t before = session.RecordCount();
    Record(symbol, type);
    // CreateDockingMemento reports nothing: the session's count tells whether it recorded.
    return session.RecordCount() != before;
}

bool VELHostProtocol::DockCreated(VELOmbUndoSession& session, VELDifSymbol* symbol,
                                  const VELHostCreateReport& report) const {
    VELISchSymbolDockingContainer_var root;
    VELISchSymbolDockingContainer_var container;
    VELISchSymbolDockingContainee_var containee;
    if (Cast(symbol->GetView()->GetImpl(0), root) == E_OUTOFMEMORY ||
        Cast(symbol->GetImpl(0), container) == E_OUTOFMEMORY ||
        Cast(symbol->GetImpl(0), containee) == E_OUTOFMEMORY)
        return false;
    HRESULT inserted = S_OK;
    const bool docked = DockFromView(symbol, root, container, inserted);
    if (root && report.Insertion)
        *report.Insertion = inserted;
    if (docked && Recorded(session, symbol, VELSchDockingServices::CreationMemento))
        return true;
    TakeDockingAway(symbol, container, containee);
    return false;
}

VELDifSymbol* VELHostProtocol::Create(VELDifDocument& document, VELDifView* view,
                                      const char* lateType, const VELDifBox& box,
                                      const VELDifSymbolOptions& options,
                                      const VELHostCreateReport& report) const {
    // Held for the edit: a listener may drop the host's last reference to the document.
    const VELDifDocument_var held(&document);
    VELOmbUndoSession& session = document.GetUndoSession();
    session.BeginEdit();
    const std::uint64_t before = session.RecordCount();
    VELDifSymbol* symbol = VELHostEdit::CreateSymbol(document, view, lateType, box, options);
    if (symbol) {
        if (report.Made)
            report.Made(symbol);
        // A creation that cannot be docked, or whose docking no undo could withdraw, is taken
        // back whole: out of its view, and nothing of it in the edit.
        if (!DockCreated(session, symbol, report)) {
            view->RemoveSymbol(symbol);
            session.TakeBack(before);
            symbol = nullptr;
        }
    }
    session.EndEdit();
    return symbol;
}

HRESULT VELHostProtocol::Delete(VELDifSymbol* symbol) const {
    if (!symbol || !symbol->GetDocument() || !symbol->GetView())
        return E_INVALIDARG;
    const VELDifDocument_var held(symbol->GetDocument());
    VELOmbUndoSession& session = held->GetUndoSession();
    session.BeginEdit();
    const std::uint64_t before = session.RecordCount();
    const VELISchSymbolDockingContainer_var container(HostOf(symbol));
    TakeDockingAway(symbol, container, VELISchSymbolDockingContainee_var(HostOf(symbol)));
    const HRESULT rc = Recorded(session, symbol, VELSchDockingServices::DeletionMemento)
                           ? VELHostEdit::DeleteSymbol(symbol)
                           : E_OUTOFMEMORY;
    // A deletion that cannot be recorded whole is taken back: the symbol stays in its view,
    // docked again, and the edit records nothing of it.
    if (VEL_FAILED(rc)) {
        session.TakeBack(before);
        DockAgain(symbol, container);
    }
    session.EndEdit();
    return rc;
}

template <class Change>
HRESULT VELHostProtocol::ChangeGeometry(VELDifSymbol* symbol, Change change) const {
    if (!symbol || !symbol->GetDocument())
        return E_INVALIDARG;
    const VELDifDocument_var held(symbol->GetDocument());
    VELOmbUndoSession& session = held->GetUndoSession();
    session.BeginEdit();
    const std::uint64_t before = session.RecordCount();
    // The mark comes first, so that an edit that cannot name its object changes nothing.
    HRESULT rc = MarkForRedocking(session, symbol);
    if (VEL_SUCCEEDED(rc))
        rc = change();
    // A change the host could not make leaves no step that the next undo would take for it.
    if (VEL_FAILED(rc))
        session.TakeBack(before);
    else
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
