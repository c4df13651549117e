// VELEGenericDockingContainee: the plain containee behaviour for use cases and the elements of
// state machines, unchanged from the containee adapter.
//
// The object runtime makes one per host object of an extended late type, on the first cast of
// that object to VELISchSymbolDockingContainee, and serves it through a forwarding object.
#pragma once

#include "docking/ContaineeAdapter.h"
#include "extensions/DockingExtension.h"

class VELEGenericDockingContainee final
    : public VELDockingExtension<VELEGenericDockingContainee,
                                 VELISchSymbolDockingContaineeAdapter> {
public:
    // Extends "VELUseCase" and the nine state-machine element types. Null while it cannot be
    // allocated.
    static VELMetaClass* MetaObject();

private:
    ~VELEGenericDockingContainee() override = default;
};
