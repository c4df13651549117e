// The protocol's undo and redo: the session's, then the docking again of what the step's
// changes of geometry named, since their docking records only mark the data stale and the
// containers' lists would otherwise go on saying what the replayed edit made them say.
#include "support/protocol/HostProtocol.h"
#include "support/protocol/internal/DockingCalls.h"
#include "support/protocol/internal/RedockMark.h"

namespace {

// By place, not by a copy of the step: a listener inside the docking may record a step of its
// own, which drops the replayed one.
void RedockMarked(const VELOmbUndoSession& session, int step) {
    for (int place = 0;; ++place) {
        const VELOmbUndoRedoMemento* memento = session.MementoAt(step, place);
        if (!memento)
            return;
        const auto* mark = dynamic_cast<const VELHostRedockMark*>(memento);
        if (!mark)
            continue;
        const VELHandle<VELDifSymbol> symbol(mark->Object());
        if (symbol->GetView())
            VELHostProtocolDocking::Redock(symbol.GetPointer());
    }
}

}  // namespace

HRESULT VELHostProtocol::Undo(VELDifDocument& document) const {
    const VELDifDocument_var held(&document);
    VELOmbUndoSession& session = document.GetUndoSession();
    const HRESULT rc = session.Undo();
    if (rc == S_OK)
        RedockMarked(session, session.UndoStepCount());
    return rc;
}

HRESULT VELHostProtocol::Redo(VELDifDocument& document) const {
    const VELDifDocument_var held(&document);
    VELOmbUndoSession& session = document.GetUndoSession();
    const HRESULT rc = session.Redo();
    if (rc == S_OK)
        RedockMarked(session, session.UndoStepCount() - 1);
    return rc;
}

HRESULT VELHostProtocol::MarkForRedocking(VELOmbUndoSession& session, VELDifSymbol* symbol) {
    auto* mark = new VELHostRedockMark(symbol);
    if (!mark)
        return E_OUTOFMEMORY;
    VELOmbMementoId id;
    const HRESULT rc = session.Record(mark, id);
    mark->Release();
    return rc;
}
