/*
 * Holds a counted handle to a deleted object and builds the memento that restores or withdraws its
 * docking data.
 */
#include "undo/DeletionMementoFactory.h"

#include "undo/internal/DeletionMemento.h"

VELSchDockingDeletionMementoFactory::VELSchDockingDeletionMementoFactory(
    const VELBaseUnknown_var& object)
    : VELOmbUndoRedoMementoFactory(true), Object(object) {}

VELSchDockingDeletionMementoFactory::~VELSchDockingDeletionMementoFactory() = default;

const char* VELSchDockingDeletionMementoFactory::GetType() const {
    return "VELSchDockingDeletionMementoFactory";
}

HRESULT VELSchDockingDeletionMementoFactory::BuildMemento(VELOmbUndoRedoMemento*& memento) const {
    // The memento takes its own handle, so it does not depend on the factory's lifetime.
    memento = new VELSchDockingDeletionMemento(Object);
    return memento ? S_OK : E_FAIL;
}
