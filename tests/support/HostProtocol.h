// The host protocol of every host in the tree, bound to the memento service of the module that
// the tests link.
//
//   VELDifSymbol* system = VELTestHost().Create(*doc, view, "VELUseCaseSystem", box);
#pragma once

#include "services/DockingServiceEntryPoints.h"
#include "support/protocol/HostProtocol.h"

inline const VELHostProtocol& VELTestHost() {
    static const VELHostProtocol protocol(&VELSchDockingServices_CreateDockingMemento);
    return protocol;
}
