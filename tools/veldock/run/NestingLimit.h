// How the console tells that the docking module's nesting limit stopped a docking: an
// insertion refused with VELSchDockingTooDeep, or a docked tree that reaches the limit while
// symbols of its view are left undocked.
//
//   if (const int left = UndockedBelowNestingLimit(root, *view); left > 0)
//       report(NestingLimitMessage(left));
#pragma once

#include <string>

#include "docking/SymbolDocking.h"
#include "platform/host/DifView.h"

namespace veldock {

// The message for a docking that the limit stopped; `undocked` symbols were left out (0 when
// one insertion was refused).
std::string NestingLimitMessage(int undocked);

// The symbols of `view` with a docking interface that the tree under `root` does not hold,
// when that tree is as deep as the limit; 0 otherwise. Walks the tree without recursion, a second
// time only when it is that deep.
int UndockedBelowNestingLimit(const VELISchSymbolDockingContainer_var& root, VELDifView& view);

}  // namespace veldock
