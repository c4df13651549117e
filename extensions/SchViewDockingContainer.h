// VELESchViewDockingContainer: a diagram view as the root of its docking tree.
//
// A super container whose box is the fixed square of side 2^31 around the origin, whatever the
// view holds, so that every symbol of the view fits in it and its area is 2^62. It extends the
// six view late types ("ZULMemDIFView" and the five diagram kinds).
#pragma once

#include "docking/ContainerAdapter.h"
#include "extensions/DockingExtension.h"

class VELESchViewDockingContainer final
    : public VELDockingExtension<VELESchViewDockingContainer,
                                 VELISchSymbolDockingContainerAdapter> {
public:
    // Null while it cannot be allocated.
    static VELMetaClass* MetaObject();

    // (-2^30, 2^30, -2^30, 2^30) without asking the diagram model; 0 always.
    HRESULT GetBoundingBox(double& min1, double& max1, double& min2, double& max2) override;
    // True: insertion treats the view as the root.
    VELBoolean IsSuperContainer() override;

private:
    ~VELESchViewDockingContainer() override = default;
};
