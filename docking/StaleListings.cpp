#include "docking/internal/StaleListings.h"

#include "docking/SymbolDocking.h"
#include "docking/internal/Walk.h"
#include "platform/host/DiagramModel.h"

HRESULT VELSchDockingWithdrawStaleListings(const VELBaseUnknown_var& object) {
    VELIDifView_var view;
    VELSchDifModelServices::GetDifViewFromFeature(object, view);
    VELIDifSymbolContainer_var viewSymbols(view);
    if (!viewSymbols)
        return S_OK;
    VELListValVELBaseUnknown_var symbols;
    if (VEL_FAILED(symbols.Append(VELBaseUnknown_var(view))))
        return E_OUTOFMEMORY;
    viewSymbols->ListSymbols(symbols);
    VELListValVELBaseUnknown_var listers;
    {
        const VELSchDockingReadAsIs asIs;
        for (int i = 1; i <= symbols.Size(); ++i) {
            VELISchSymbolDockingContainer_var candidate(symbols[i]);
            if (!candidate)
                continue;
            VELListValVELBaseUnknown_var children;
            candidate->RetrieveAllChildren(children, VELFalse);
            if (children.Locate(object, 1) != 0 &&
                VEL_FAILED(listers.Append(VELBaseUnknown_var(candidate))))
                return E_OUTOFMEMORY;
        }
    }
    for (int i = 1; i <= listers.Size(); ++i) {
        VELISchSymbolDockingContainer_var lister(listers[i]);
        if (lister)
            lister->Remove(object);
    }
    return S_OK;
}

