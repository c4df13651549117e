// The host's own user edits on symbols, each recorded as one memento in the symbol's document
// undo session: creation, deletion (removal from its view) and a change of geometry (reshape,
// move, or the drag that answers a docking move request). Undo and redo of these mementos put the
// symbol back exactly: it lies in the same view at the same place, with the same box and position.
//
// They record nothing themselves about docking: a host that uses the docking module follows
// the protocol of docs/host-integration.md around these calls, inside one BeginEdit / EndEdit.
// Each but Drag gives null / a failure result and records nothing when the symbol has no
// document (or no view, for a deletion) or the memento cannot be allocated; the geometry and the
// view are then unchanged (a creation that fails, its record included, leaves its new symbol in
// no view).
//
//   session.BeginEdit();
//   VELDifSymbol* s = VELHostEdit::CreateSymbol(*doc, view, "VELUseCase", {0, 10, 0, 10});
//   ... dock s, then record the docking creation record ...
//   session.EndEdit();
#pragma once

#include "platform/host/DifDocument.h"

namespace VELHostEdit {

// CreateSymbol of the document, and a memento whose undo takes the symbol out of its view and
// whose redo puts it back.
VELDifSymbol* CreateSymbol(VELDifDocument& document, VELDifView* view, const char* lateType,
                           const VELDifBox& box, const VELDifSymbolOptions& options = {});
// Takes the symbol out of its view and records a memento whose undo puts it back at its place.
// E_INVALIDARG when it lies in no view; E_OUTOFMEMORY when the memento cannot be made.
HRESULT DeleteSymbol(VELDifSymbol* symbol);
// Sets box and position and records a memento holding the old and the new geometry.
HRESULT SetGeometry(VELDifSymbol* symbol, const VELDifBox& box, const VELMathPoint2D& position);
// SetBox (the position keeps its offset from the box's low corner), recorded the same way.
HRESULT Reshape(VELDifSymbol* symbol, const VELDifBox& box);
// Translates box and position by (dx, dy), recorded the same way. Attached symbols do not move.
HRESULT Move(VELDifSymbol* symbol, double dx, double dy);
// VELDifDragSymbol (the symbol and its attached symbols) inside one edit of the symbol's
// document: a position set inside an open edit records its own geometry memento
// (VELDifSymbol::SetPosition). A symbol whose memento cannot be made, or that has no document,
// still moves, unrecorded. E_INVALIDARG for a null symbol.
HRESULT Drag(VELIDifSymbol* symbol, double dx, double dy);

}  // namespace VELHostEdit
