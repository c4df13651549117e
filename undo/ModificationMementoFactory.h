// VELSchDockingModificationMementoFactory: the docking side of the undo record of a change of
// geometry.
//
// VELSchDockingServices::CreateDockingMemento builds one on its stack, on the changed object's
// handle, and hands it to the session recorder, which asks it for its memento once. Undoing or
// redoing the recorded step only marks the object's docking data stale; the object's next
// query or move rebuilds its links from the geometry. The memento keeps a counted handle to the
// object and nothing else; a null handle gives a memento that does nothing.
#pragma once

#include "docking/Export.h"
#include "platform/host/Undo.h"
#include "platform/runtime/Handle.h"

class VEL_DOCKING_API VELSchDockingModificationMementoFactory
    : public VELOmbUndoRedoMementoFactory {
public:
    explicit VELSchDockingModificationMementoFactory(const VELBaseUnknown_var& object);

    // "VELSchDockingModificationMementoFactory".
    const char* GetType() const override;
    ~VELSchDockingModificationMementoFactory() override;
    // Stores a new memento with one reference for the caller; stores null and gives E_FAIL when
    // it cannot be allocated.
    HRESULT BuildMemento(VELOmbUndoRedoMemento*& memento) const override;

private:
    VELBaseUnknown_var Object;
};
