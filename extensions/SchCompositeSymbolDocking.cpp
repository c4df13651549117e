/*
 * Turns the end of a composite symbol's move into one published notification. The overload that
 * takes a flag works out the displacement and hands it to the (dx, dy) overload, which looks for a
 * publisher and leaves the building of the notification to a file-local helper. The meta-class
 * pointer is shared by the whole process and filled on first request.
 */
#include "extensions/SchCompositeSymbolDocking.h"

#include "extensions/internal/ExtensionMeta.h"
#include "platform/host/DiagramModel.h"
#include "platform/host/Events.h"
#include "platform/host/SymbolEventPublisherAccess.h"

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
    if (!VELPublishAndRelease(publisher,
                              new VELSchEndDockingMoveNotif(symbol.GetPointer(), &translation)))
        return E_FAIL;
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
    const VELSymbolEventPublisherAccess access;
    VELSchSymbolEventPublisher* publisher = access.Get();
    // Checked before the host object is looked at: without a publisher, even a host that is no
    // symbol gives S_OK.
    if (!publisher)
        return S_OK;
    return PublishEndMove(*publisher, GetImpl(0), dx, dy);
}

HRESULT VELESchCompositeSymbolDocking::EndMove(VELBoolean updateChildren) {
    const VELIDifSymbol_var symbol(GetImpl(0));
    if (!symbol)
        return S_FALSE;
    float x = 0.0f;
    float y = 0.0f;
    GetPosition(x, y);
    // With a saved position of (10, 20) and a current one of (15, 18), the displacement handed on
    // is (5, -2).
    const HRESULT result = EndMove(x - SavedX, y - SavedY);
    // Runs even when publishing failed; the result kept above still reports that failure.
    if (updateChildren)
        UpdateChildren();
    return result;
}
