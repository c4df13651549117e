// VELSchDockingCreationMementoFactory: the docking side of the undo record of a creation.
//
// VELSchDockingServices::CreateDockingMemento builds one on its stack, on the created object's
// handle, and hands it to the session recorder, which asks it for its memento once. Undoing the
// recorded step takes the object's docking data away; redoing it docks the object again from
// the geometry in place at that moment. Neither the factory nor its memento stores docking
// state, only a counted handle to the object; a null handle gives a memento that does nothing.
#pragma once

#include "docking/Export.h"
#include "platform/host/Undo.h"
#include "platform/runtime/Handle.h"

class VEL_DOCKING_API VELSchDockingCreationMementoFactory : public VELOmbUndoRedoMementoFactory {
public:
    explicit VELSchDockingCreationMementoFactory(const VELBaseUnknown_var& object);

    // "VELSchDockingCreationMementoFactory".
    const char* GetType() const override;
    ~VELSchDockingCreationMementoFactory() override;
    // Stores a new memento with one reference for the caller; stores null and gives E_FAIL when
    // it cannot be allocated.
    HRESULT BuildMemento(VELOmbUndoRedoMemento*& memento) const override;

private:
    VELBaseUnknown_var Object;
};
