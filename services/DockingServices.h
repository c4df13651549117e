// VELSchDockingServices: the host's entry points for docking work on more than one symbol,
// and for recording the docking side of an edit in the undo session.
//
//   VELSchDockingServices::InitializeDockingData(VELIDifView_var(view));
//   VELSchDockingServices::CreateDockingMemento(symbol,
//                                               VELSchDockingServices::CreationMemento);
#pragma once

#include "docking/Export.h"
#include "docking/SymbolDocking.h"
#include "platform/host/DiagramModel.h"
#include "platform/runtime/List.h"

class VEL_DOCKING_API VELSchDockingServices {
public:
    enum DockingMementoType : std::int32_t {
        CreationMemento = 0,
        DeletionMemento = 1,
        ModificationMemento = 2,
    };

    VELSchDockingServices();
    virtual ~VELSchDockingServices();

    // Docks every symbol of the view: containers largest first, then plain symbols. A view
    // without symbol-container or docking-container interface is left untouched.
    static void InitializeDockingData(VELIDifView_var view);
    // Docks every entry with a docking interface below root, root included. Null root: nothing.
    static void InitializeDockingData(VELISchSymbolDockingContainer_var root,
                                      VELListValVELBaseUnknown_var objects);
    // Records one docking undo record for the object in its owner's undo session. Nothing is
    // recorded without a spec-object interface, an owning container, or a known type.
    static void CreateDockingMemento(VELBaseUnknown_var object, DockingMementoType type);
};
