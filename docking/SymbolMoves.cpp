// The start of a move and one drag step of a docked symbol.
#include "docking/SymbolDockingAdapter.h"
#include "platform/host/DiagramModel.h"
#include "platform/host/Events.h"
#include "platform/host/SymbolEventPublisherAccess.h"

namespace {

void Translate(VELIDifSymbol& symbol, float dx, float dy) {
    if (!VELDifRepositionRound::Claim(&symbol))
        return;
    VELMathPoint2D position;
    symbol.GetPosition(position);
    position.X += static_cast<double>(dx);
    position.Y += static_cast<double>(dy);
    symbol.SetPosition(position);
}

// What the host's move listener does with a move request: the symbol, then each distinct
// symbol it lists as attached (itself excluded), in list order, each skipped when the end of
// move in progress repositioned it already. The end of a container's move leaves attached
// children to the sibling they are attached to, so they must follow it here.
void MoveThroughDiagramModel(VELIDifSymbol& symbol, float dx, float dy) {
    Translate(symbol, dx, dy);
    VELListValVELBaseUnknown_var attached;
    symbol.GetAttachedSymbols(attached);
    const VELBaseUnknown* self = symbol.GetImpl(0);
    for (int i = 1; i <= attached.Size(); ++i) {
        const VELBaseUnknown_var entry = attached[i];
        if (!entry || entry->GetImpl(0) == self || attached.Locate(entry) < i)
            continue;
        VELIDifSymbol_var other(entry);
        if (other)
            Translate(*other, dx, dy);
    }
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

    const VELSymbolEventPublisherAccess access;
    VELSchSymbolEventPublisher* publisher = access.Get();
    if (!publisher) {
        MoveThroughDiagramModel(*symbol, dx, dy);
        return S_OK;
    }

    VELMathTransformation2D translation(
        VELMathVector2D{static_cast<double>(dx), static_cast<double>(dy)});
    // The host would never hear of this step; move the symbol ourselves rather than lose it.
    if (!VELPublishAndRelease(*publisher,
                              new VELSchDockingMoveNotif(symbol.GetPointer(), &translation)))
        MoveThroughDiagramModel(*symbol, dx, dy);
    return S_OK;
}
