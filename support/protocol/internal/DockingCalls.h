// The docking calls that the protocol's edits and its undo and redo share.
#pragma once

#include "docking/SymbolDocking.h"
#include "platform/host/DifDocument.h"

namespace VELHostProtocolDocking {

VELBaseUnknown_var HostOf(VELDifSymbol* symbol);
// The docking container of the symbol's view; null when it lies in no view or the view has none.
VELISchSymbolDockingContainer_var ViewContainerOf(VELDifSymbol* symbol);

// The docking of a symbol whose geometry is new: a container is taken out of its father and
// docked again from the view, then collects the symbols now inside it; a containee only is
// docked again where it lies.
void Redock(VELDifSymbol* symbol);

// The deletion's docking calls on the symbol's interfaces (either may be null): the children of
// a container are docked again around it, a container that is no containee leaves the view's
// container, a containee leaves its father.
void TakeDockingAway(VELDifSymbol* symbol, const VELISchSymbolDockingContainer_var& container,
                     const VELISchSymbolDockingContainee_var& containee);

}  // namespace VELHostProtocolDocking
