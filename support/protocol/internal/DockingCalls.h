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

// Docks the symbol from the view's container (when there is one), then lets a container collect
// the symbols already docked in its box: insertion alone never moves them. The insertion's
// result goes to `inserted`; false when the insertion or the collection could not be made for
// want of memory.
bool DockFromView(VELDifSymbol* symbol, const VELISchSymbolDockingContainer_var& root,
                  const VELISchSymbolDockingContainer_var& container, HRESULT& inserted);

// The docking of a symbol whose deletion was taken back: a container no longer refuses
// children as one being destroyed, and the symbol is docked again with what lies inside it.
void DockAgain(VELDifSymbol* symbol, const VELISchSymbolDockingContainer_var& container);

// The deletion's docking calls on the symbol's interfaces (either may be null): the children of
// a container are docked again around it, a container that is no containee leaves the view's
// container, a containee leaves its father.
void TakeDockingAway(VELDifSymbol* symbol, const VELISchSymbolDockingContainer_var& container,
                     const VELISchSymbolDockingContainee_var& containee);

}  // namespace VELHostProtocolDocking
