/*
 * Maps redo of a creation to restoring the docking data and undo to withdrawing it, through
 * helpers shared with the deletion memento.
 */
#include "undo/internal/CreationMemento.h"

#include "undo/internal/DockingDataSteps.h"

VELSchDockingCreationMemento::VELSchDockingCreationMemento(const VELBaseUnknown_var& object)
    : VELOmbUndoRedoMemento(true), Object(object) {}

VELSchDockingCreationMemento::~VELSchDockingCreationMemento() = default;

HRESULT VELSchDockingCreationMemento::ApplyRedo() {
    RestoreDockingData(Object);
    return S_OK;
}

HRESULT VELSchDockingCreationMemento::ApplyUndo() {
    WithdrawDockingData(Object);
    return S_OK;
}
