// VELESchCompositeSymbolDocking: a schematic composite symbol as a container whose end of a
// move is handed to the host as one VELSchEndDockingMoveNotif instead of being carried out on
// its children and routes.
//
// The object runtime gives it to "VELSchSymbolInstance" objects for which
// VELSchCompositeSymbolDocking_Cond holds. Its children still take part in BeginMove as for
// any container; a container ending a move hands its displacement to this one through
// EndMove(dx, dy), which publishes and goes no deeper.
#pragma once

#include "docking/ContainerAdapter.h"
#include "extensions/DockingExtension.h"

class VELESchCompositeSymbolDocking final
    : public VELDockingExtension<VELESchCompositeSymbolDocking,
                                 VELISchSymbolDockingContainerAdapter> {
public:
    // Null while it cannot be allocated.
    static VELMetaClass* MetaObject();

    // Publishes one VELSchEndDockingMoveNotif with the translation (dx, dy); moves nothing.
    // 0, also when there is no publisher or the host object is no diagram symbol (then nothing
    // is published); E_FAIL when the notification cannot be allocated, since the host would
    // never learn of the move.
    HRESULT EndMove(float dx, float dy) override;
    // Hands the displacement since BeginMove to EndMove(dx, dy), then re-collects the children
    // when asked to. Records and shifts no routes. 1, doing nothing, when the host object is no
    // diagram symbol; else the result of EndMove(dx, dy).
    HRESULT EndMove(VELBoolean updateChildren) override;

private:
    ~VELESchCompositeSymbolDocking() override = default;
};
