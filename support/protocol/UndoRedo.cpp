// The protocol's undo and redo: the session's, then the docking again of what the step's
// changes of geometry named, since their docking records only mark the data stale and the
// containers' lists would otherwise go on saying what the replayed edit made them say.
#include "support/protocol/HostProtocol.h"
#include "support/protocol/internal/DockingCalls.h"
#include "support/protocol/internal/RedockMark.h"

namespace {

const VELHostRedockMark* MarkAt(const VELOmbUndoSession& session, int step, int place) {
    return dynamic_cast<const VELHostRedockMark*>(session.MementoAt(step, place));
}

void RedockInView(const VELHandle<VELDifSymbol>& symbol) {
    if (symbol && symbol->GetView())
        VELHostProtocolDocking::Redock(symbol.GetPointer());
}

// The marked objects are gathered before any is docked: a listener inside the docking may
// record a step of its own, which drops the replayed one and its marks with it. Past a list
// that cannot grow, the rest are docked as the step still names them.
void RedockMarked(const VELOmbUndoSession& session, int step) {
    VELListValVELBaseUnknown_var marked;
    int place = 0;
    for (; session.MementoAt(step, place); ++place) {
        const VELHostRedockMark* mark = MarkAt(session, step, place);
        if (mark && VEL_FAILED(marked.Append(VELBaseUnknown_var(mark->Object()->GetImpl(0)))))
            break;
    }
    for (int i = 1; i <= marked.Size(); ++i)
        RedockInView(VELHandle<VELDifSymbol>(marked[i]));
    for (; session.MementoAt(step, place); ++place) {
        const VELHostRedockMark* mark = MarkAt(session, step, place);
        RedockInView(VELHandle<VELDifSymbol>(mark ? mark->Object() : nullptr));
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
