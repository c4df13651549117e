// VELContainerAdapterSteps: the steps of children update and of moves that work on a
// container adapter's own data and that hosts never call: collecting the symbols inside the
// container's box, the start of a container's step on either walk of a move, and the two route
// steps around the move of its docked tree.
#pragma once

#include "docking/ContainerAdapter.h"
#include "docking/internal/Walk.h"

struct VELContainerAdapterSteps {
    // The view's symbols inside the container's box: containers enclosed or equal, plain
    // symbols strictly enclosed.
    static void RetrieveObjectsInsideBoundingBox(VELISchSymbolDockingContainerAdapter& container,
                                                 VELListValVELBaseUnknown_var& containees,
                                                 VELListValVELBaseUnknown_var& containers);
    // Whether the move's walk goes on at this container: false, with the step's result in
    // `result` (S_OK for a container the walk does not enter, S_FALSE for one that is no
    // diagram symbol), when it ends here; otherwise the container's docking data is current.
    static bool EnterMoveStep(VELISchSymbolDockingContainerAdapter& container,
                              const VELSchDockingWalkStep& step, HRESULT& result);
    // Records the routes attached to the ports of the whole docked tree (before the move).
    static void ManageDifRoutesStep1(VELISchSymbolDockingContainerAdapter& container);
    // Writes the recorded route points back, shifted by (dx, dy), and drops the records.
    static void ManageDifRoutesStep2(VELISchSymbolDockingContainerAdapter& container, float dx,
                                     float dy);
};
