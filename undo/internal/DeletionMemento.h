// VELSchDockingDeletionMemento: the memento that VELSchDockingDeletionMementoFactory builds
// and the undo session keeps. Undo restores the object's docking data, redo withdraws it; both
// give 0 in every case. Module-internal; the session frees it with its last Release.
#pragma once

#include "platform/host/Undo.h"
#include "platform/runtime/Handle.h"

class VELSchDockingDeletionMemento final : public VELOmbUndoRedoMemento {
public:
    explicit VELSchDockingDeletionMemento(const VELBaseUnknown_var& object);

    HRESULT ApplyRedo() override;
    HRESULT ApplyUndo() override;

private:
    ~VELSchDockingDeletionMemento() override;

    VELBaseUnknown_var Object;
};
