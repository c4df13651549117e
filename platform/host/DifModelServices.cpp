// Finds the view an object of the host's diagram lies in: a view is its own view; a symbol and
// a route name theirs; a port lies where its symbol lies. An editor's own object answers
// through VELIDifFeature; anything else lies in no view.
#include "platform/host/DiagramModel.h"
#include "platform/host/DifPort.h"
#include "platform/host/DifRoute.h"
#include "platform/host/DifSymbol.h"
#include "platform/host/DifView.h"

namespace {

// Symbols first: they are what the docking asks about on every insertion, and each cast that
// misses goes through the object's whole dictionary.
VELDifView* ViewOf(const VELBaseUnknown_var& object) {
    // A symbol or a view answers its own class itself: asked so, without a reference and
    // without the dictionary a missed cast goes through, as the docking does at every docking.
    if (void* own = VELHostObject::OwnInterface(object.GetPointer(), VELDifSymbol::Iid))
        return static_cast<VELDifSymbol*>(own)->GetView();
    if (void* own = VELHostObject::OwnInterface(object.GetPointer(), VELDifView::Iid))
        return static_cast<VELDifView*>(own);
    if (VELHandle<VELDifSymbol> symbol{object})
        return symbol->GetView();
    if (VELHandle<VELDifView> view{object})
        return view.GetPointer();
    if (VELHandle<VELDifRoute> route{object})
        return route->GetView();
    if (VELHandle<VELDifPort> port{object}) {
        VELDifSymbol* symbol = port->GetSymbol();
        return symbol ? symbol->GetView() : nullptr;
    }
    return nullptr;
}

}  // namespace

HRESULT VELSchDifModelServices::GetDifViewFromFeature(const VELBaseUnknown_var& object,
                                                      VELIDifView_var& view) {
    view = nullptr;
    if (!object)
        return S_FALSE;
    if (VELDifView* found = ViewOf(object)) {
        view = VELIDifView_var(static_cast<VELIDifView*>(found));
        return S_OK;
    }
    if (const VELIDifFeature_var feature(object); feature)
        view = feature->GetDifView();
    return view ? S_OK : S_FALSE;
}
