// The five forwarding (TIE) classes of the docking module and their exported creators, one
// per dictionary entry that the module makes at load:
//
//   1 VELISchSymbolDockingContainee from VELEGenericDockingContainee
//   2 VELISchSymbolDockingContainer from VELEGenericDockingContainer
//   3 VELISchSymbolDockingContainee from VELESchComponentSymbolDocking
//   4 VELISchSymbolDockingContainer from VELESchCompositeSymbolDocking
//   5 VELISchSymbolDockingContainer from VELESchViewDockingContainer
//
// The object runtime calls a creator with the host object being cast and a second object; the
// creator gives the new TIE, or null when it cannot be allocated. MetaObject() gives the TIE
// class's meta-class, made at first use (null while it cannot be allocated). A TIE is never
// deleted by its user: its host object deletes it.
#pragma once

#include "docking/Export.h"
#include "extensions/ForwardingTies.h"

class VELEGenericDockingContainee;
class VELEGenericDockingContainer;
class VELESchComponentSymbolDocking;
class VELESchCompositeSymbolDocking;
class VELESchViewDockingContainer;

class TIEVELISchSymbolDockingContaineeVELEGenericDockingContainee final
    : public VELContaineeTie<TIEVELISchSymbolDockingContaineeVELEGenericDockingContainee,
                             VELEGenericDockingContainee> {
public:
    VEL_DOCKING_API static VELMetaClass* MetaObject();

private:
    ~TIEVELISchSymbolDockingContaineeVELEGenericDockingContainee() override = default;
};

class TIEVELISchSymbolDockingContainerVELEGenericDockingContainer final
    : public VELContainerTie<TIEVELISchSymbolDockingContainerVELEGenericDockingContainer,
                             VELEGenericDockingContainer> {
public:
    VEL_DOCKING_API static VELMetaClass* MetaObject();

private:
    ~TIEVELISchSymbolDockingContainerVELEGenericDockingContainer() override = default;
};

class TIEVELISchSymbolDockingContaineeVELESchComponentSymbolDocking final
    : public VELContaineeTie<TIEVELISchSymbolDockingContaineeVELESchComponentSymbolDocking,
                             VELESchComponentSymbolDocking> {
public:
    VEL_DOCKING_API static VELMetaClass* MetaObject();

private:
    ~TIEVELISchSymbolDockingContaineeVELESchComponentSymbolDocking() override = default;
};

class TIEVELISchSymbolDockingContainerVELESchCompositeSymbolDocking final
    : public VELContainerTie<TIEVELISchSymbolDockingContainerVELESchCompositeSymbolDocking,
                             VELESchCompositeSymbolDocking> {
public:
    VEL_DOCKING_API static VELMetaClass* MetaObject();

private:
    ~TIEVELISchSymbolDockingContainerVELESchCompositeSymbolDocking() override = default;
};

class TIEVELISchSymbolDockingContainerVELESchViewDockingContainer final
    : public VELContainerTie<TIEVELISchSymbolDockingContainerVELESchViewDockingContainer,
                             VELESchViewDockingContainer> {
public:
    VEL_DOCKING_API static VELMetaClass* MetaObject();

private:
    ~TIEVELISchSymbolDockingContainerVELESchViewDockingContainer() override = default;
};

extern "C" {
VEL_DOCKING_API VELBaseUnknown*
CreateTIEVELISchSymbolDockingContaineeVELEGenericDockingContainee(VELBaseUnknown* object,
                                                                  VELBaseUnknown* second);
VEL_DOCKING_API VELBaseUnknown*
CreateTIEVELISchSymbolDockingContainerVELEGenericDockingContainer(VELBaseUnknown* object,
                                                                  VELBaseUnknown* second);
VEL_DOCKING_API VELBaseUnknown*
CreateTIEVELISchSymbolDockingContaineeVELESchComponentSymbolDocking(VELBaseUnknown* object,
                                                                    VELBaseUnknown* second);
VEL_DOCKING_API VELBaseUnknown*
CreateTIEVELISchSymbolDockingContainerVELESchCompositeSymbolDocking(VELBaseUnknown* object,
                                                                    VELBaseUnknown* second);
VEL_DOCKING_API VELBaseUnknown*
CreateTIEVELISchSymbolDockingContainerVELESchViewDockingContainer(VELBaseUnknown* object,
                                                                  VELBaseUnknown* second);
}
