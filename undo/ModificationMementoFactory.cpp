/*
 * Holds a counted handle to a changed object and builds the memento that marks its docking data
 * stale on undo and redo.
 */
#include "undo/ModificationMementoFactory.h"

#include "undo/internal/ModificationMemento.h"

VELSchDockingModificationMementoFactory::VELSchDockingModificationMementoFactory(
    const VELBaseUnknown_var& object)
    : VELOmbUndoRedoMementoFactory(true), Object(object) {}

VELSchDockingModificationMementoFactory::~VELSchDockingModificationMementoFactory() = default;

const char* VELSchDockingModificationMementoFactory::GetType() const {
    return "VELSchDockingModificationMementoFactory";
}

HRESULT
VELSchDockingModificationMementoFactory::BuildMemento(VELOmbUndoRedoMemento*& memento) const {
    // The new memento has its own handle and can outlive this factory.
    memento = new VELSchDockingModificationMemento(Object);
    return memento ? S_OK : E_FAIL;
}
