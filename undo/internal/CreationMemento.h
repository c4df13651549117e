// VELSchDockingCreationMemento: the memento that VELSchDockingCreationMementoFactory builds
// and the undo session keeps. Undo withdraws the object's docking data, redo restores it; both
// give 0 in every case. Module-internal; the session frees it with its last Release.
#pragma once

#include "platform/host/Undo.h"
#include "platform/runtime/Handle.h"

class VELSchDockingCreationMemento final : public VELOmbUndoRedoMemento {
public:
    explicit VELSchDockingCreationMemento(const VELBaseUnknown_var& object);

    HRESULT ApplyRedo() override;
    HRESULT ApplyUndo() override;

private:
    ~VELSchDockingCreationMemento() override;

    VELBaseUnknown_var Object;
};
