/*
 * Makes user edits on symbols undoable by pairing each change with a memento in the document's
 * undo session. A presence memento puts a symbol into its view or takes it out, and a geometry
 * memento sets stored boxes and positions. Deletions and geometry changes are recorded before they
 * are made, so a failed record leaves the diagram as it was; a creation is made first and taken
 * back if its record fails. Drag differs: it only opens an edit around VELDifDragSymbol.
 */
#include "platform/host/HostEdits.h"

namespace {

using Symbol_var = VELHandle<VELDifSymbol>;
using View_var = VELHandle<VELDifView>;

// A symbol's presence in a view: creation (present after redo) or deletion (present after
// undo). The place is the one it had, so that the view's order comes back exactly.
class PresenceMemento final : public VELOmbUndoRedoMemento {
public:
    // The handles keep symbol and view alive for as long as the memento exists, even when the
    // symbol lies in no view.
    PresenceMemento(VELDifSymbol* symbol, VELDifView* view, int position, bool presentAfterRedo)
        : VELOmbUndoRedoMemento(true), Symbol(symbol), View(view), Position(position),
          PresentAfterRedo(presentAfterRedo) {}

    HRESULT ApplyRedo() override { return PresentAfterRedo ? Put() : Take(); }
    HRESULT ApplyUndo() override { return PresentAfterRedo ? Take() : Put(); }

private:
    HRESULT Put() { return View->InsertSymbol(Symbol.GetPointer(), Position); }
    // Stores the place found at each removal, so the next Put uses the latest one. A symbol that
    // is not in the view gives S_FALSE and leaves the stored place alone.
    HRESULT Take() {
        const int position = View->RemoveSymbol(Symbol.GetPointer());
        if (position == 0)
            return S_FALSE;
        Position = position;
        return S_OK;
    }

    Symbol_var Symbol;
    View_var View;
    int Position;
    bool PresentAfterRedo;
};

struct Geometry {
    VELDifBox Box;
    VELMathPoint2D Position;
};

// Holds both geometries as absolute values instead of an offset, so repeated undo and redo do not
// gather rounding errors.
class GeometryMemento final : public VELOmbUndoRedoMemento {
public:
    GeometryMemento(VELDifSymbol* symbol, const Geometry& before, const Geometry& after)
        : VELOmbUndoRedoMemento(true), Symbol(symbol), Before(before), After(after) {}

    HRESULT ApplyRedo() override {
        Symbol->SetGeometry(After.Box, After.Position);
        return S_OK;
    }
    HRESULT ApplyUndo() override {
        Symbol->SetGeometry(Before.Box, Before.Position);
        return S_OK;
    }

private:
    Symbol_var Symbol;
    Geometry Before;
    Geometry After;
};

HRESULT Record(VELDifDocument& document, VELOmbUndoRedoMemento* memento) {
    VELOmbMementoId id;
    const HRESULT rc = document.GetUndoSession().Record(memento, id);
    // Gives up the creator's reference whether or not the recording succeeded, so callers must not
    // touch the memento after this call.
    memento->Release();
    return rc;
}

// Runs the change on a copy of the current geometry; the symbol itself is written only after the
// record is accepted. The callback therefore sees the old values in its argument and overwrites
// them.
template <class Change> HRESULT ChangeGeometry(VELDifSymbol* symbol, Change change) {
    if (!symbol || !symbol->GetDocument())
        return E_INVALIDARG;
    const Geometry before{symbol->Box(), symbol->Position()};
    Geometry after = before;
    change(after);
    auto* memento = new GeometryMemento(symbol, before, after);
    if (!memento)
        return E_OUTOFMEMORY;
    // Recorded first: a change whose record the history has no room for is not made.
    const HRESULT rc = Record(*symbol->GetDocument(), memento);
    if (VEL_SUCCEEDED(rc))
        symbol->SetGeometry(after.Box, after.Position);
    return rc;
}

}  // namespace

namespace VELHostEdit {

VELDifSymbol* CreateSymbol(VELDifDocument& document, VELDifView* view, const char* lateType,
                           const VELDifBox& box, const VELDifSymbolOptions& options) {
    if (!view)
        return nullptr;
    // Created in no view, because InsertSymbol refuses a symbol that already lies in one.
    VELDifSymbol* symbol = document.CreateSymbol(nullptr, lateType, box, options);
    if (!symbol)
        return nullptr;
    // Place 0 stands for the end of the list. In a view of three symbols the new one becomes the
    // fourth; undo stores 4, and redo inserts at 4.
    auto* memento = new PresenceMemento(symbol, view, 0, true);
    if (!memento)
        return nullptr;
    if (VEL_FAILED(view->InsertSymbol(symbol))) {
        // This memento has not gone through Record, so its reference is released here.
        memento->Release();
        return nullptr;
    }
    // A symbol in its view without its record would outlive the undo of its edit.
    if (VEL_FAILED(Record(document, memento))) {
        view->RemoveSymbol(symbol);
        return nullptr;
    }
    return symbol;
}

HRESULT DeleteSymbol(VELDifSymbol* symbol) {
    if (!symbol || !symbol->GetDocument() || !symbol->GetView())
        return E_INVALIDARG;
    VELDifView* view = symbol->GetView();
    // The place has to be read before the removal, since PositionOf gives 0 afterwards.
    auto* memento = new PresenceMemento(symbol, view, view->PositionOf(symbol), false);
    if (!memento)
        return E_OUTOFMEMORY;
    const HRESULT rc = Record(*symbol->GetDocument(), memento);
    if (VEL_SUCCEEDED(rc))
        view->RemoveSymbol(symbol);
    return rc;
}

HRESULT SetGeometry(VELDifSymbol* symbol, const VELDifBox& box, const VELMathPoint2D& position) {
    return ChangeGeometry(symbol, [&](Geometry& after) { after = {box, position}; });
}

HRESULT Reshape(VELDifSymbol* symbol, const VELDifBox& box) {
    return ChangeGeometry(symbol, [&](Geometry& after) {
        // Computed while after.Box still holds the old box. With an old low corner of 10, a
        // position of 12 and a new low corner of 30, the position becomes 30 + 12 - 10 = 32.
        after.Position = {box.Min1 + after.Position.X - after.Box.Min1,
                          box.Min2 + after.Position.Y - after.Box.Min2};
        after.Box = box;
    });
}

HRESULT Move(VELDifSymbol* symbol, double dx, double dy) {
    return ChangeGeometry(symbol, [&](Geometry& after) {
        after.Box = {after.Box.Min1 + dx, after.Box.Max1 + dx, after.Box.Min2 + dy,
                     after.Box.Max2 + dy};
        after.Position = {after.Position.X + dx, after.Position.Y + dy};
    });
}

HRESULT Drag(VELIDifSymbol* symbol, double dx, double dy) {
    if (!symbol)
        return E_INVALIDARG;
    const Symbol_var host(symbol);
    VELDifDocument* document = host ? host->GetDocument() : nullptr;
    // Without a VELDifSymbol behind the interface, or without its document, there is no undo
    // session to open, so the move runs bare.
    if (!document)
        return VELDifDragSymbol(symbol, dx, dy);
    // The edit must be open before the drag, because SetPosition records only inside one. It is
    // closed whatever the drag returns.
    document->GetUndoSession().BeginEdit();
    const HRESULT rc = VELDifDragSymbol(symbol, dx, dy);
    document->GetUndoSession().EndEdit();
    return rc;
}

}  // namespace VELHostEdit
