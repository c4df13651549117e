/*
 * Binds each TIE class to its extension class and gives the runtime plain functions to create
 * them. The extension headers are included here because TieClasses.h only forward declares those
 * classes. Each creator passes both of its arguments on unchanged to the static Create of its TIE
 * class, and each MetaObject to the inherited RetrieveMetaObject, so behaviour common to the TIEs
 * belongs in the templates and not here.
 */
#include "extensions/TieClasses.h"

#include "extensions/GenericDockingContainee.h"
#include "extensions/GenericDockingContainer.h"
#include "extensions/SchComponentSymbolDocking.h"
#include "extensions/SchCompositeSymbolDocking.h"
#include "extensions/SchViewDockingContainer.h"

// Defined here and not in the header, so that the exported function has one definition, in this
// library.
VELMetaClass* TIEVELISchSymbolDockingContaineeVELEGenericDockingContainee::MetaObject() {
    return RetrieveMetaObject();
}

VELMetaClass* TIEVELISchSymbolDockingContainerVELEGenericDockingContainer::MetaObject() {
    return RetrieveMetaObject();
}

VELMetaClass* TIEVELISchSymbolDockingContaineeVELESchComponentSymbolDocking::MetaObject() {
    return RetrieveMetaObject();
}

VELMetaClass* TIEVELISchSymbolDockingContainerVELESchCompositeSymbolDocking::MetaObject() {
    return RetrieveMetaObject();
}

VELMetaClass* TIEVELISchSymbolDockingContainerVELESchViewDockingContainer::MetaObject() {
    return RetrieveMetaObject();
}

// The creators get their C linkage from the declarations in TieClasses.h. Without that include,
// these definitions would have C++ linkage and mangled names, and a lookup by the plain name would
// fail.
VELBaseUnknown*
CreateTIEVELISchSymbolDockingContaineeVELEGenericDockingContainee(VELBaseUnknown* object,
                                                                  VELBaseUnknown* second) {
    return TIEVELISchSymbolDockingContaineeVELEGenericDockingContainee::Create(object, second);
}

VELBaseUnknown*
CreateTIEVELISchSymbolDockingContainerVELEGenericDockingContainer(VELBaseUnknown* object,
                                                                  VELBaseUnknown* second) {
    return TIEVELISchSymbolDockingContainerVELEGenericDockingContainer::Create(object, second);
}

VELBaseUnknown*
CreateTIEVELISchSymbolDockingContaineeVELESchComponentSymbolDocking(VELBaseUnknown* object,
                                                                    VELBaseUnknown* second) {
    return TIEVELISchSymbolDockingContaineeVELESchComponentSymbolDocking::Create(object, second);
}

VELBaseUnknown*
CreateTIEVELISchSymbolDockingContainerVELESchCompositeSymbolDocking(VELBaseUnknown* object,
                                                                    VELBaseUnknown* second) {
    return TIEVELISchSymbolDockingContainerVELESchCompositeSymbolDocking::Create(object, second);
}

// A new extension needs the same set: a TIE class, its MetaObject, a creator like this one, and an
// entry in Registration.cpp that pairs the creator with the right interface.
VELBaseUnknown*
CreateTIEVELISchSymbolDockingContainerVELESchViewDockingContainer(VELBaseUnknown* object,
                                                                  VELBaseUnknown* second) {
    return TIEVELISchSymbolDockingContainerVELESchViewDockingContainer::Create(object, second);
}
