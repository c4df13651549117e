// The start of a move and one drag step.
#include "docking/ContainerAdapter.h"
#include "docking/SymbolDockingAdapter.h"
#include "docking/internal/EventPublisher.h"
#include "platform/DiagramModel.h"
#include "platform/Events.h"

namespace {

// Reads the position, offsets it and writes it back. The float step is widened before the
// addition, so the sum keeps double precision: X = 100.5 with dx = 2 is stored as 102.5.
void MoveThroughDiagramModel(VELIDifSymbol& symbol, float dx, float dy) {
    VELMathPoint2D position;
    symbol.GetPosition(position);
    position.X += static_cast<double>(dx);
    position.Y += static_cast<double>(dy);
    symbol.SetPosition(position);
}

}  // namespace

HRESULT VELISchSymbolDockingAdapter::BeginMove() {
    GetPosition(SavedX, SavedY);
    return S_OK;
}

HRESULT VELISchSymbolDockingAdapter::Move(float dx, float dy) {
    VELIDifSymbol_var symbol(GetImpl(0));
    if (!symbol)
        return E_FAIL;

    VELSchSymbolEventPublisher* publisher = VELAcquireSymbolEventPublisher();
    if (!publisher) {
        MoveThroughDiagramModel(*symbol, dx, dy);
        return S_OK;
    }

    VELMathTransformation2D translation(
        VELMathVector2D{static_cast<double>(dx), static_cast<double>(dy)});
    // The notification is given the address of the local translation, which stays in scope until
    // publishing and both releases are done.
    auto* notification = new VELSchDockingMoveNotif(symbol.GetPointer(), &translation);
    if (notification)
        publisher->PublishSchSymbolEvent(notification);
    publisher->Release();
    if (!notification) {
        // The host would never hear of this step; move the symbol ourselves rather than lose it.
        MoveThroughDiagramModel(*symbol, dx, dy);
        return S_OK;
    }
    // Drops the reference held since new. The published step is not applied here as well, or the
    // symbol could move twice.
    notification->Release();
    return S_OK;
}

HRESULT VELISchSymbolDockingContainerAdapter::BeginMove() {
    VELIDifSymbol_var symbol(GetImpl(0));
    if (!symbol)
        return S_FALSE;
    // Comes before the loops below so that they walk the child lists as UpdateChildren leaves
    // them.
    if (DockingDataInvalid)
        UpdateChildren();

    // The qualified name runs the base version, which saves this container's own position; an
    // unqualified call would recurse into this method.
    VELISchSymbolDockingAdapter::BeginMove();

    for (int i = 1; i <= ChildContainers.Size(); ++i) {
        VELISchSymbolDockingContainer_var child(ChildContainers[i]);
        if (child)
            child->BeginMove();
    }
    for (int i = 1; i <= ChildContainees.Size(); ++i) {
        VELISchSymbolDockingContainee_var child(ChildContainees[i]);
        if (child)
            child->BeginMove();
    }
    return S_OK;
}
