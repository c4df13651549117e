// The two steps that the creation and deletion mementos share: one puts an object's docking
// data back from the geometry in place (redo of a creation, undo of a deletion), the other
// takes it away (undo of a creation, redo of a deletion).
//
// An object with neither docking interface, or a null handle, is left alone. Without a view
// with a docking container, a container that is no containee is neither put back under the
// view's container nor taken out of its list; everything else still runs. Both give 0 always.
#pragma once

#include "platform/runtime/Handle.h"

// Clears the container's leaving mark, re-collects its children and puts a container-only
// object back under its view's container; re-docks a containee from its view.
HRESULT RestoreDockingData(const VELBaseUnknown_var& object);
// Re-docks a container's children elsewhere and takes a container-only object out of its
// view's container; takes a containee out of its father.
HRESULT WithdrawDockingData(const VELBaseUnknown_var& object);
