// VELSchDockingModificationMemento: the memento that VELSchDockingModificationMementoFactory
// builds and the undo session keeps. Undo and redo both mark the object's docking data stale,
// so that its next query rebuilds the links; both give 0 in every case. Module-internal; the
// session frees it with its last Release.
#pragma once

#include "platform/host/Undo.h"
#include "platform/runtime/Handle.h"

class VELSchDockingModificationMemento final : public VELOmbUndoRedoMemento {
public:
    explicit VELSchDockingModificationMemento(const VELBaseUnknown_var& object);

    HRESULT ApplyRedo() override;
    HRESULT ApplyUndo() override;

private:
    ~VELSchDockingModificationMemento() override;

    // Marks the docking data of both roles stale; nothing is recomputed here.
    HRESULT InvalidateDockingData();

    VELBaseUnknown_var Object;
};
