/*
 * Answers undo and redo alike by marking docking data stale, since either direction changes the
 * geometry from which links are rebuilt.
 */
#include "undo/internal/ModificationMemento.h"

#include "docking/SymbolDocking.h"

VELSchDockingModificationMemento::VELSchDockingModificationMemento(const VELBaseUnknown_var& object)
    : VELOmbUndoRedoMemento(true), Object(object) {}

VELSchDockingModificationMemento::~VELSchDockingModificationMemento() = default;

HRESULT VELSchDockingModificationMemento::ApplyRedo() {
    InvalidateDockingData();
    return S_OK;
}

HRESULT VELSchDockingModificationMemento::ApplyUndo() {
    InvalidateDockingData();
    return S_OK;
}

HRESULT VELSchDockingModificationMemento::InvalidateDockingData() {
    if (!Object)
        return S_OK;
    // The two roles are tested independently: an object that is both container and containee has
    // both invalidated, and one with neither is left alone.
    if (VELISchSymbolDockingContainer_var container(Object); container)
        container->InvalidDockingData();
    if (VELISchSymbolDockingContainee_var containee(Object); containee)
        containee->InvalidDockingData();
    return S_OK;
}
