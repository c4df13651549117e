/*
 * Supplies the meta objects of the containee and container interfaces, each requested with the
 * interface's own IID and class name.
 */
#include "docking/SymbolDocking.h"

VELMetaClass* VELISchSymbolDockingContainee::MetaObject() {
    return VELInterfaceMetaObject(IID_VELISchSymbolDockingContainee,
                                  "VELISchSymbolDockingContainee");
}

VELMetaClass* VELISchSymbolDockingContainer::MetaObject() {
    return VELInterfaceMetaObject(IID_VELISchSymbolDockingContainer,
                                  "VELISchSymbolDockingContainer");
}
