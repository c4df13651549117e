// VELContainerAdapterSteps: the steps of children update and end of move that work on a
// container adapter's own data and that hosts never call: collecting the symbols inside the
// container's box, and the two route steps around the move of its docked tree.
#pragma once

#include "docking/ContainerAdapter.h"

struct VELContainerAdapterSteps {
    // The view's symbols inside the container's box: containers enclosed or equal, plain
    // symbols strictly enclosed.
    static void RetrieveObjectsInsideBoundingBox(VELISchSymbolDockingContainerAdapter& container,
                                                 VELListValVELBaseUnknown_var& containees,
                                                 VELListValVELBaseUnknown_var& containers);
    // Records the routes attached to the ports of the whole docked tree (before the move).
    static void ManageDifRoutesStep1(VELISchSymbolDockingContainerAdapter& container);
    // Writes the recorded route points back, shifted by (dx, dy), and drops the records.
    static void ManageDifRoutesStep2(VELISchSymbolDockingContainerAdapter& container, float dx,
                                     float dy);
};
