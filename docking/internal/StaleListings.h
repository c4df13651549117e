// Listings that a host's cut father link left behind. A host that empties a symbol's father
// link (SetFather with null) leaves the former father listing the symbol; docking the symbol
// again, or taking it out of the diagram, must not leave it listed by a container that is not
// its father.
#pragma once

#include "platform/runtime/Handle.h"
#include "platform/runtime/Result.h"

// Takes the object out of every container of its view that still lists it, docked or not.
// S_OK; E_OUTOFMEMORY when the containers could not be listed (nothing is changed then).
HRESULT VELSchDockingWithdrawStaleListings(const VELBaseUnknown_var& object);
