/*
 * Mirrors the creation memento: redo of a deletion withdraws the docking data and undo restores
 * it, through the same two shared helpers.
 */
#include "undo/internal/DeletionMemento.h"

#include "undo/internal/DockingDataSteps.h"

VELSchDockingDeletionMemento::VELSchDockingDeletionMemento(const VELBaseUnknown_var& object)
    : VELOmbUndoRedoMemento(true), Object(object) {}

VELSchDockingDeletionMemento::~VELSchDockingDeletionMemento() = default;

HRESULT VELSchDockingDeletionMemento::ApplyRedo() {
    WithdrawDockingData(Object);
    return S_OK;
}

HRESULT VELSchDockingDeletionMemento::ApplyUndo() {
    RestoreDockingData(Object);
    return S_OK;
}
