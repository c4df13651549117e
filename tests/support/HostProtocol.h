// The host's undoable edits with their docking side: each call is one user edit, one step of
// the document's undo session, in the order of docs/host-integration.md, so that every docking
// record runs while its object lies in its view.
//
// The docking of each edit is complete, so that after the edit the links match the geometry:
// a created container also re-collects the symbols already docked around it (insertion alone
// never moves them), a deleted container that is no containee is also taken out of its view's
// container, and a changed symbol is re-docked (a containee) or re-collects its children (a
// container). These are exactly the steps that the records' redo runs. CreateDockingMemento
// reports nothing, so a creation compares the session's record count: when no docking record
// could be made, it takes the docking away again rather than leave links that its undo would
// never withdraw.
//
//   VELDifSymbol* system = VELDockingEdit::Create(*doc, view, "VELUseCaseSystem", box);
//   VELDockingEdit::Delete(system);
//   doc->GetUndoSession().Undo();
#pragma once

#include "platform/host/DifDocument.h"

namespace VELDockingEdit {

// Null, with nothing recorded, when the host cannot make the symbol.
VELDifSymbol* Create(VELDifDocument& document, VELDifView* view, const char* lateType,
                     const VELDifBox& box);
// The host's result of taking the symbol out of its view.
HRESULT Delete(VELDifSymbol* symbol);
// The host's result of the change of geometry; Move translates, Reshape sets the box.
HRESULT Move(VELDifSymbol* symbol, double dx, double dy);
HRESULT Reshape(VELDifSymbol* symbol, const VELDifBox& box);

} // namespace VELDockingEdit
