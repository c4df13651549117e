// The module's five dictionary entries, made by static initialisers when the library is
// loaded, in this order. They live until the process ends; nothing runs at unload.
#include "extensions/GenericDockingContainee.h"
#include "extensions/GenericDockingContainer.h"
#include "extensions/SchComponentSymbolDocking.h"
#include "extensions/SchCompositeSymbolDocking.h"
#include "extensions/SchViewDockingContainer.h"
#include "extensions/TieClasses.h"
#include "platform/runtime/Dictionary.h"

namespace {

// The interface's meta-class is had before the extension's, which is made here at load with
// the further late types it extends, before the runtime can call the creator.
// The entry's reserved pointer and flags, which the runtime stores and never reads.
constexpr void* EntryReserved = nullptr;
constexpr int EntryFlags = 1;

template <class Interface, class Extension> VELFillDictionary Register(VELTieCreator creator) {
    VELMetaClass* interfaceMeta = Interface::MetaObject();
    VELMetaClass* extensionMeta = Extension::MetaObject();
    return VELFillDictionary(extensionMeta, interfaceMeta, creator, EntryReserved, EntryFlags);
}

const VELFillDictionary GenericContaineeEntry =
    Register<VELISchSymbolDockingContainee, VELEGenericDockingContainee>(
        &CreateTIEVELISchSymbolDockingContaineeVELEGenericDockingContainee);
const VELFillDictionary GenericContainerEntry =
    Register<VELISchSymbolDockingContainer, VELEGenericDockingContainer>(
        &CreateTIEVELISchSymbolDockingContainerVELEGenericDockingContainer);
const VELFillDictionary ComponentSymbolEntry =
    Register<VELISchSymbolDockingContainee, VELESchComponentSymbolDocking>(
        &CreateTIEVELISchSymbolDockingContaineeVELESchComponentSymbolDocking);
const VELFillDictionary CompositeSymbolEntry =
    Register<VELISchSymbolDockingContainer, VELESchCompositeSymbolDocking>(
        &CreateTIEVELISchSymbolDockingContainerVELESchCompositeSymbolDocking);
const VELFillDictionary ViewEntry =
    Register<VELISchSymbolDockingContainer, VELESchViewDockingContainer>(
        &CreateTIEVELISchSymbolDockingContainerVELESchViewDockingContainer);

}  // namespace
