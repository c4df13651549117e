/*
 * Carries the docking of a component symbol over into the host's product structure. Each override
 * lets the adapter change the docking first, then walks from the host object to its diagram
 * symbol, to the 2D component behind its visualisation and on to the PLM component, which is
 * attached or detached. A missing 2D component yields a null PLM component, so one test at the end
 * of the walk covers both.
 */
#include "extensions/SchComponentSymbolDocking.h"

#include "extensions/internal/ExtensionMeta.h"
#include "platform/host/DiagramModel.h"
#include "platform/host/SchematicModel.h"

namespace {

VELMetaClass* Meta = nullptr;

// The 2D component that the object's visualisation delegates to, or null.
VELISch2DComponent_var Find2DComponent(VELBaseUnknown* start) {
    VELIDibDelegateVisu_var delegate(start);
    if (!delegate)
        return nullptr;
    return VELISch2DComponent_var(delegate->GetDelegatedObject());
}

// The product-structure component behind a 2D component, or null.
VELISchPLMComponent_var FindPLMComponent(const VELISch2DComponent_var& component) {
    if (!component)
        return nullptr;
    VELBaseUnknown* raw = nullptr;
    component->GetPLMComponent(raw);
    VELISchPLMComponent_var plm(raw);
    // The handle holds a reference of its own by now, so the one that came with the raw pointer is
    // given back; releasing it before the handle is made could end the component too early.
    if (raw)
        raw->Release();
    return plm;
}

// The symbol's own PLM component, reached from the host object as a diagram symbol.
VELISchPLMComponent_var FindOwnPLMComponent(VELBaseUnknown* host) {
    const VELIDifSymbol_var symbol(host);
    return FindPLMComponent(Find2DComponent(symbol.GetPointer()));
}

}  // namespace

VELMetaClass* VELESchComponentSymbolDocking::MetaObject() {
    if (Meta)
        return Meta;
    return VELRetrieveExtensionMeta(Meta, {"VELESchComponentSymbolDocking",
                                           VELBaseUnknown::MetaObject(),
                                           "VELSchSymbolInstance",
                                           {},
                                           sizeof(VELESchComponentSymbolDocking)});
}

void VELESchComponentSymbolDocking::SetFather(VELISchSymbolDockingContainer_var father) {
    VELISchSymbolDockingContaineeAdapter::SetFather(father);
    // The adapter has set the father already, so a container that is no schematic symbol still
    // docks this one; only the product structure stays untouched.
    const VELISchSymbol_var fatherSymbol(father);
    if (!fatherSymbol)
        return;
    // Both kinds are asked before the product structure is touched.
    const VELBoolean kindA = fatherSymbol->IsCompositeOfKindA();
    const VELBoolean kindB = fatherSymbol->IsCompositeOfKindB();
    const VELISchPLMComponent_var own = FindOwnPLMComponent(GetImpl(0));
    const VELISch2DComponent_var father2D = Find2DComponent(father.GetPointer());
    const VELISchPLMComponent_var fatherPLM = FindPLMComponent(father2D);
    if (!own)
        return;
    // This does not end the method: for a father of kind A without a 2D component, the own
    // component is detached and then AttachToKindAFather is called with null.
    if (!father2D)
        own->DetachFromFather();
    // The double case must come first, or a father of both kinds would be taken by the kind A
    // branch. With neither kind nothing is attached.
    if (kindA && kindB)
        own->AttachToKindABFather(fatherPLM.GetPointer());
    else if (kindA)
        own->AttachToKindAFather(fatherPLM.GetPointer());
    else if (kindB)
        own->AttachToKindBFather(fatherPLM.GetPointer());
}

void VELESchComponentSymbolDocking::RemoveFromFather() {
    VELISchSymbolDockingContaineeAdapter::RemoveFromFather();
    // The walk starts at the symbol's own host object and not at the father, so it still works
    // after the adapter has left the father.
    const VELISchPLMComponent_var own = FindOwnPLMComponent(GetImpl(0));
    if (own)
        own->DetachFromFather();
}
