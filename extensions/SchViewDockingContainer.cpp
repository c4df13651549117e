/*
 * Makes a diagram view a docking container with constant answers: a fixed box and the role of
 * super container. Neither answer reads any state, so both hold at any time, even for an empty
 * view.
 */
#include "extensions/SchViewDockingContainer.h"

#include "extensions/internal/ExtensionMeta.h"

namespace {

VELMetaClass* Meta = nullptr;

constexpr const char* FurtherLateTypes[] = {
    "ZULMemLocationPlanView",    "ZULMemUseCaseDiagram",  "ZULMemSequenceDiagram",
    "ZULMemStateMachineDiagram", "ZULMemActivityDiagram",
};

// 2^30. Powers of two are exact in a double, so the side and the area computed from it carry no
// rounding error.
constexpr double HalfSide = 1073741824.0;

}  // namespace

VELMetaClass* VELESchViewDockingContainer::MetaObject() {
    if (Meta)
        return Meta;
    // No base meta-class is given here, unlike for the component and composite symbol extensions,
    // which name that of VELBaseUnknown.
    return VELRetrieveExtensionMeta(Meta, {"VELESchViewDockingContainer", nullptr, "ZULMemDIFView",
                                           FurtherLateTypes, sizeof(VELESchViewDockingContainer)});
}

HRESULT VELESchViewDockingContainer::GetBoundingBox(double& min1, double& max1, double& min2,
                                                    double& max2) {
    min1 = -HalfSide;
    max1 = HalfSide;
    min2 = -HalfSide;
    max2 = HalfSide;
    return S_OK;
}

VELBoolean VELESchViewDockingContainer::IsSuperContainer() {
    return VELTrue;
}
