// The protocol's own record in a step of a change of geometry: it names the object whose
// docking the protocol's Undo and Redo make again once the whole step has run. It does nothing
// itself when undone or redone.
#pragma once

#include "platform/host/DifDocument.h"

class VELHostRedockMark final : public VELOmbUndoRedoMemento {
public:
    explicit VELHostRedockMark(VELDifSymbol* symbol)
        : VELOmbUndoRedoMemento(true), Symbol(symbol) {}

    HRESULT ApplyRedo() override { return S_OK; }
    HRESULT ApplyUndo() override { return S_OK; }
    VELDifSymbol* Object() const noexcept { return Symbol.GetPointer(); }

private:
    VELHandle<VELDifSymbol> Symbol;
};
