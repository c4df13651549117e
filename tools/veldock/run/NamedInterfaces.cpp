/*
 * Turns a scenario name into the interfaces behind it: HostOf looks the name up in the world, and
 * the container and containee lookups build their typed handle from what it returns, so an unknown
 * name ends as a null handle.
 */
#include "run/NamedInterfaces.h"

namespace veldock {

VELBaseUnknown_var HostOf(const HostWorld& world, const std::string& name) {
    const NamedObject* object = world.Find(name);
    return object ? VELBaseUnknown_var(object->Host()) : VELBaseUnknown_var();
}

VELDifSymbol* SymbolOf(const HostWorld& world, const std::string& name) {
    const NamedObject* object = world.Find(name);
    return object ? object->Symbol : nullptr;
}

VELISchSymbolDockingContainer_var ContainerOf(const HostWorld& world, const std::string& name) {
    return VELISchSymbolDockingContainer_var(HostOf(world, name));
}

VELISchSymbolDockingContainee_var ContaineeOf(const HostWorld& world, const std::string& name) {
    return VELISchSymbolDockingContainee_var(HostOf(world, name));
}

VELHandle<VELISchSymbolDocking> MoverOf(const HostWorld& world, const std::string& name) {
    // An object that answers both interfaces is moved as a container, since the containee is asked
    // only when this handle is null.
    if (auto container = ContainerOf(world, name))
        return VELHandle<VELISchSymbolDocking>(container.GetPointer());
    if (auto containee = ContaineeOf(world, name))
        return VELHandle<VELISchSymbolDocking>(containee.GetPointer());
    return {};
}

}  // namespace veldock
