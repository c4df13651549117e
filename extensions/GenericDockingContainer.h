// VELEGenericDockingContainer: the plain container behaviour for use-case systems, states and
// blank regions, unchanged from the container adapter.
//
// A state is extended by both generic classes: it carries this container and a generic
// containee, each with its own docking data. The object runtime makes it on the first cast of
// the host object to VELISchSymbolDockingContainer.
#pragma once

#include "docking/ContainerAdapter.h"
#include "extensions/DockingExtension.h"

class VELEGenericDockingContainer final
    : public VELDockingExtension<VELEGenericDockingContainer,
                                 VELISchSymbolDockingContainerAdapter> {
public:
    // Extends "VELUseCaseSystem", "VELSMState" and "VELSMBlankRegion". Null while it cannot be
    // allocated.
    static VELMetaClass* MetaObject();

private:
    ~VELEGenericDockingContainer() override = default;
};
