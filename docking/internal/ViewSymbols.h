// The symbols of a view that lie inside a box, as a children update collects them.
//
// The update lists every symbol of the view and reads each one's box. When the host answers a
// geometry generation, a second collection in the same view and the same generation files the
// boxes once in a grid kept for that generation, and each further collection reads only the
// symbols in the cells the box covers: the same symbols, in the order of ListSymbols, since
// while the generation holds no symbol enters or leaves the view or changes its box or kinds.
// A first collection per generation scans, as without a generation, so that a single update
// per edit costs no more than the scan.
#pragma once

#include "docking/internal/ChildIndex.h"
#include "platform/host/DiagramModel.h"

// Containers inside or on the box to containers, plain symbols strictly inside to containees;
// a symbol that is both counts as a container when it is one of those.
void VELSchDockingCollectSymbolsInside(const VELIDifView_var& view, const VELDockingBox& box,
                                       VELListValVELBaseUnknown_var& containees,
                                       VELListValVELBaseUnknown_var& containers);
