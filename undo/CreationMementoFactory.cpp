/*
 * Holds a counted handle to a created object and builds the memento that withdraws or restores its
 * docking data.
 */
#include "undo/CreationMementoFactory.h"

#include "undo/internal/CreationMemento.h"

VELSchDockingCreationMementoFactory::VELSchDockingCreationMementoFactory(
    const VELBaseUnknown_var& object)
    : VELOmbUndoRedoMementoFactory(true), Object(object) {}

VELSchDockingCreationMementoFactory::~VELSchDockingCreationMementoFactory() = default;

const char* VELSchDockingCreationMementoFactory::GetType() const {
    return "VELSchDockingCreationMementoFactory";
}

HRESULT VELSchDockingCreationMementoFactory::BuildMemento(VELOmbUndoRedoMemento*& memento) const {
    // The factory keeps no pointer to the memento, so each call makes a separate one.
    memento = new VELSchDockingCreationMemento(Object);
    return memento ? S_OK : E_FAIL;
}
