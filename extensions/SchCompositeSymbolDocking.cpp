/*
 * Turns the end of a composite symbol's move into a single event for the host. The one-argument
 * EndMove works out the displacement from the saved position and passes it to the two-argument
 * one, which fetches the event publisher, has the notification built and published, and gives its
 * references back on each path. A publisher that cannot be had counts as success, so a move can
 * also end where nobody listens.
 */
#include "extensions/SchCompositeSymbolDocking.h"

#include "extensions/internal/ExtensionMeta.h"
#include "platform/host/DiagramModel.h"
#include "platform/host/Events.h"

namespace {

VELMetaClass* Meta = nullptr;

HRESULT PublishEndMove(VELSchSymbolEventPublisher& publisher, VELBaseUnknown* host, float dx,
                       float dy) {
    const VELIDifSymbol_var symbol(host);
    // A notification naming no symbol would tell the host nothing it could act on.
    if (!symbol)
        return S_OK;
    VELMathTransformation2D translation(
        VELMathVector2D{static_cast<double>(dx), static_cast<double>(dy)});
    auto* notification = new VELSchEndDockingMoveNotif(symbol.GetPointer(), &translation);
    if (!notification)
        return E_FAIL;
    publisher.PublishSchSymbolEvent(notification);
    // Drops the reference from the creation; a receiver that needs the notification after the
    // publishing must hold its own.
    notification->Release();
    return S_OK;
}

}  // namespace

VELMetaClass* VELESchCompositeSymbolDocking::MetaObject() {
    if (Meta)
        return Meta;
    return VELRetrieveExtensionMeta(Meta, {"VELESchCompositeSymbolDocking",
                                           VELBaseUnknown::MetaObject(),
                                           "VELSchSymbolInstance",
                                           {},
                                           sizeof(VELESchCompositeSymbolDocking)});
}

HRESULT VELESchCompositeSymbolDocking::EndMove(float dx, float dy) {
    VELSchSymbolEventPublisher* publisher = nullptr;
    if (VEL_FAILED(VELSchematicEventServices::GetSchSymbolEventPublisher(publisher))) {
        // A failed call may still have set the pointer, so it is released here as well.
        if (publisher)
            publisher->Release();
        return S_OK;
    }
    if (!publisher)
        return S_OK;
    const HRESULT result = PublishEndMove(*publisher, GetImpl(0), dx, dy);
    publisher->Release();
    return result;
}

HRESULT VELESchCompositeSymbolDocking::EndMove(VELBoolean updateChildren) {
    const VELIDifSymbol_var symbol(GetImpl(0));
    if (!symbol)
        return S_FALSE;
    float x = 0.0f;
    float y = 0.0f;
    GetPosition(x, y);
    // Saved at (10, 5) and now at (25, 5), the symbol publishes the translation (15, 0).
    const HRESULT result = EndMove(x - SavedX, y - SavedY);
    // Runs even when publishing failed, and the failure is still what the caller gets.
    if (updateChildren)
        UpdateChildren();
    return result;
}
