#include "extensions/Conditions.h"

#include "platform/host/SchematicModel.h"

std::int32_t VELSchComponentSymbolDocking_Cond(VELBaseUnknown* object) {
    const VELISchSymbol_var symbol(object);
    if (!symbol)
        return 0;
    // The symbol lifts the veto by setting it to 0; one that leaves it alone keeps it.
    int veto = 1;
    symbol->GetComponentVeto(veto);
    const bool candidate = symbol->IsComponentCandidate();
    return candidate && veto == 0 ? 1 : 0;
}

std::int32_t VELSchCompositeSymbolDocking_Cond(VELBaseUnknown* object) {
    const VELISchSymbol_var symbol(object);
    if (!symbol)
        return 0;
    if (symbol->IsCompositeOfKindA())
        return 1;
    return symbol->IsCompositeOfKindB() ? 1 : 0;
}
