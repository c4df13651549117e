// VELISchSymbolDockingContaineeAdapter: the docking data of a symbol that can be docked in a
// container, a weak link to its father.
//
// Its virtual operations follow VELISchSymbolDockingContainee in order, so a forwarding
// object serves that interface from it. The father's list of children is the other half of
// the link; InsertInSmallestContainer and Remove keep both halves in step, the operations here
// alone do not.
#pragma once

#include "docking/Export.h"
#include "docking/SymbolDockingAdapter.h"
#include "platform/runtime/WeakRef.h"

class VEL_DOCKING_API VELISchSymbolDockingContaineeAdapter : public VELISchSymbolDockingAdapter {
public:
    VELISchSymbolDockingContaineeAdapter();
    ~VELISchSymbolDockingContaineeAdapter() override;

    // Same as RemoveFromFather.
    void OnRemove() override;
    // Points Father at the object the handle holds; a null handle empties it. Nothing else.
    virtual void SetFather(VELISchSymbolDockingContainer_var father);
    // The father (after a refresh when the data is invalid), or null.
    virtual VELISchSymbolDockingContainer_var GetFather();
    // Asks the father to remove the symbol, then empties Father.
    virtual void RemoveFromFather();
    // Docks the symbol anew from its view's container.
    virtual void UpdateFather();

protected:
    VELBaseUnknown_WR Father;
};
