// Listings that a host's cut father link left behind. A host that empties a symbol's father
// link (SetFather with null) leaves the former father listing the symbol; docking the symbol
// again, or taking it out of the diagram, must not leave it listed by a container that is not
// its father.
#pragma once

#include "platform/runtime/Handle.h"
#include "platform/runtime/Result.h"

// Takes the object out of every container of its view that still lists it, docked or not, and
// out of every container that left the diagram still listing it. S_OK; E_OUTOFMEMORY when the
// containers could not be listed (nothing is changed then).
HRESULT VELSchDockingWithdrawStaleListings(const VELBaseUnknown_var& object);

// A container that leaves the diagram keeps the children that no walk could dock elsewhere
// (its view refused them), and they keep naming it. It lies in no view, so a link cut after
// that would hide the listing from the search through the view: the container is noted here
// from its removal until its adapter is destroyed.
void VELSchDockingNoteRemovedContainer(const void* adapter, const VELBaseUnknown* host);
void VELSchDockingForgetRemovedContainer(const void* adapter);
