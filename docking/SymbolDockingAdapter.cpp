#include "docking/SymbolDockingAdapter.h"

#include "platform/host/DiagramModel.h"
#include "platform/runtime/HostObject.h"

VELISchSymbolDockingAdapter::VELISchSymbolDockingAdapter() = default;

VELISchSymbolDockingAdapter::~VELISchSymbolDockingAdapter() = default;

HRESULT VELISchSymbolDockingAdapter::GetBoundingBox(double& min1, double& max1, double& min2,
                                                    double& max2) {
    // The walks and sorts read boxes many times per symbol: the symbol's own interface is
    // asked without the cast's reference, the host object being alive while it is extended.
    if (void* own = VELHostObject::OwnInterface(this, VELIDifSymbol::Iid)) {
        static_cast<VELIDifSymbol*>(own)->GetBoundingBox(min1, max1, min2, max2);
        return S_OK;
    }
    VELIDifSymbol_var symbol(GetImpl(0));
    if (!symbol)
        return E_FAIL;
    symbol->GetBoundingBox(min1, max1, min2, max2);
    return S_OK;
}

VELBoolean VELISchSymbolDockingAdapter::IsInitialized() {
    return Initialized;
}

void VELISchSymbolDockingAdapter::SetIntializedStatus() {
    Initialized = VELTrue;
}

void VELISchSymbolDockingAdapter::InvalidDockingData() {
    // The container's BeginMove tests this mark and calls UpdateChildren before it walks its
    // children.
    DockingDataInvalid = VELTrue;
}

void VELISchSymbolDockingAdapter::GetPosition(float& x, float& y) {
    VELIDifSymbol_var symbol(GetImpl(0));
    if (!symbol)
        return;
    VELMathPoint2D position;
    symbol->GetPosition(position);
    // Narrowing to float keeps 24 significant bits, so large coordinates are rounded: 16777217
    // becomes 16777216.
    x = static_cast<float>(position.X);
    y = static_cast<float>(position.Y);
}
