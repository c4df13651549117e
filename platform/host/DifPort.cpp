/*
 * Routes are linked weakly and the symbol by plain pointer, so a port answers only with what still
 * exists, and its container is the one its symbol names.
 */
#include "platform/host/DifPort.h"

#include "platform/host/DifRoute.h"
#include "platform/host/DifSymbol.h"

VELDifPort::VELDifPort(VELDifSymbol* symbol) : VELDifHostClass("VELDifPort"), Symbol(symbol) {}

HRESULT VELDifPort::GetConnectedRoutes(VELListValVELBaseUnknown_var& routes) {
    // Links to dead routes stay in the vector and are skipped here.
    for (const VELBaseUnknown_WR& link : Routes) {
        VELBaseUnknown_var route = link.Get();
        if (route)
            routes.Append(route);
    }
    return S_OK;
}

VELBaseUnknown_var VELDifPort::GetOwnerContainer() {
    VELDifSymbol* symbol = GetSymbol();
    return symbol ? symbol->GetOwnerContainer() : VELBaseUnknown_var();
}

VELDifSymbol* VELDifPort::GetSymbol() const noexcept {
    return Symbol;
}

void VELDifPort::Connect(VELDifRoute* route) {
    Routes.emplace_back(static_cast<VELIDifRoute*>(route));
}
