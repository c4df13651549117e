// The host's docking protocol around its user edits, written once for every host in the tree
// (the console, the tests, the random runs, the compiled example): creation, deletion, a change
// of geometry and a user's move of a container, each one step of the document's undo session,
// with the docking calls of docs/host-integration.md in their order around the host's own
// recorded edit (VELHostEdit), and the undo and redo of such steps.
//
// The docking of each edit is complete, so that after it the links match the geometry:
// a created container also collects the symbols already docked in its box (insertion alone
// never moves them), a deleted container that is no containee also leaves its view's
// container, and a symbol whose geometry changed is docked again where it now lies, after the
// edit and again after its undo and its redo (the module's record of a change only marks the
// data stale). A creation and a deletion are all or nothing: when the docking or a record cannot
// be made, the symbol is put back as it was (out of its view, or in it and docked) and the edit
// records nothing of it.
//
// It lives beside the platform, not in it: it calls the docking interfaces, which the platform
// never includes. The docking memento service is handed in as its plain C entry point
// (services/DockingServiceEntryPoints.h), so that a host that links the module and a host that
// finds the service in the loaded library use the same protocol.
//
//   const VELHostProtocol protocol(&VELSchDockingServices_CreateDockingMemento);
//   VELDifSymbol* system = protocol.Create(*doc, view, "VELUseCaseSystem", box);
//   protocol.Delete(system);
//   protocol.Undo(*doc);
#pragma once

#include <functional>

#include "platform/host/DifDocument.h"
#include "services/DockingServiceEntryPoints.h"
#include "services/DockingServices.h"

// What a creation reports besides the symbol: the result of the insertion into the view's
// container (left alone when the view has none), and a call with the new symbol before it is
// docked, so that a host knows it by the time the module's notifications name it.
struct VELHostCreateReport {
    HRESULT* Insertion = nullptr;
    std::function<void(VELDifSymbol*)> Made;
};

class VELHostProtocol {
public:
    using MementoService = VELSchDockingCreateMementoFunction;

    explicit VELHostProtocol(MementoService createMemento) : CreateMemento(createMemento) {}

    // Null, with nothing recorded and the symbol in no view, when the host cannot make the
    // symbol, dock it or record its docking for want of memory.
    VELDifSymbol* Create(VELDifDocument& document, VELDifView* view, const char* lateType,
                         const VELDifBox& box, const VELDifSymbolOptions& options = {},
                         const VELHostCreateReport& report = {}) const;
    // The host's result of taking the symbol out of its view; E_INVALIDARG when it lies in none.
    // E_OUTOFMEMORY, with nothing recorded and the symbol docked again in its view, when the
    // deletion or its docking record cannot be recorded.
    HRESULT Delete(VELDifSymbol* symbol) const;
    // A change of geometry other than a user's move of a container, then the symbol's docking
    // again: the host's result of the change.
    HRESULT Reshape(VELDifSymbol* symbol, const VELDifBox& box) const;
    HRESULT Translate(VELDifSymbol* symbol, double dx, double dy) const;
    // A user's move: a container is moved inside BeginMove / EndMove(true), so that its docked
    // symbols follow it; any other symbol is translated as above.
    HRESULT UserMove(VELDifSymbol* symbol, double dx, double dy) const;
    // The Undo / Redo of one step of the document's session; once the step has run, each
    // object that a change of geometry of this protocol named in it, and that lies in a view,
    // is docked again as after the change, in the order of the edits. A step recorded
    // otherwise stays as the session left it. The document is held for the call, so that a
    // listener that drops the host's last reference to it cannot pull it away.
    HRESULT Undo(VELDifDocument& document) const;
    HRESULT Redo(VELDifDocument& document) const;

private:
    void Record(VELDifSymbol* symbol, VELSchDockingServices::DockingMementoType type) const;
    // Record, and whether the session kept the record.
    bool Recorded(VELOmbUndoSession& session, VELDifSymbol* symbol,
                  VELSchDockingServices::DockingMementoType type) const;
    // Inserts the new symbol from its view, lets a container collect, and records the docking;
    // false, with the docking taken away again, when any of it cannot be made.
    bool DockCreated(VELOmbUndoSession& session, VELDifSymbol* symbol,
                     const VELHostCreateReport& report) const;
    // Records the mark that names the symbol for the docking after undo and redo.
    static HRESULT MarkForRedocking(VELOmbUndoSession& session, VELDifSymbol* symbol);
    template <class Change> HRESULT ChangeGeometry(VELDifSymbol* symbol, Change change) const;

    MementoService CreateMemento;
};
