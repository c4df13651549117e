// Listings that a host's cut father link left behind. A host that empties a symbol's father
// link (SetFather with null) or points it elsewhere leaves the former father listing the
// symbol; docking the symbol again, or taking it out of the diagram, must not leave it listed
// by a container that is not its father. The containee adapter notes each link it loses, so
// that only the containers noted for the symbol are asked, never the whole view.
#pragma once

#include "docking/internal/Walk.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Result.h"

// Notes that the adapter of the symbol `host` lost its link to `father`, which may still list
// the symbol.
void VELSchDockingNoteCutLink(const void* adapter, const VELBaseUnknown* host,
                              VELBaseUnknown* father);
// Takes the object out of the lists of every container noted for it, directly: no refresh
// runs and the object is not told (it has no father to leave). Forgets what was noted for it.
void VELSchDockingWithdrawStaleListings(const VELBaseUnknown_var& object);
// Forgets what was noted for the adapter, whose host object is being destroyed.
void VELSchDockingForgetCutLinks(const void* adapter);

// While one exists, a container's Remove takes the object out of its lists as they are,
// without the refresh of stale data and without telling the object.
using VELSchDockingTakeOutAsIs = VELSchDockingScopedMode<struct VELSchDockingTakeOutAsIsTag>;
