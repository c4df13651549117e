/*
 * Resolves the object's spec-object interface and its owning container, then hands a recorder
 * opened on that owner the factory matching the type. Either one missing ends the call before a
 * recorder is made.
 */
#include "platform/host/SchematicModel.h"
#include "platform/host/Undo.h"
#include "services/DockingServices.h"
#include "undo/CreationMementoFactory.h"
#include "undo/DeletionMementoFactory.h"
#include "undo/ModificationMementoFactory.h"

void VELSchDockingServices::CreateDockingMemento(VELBaseUnknown_var object,
                                                 DockingMementoType type) {
    VELISpecObject_var specObject(object);
    if (!specObject)
        return;
    VELBaseUnknown_var owner = specObject->GetOwnerContainer();
    if (!owner)
        return;

    VELOmbSessionRecorder recorder(owner.GetPointer());
    VELOmbMementoId id{-1, 0};
    // The record is made on the object's VELISpecObject handle; each factory lives for one
    // RecordMemento.
    const VELBaseUnknown_var recorded(specObject);
    switch (type) {
    case CreationMemento:
        recorder.RecordMemento(VELSchDockingCreationMementoFactory(recorded), id);
        break;
    case DeletionMemento:
        recorder.RecordMemento(VELSchDockingDeletionMementoFactory(recorded), id);
        break;
    case ModificationMemento:
        recorder.RecordMemento(VELSchDockingModificationMementoFactory(recorded), id);
        break;
    // The C entry point casts any integer to the enum, so a value such as 3 can arrive here;
    // RecordMemento is then not called.
    default:
        break;
    }
}
