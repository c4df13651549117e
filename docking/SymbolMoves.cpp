// The start of a move and one drag step of a docked symbol.
#include "docking/SymbolDockingAdapter.h"
#include "docking/internal/PublisherAccess.h"
#include "platform/host/DiagramModel.h"
#include "platform/host/Events.h"

namespace {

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
    auto* notification = new VELSchDockingMoveNotif(symbol.GetPointer(), &translation);
    if (notification)
        publisher->PublishSchSymbolEvent(notification);
    publisher->Release();
    if (!notification) {
        // The host would never hear of this step; move the symbol ourselves rather than lose it.
        MoveThroughDiagramModel(*symbol, dx, dy);
        return S_OK;
    }
    notification->Release();
    return S_OK;
}
