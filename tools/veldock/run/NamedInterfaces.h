// The interfaces of an object that a scenario named: the host object as the console hands it
// to the module, its symbol, and the docking interfaces it answers once the module is loaded.
// Each gives a null handle (or pointer) for a name the world does not hold or an interface the
// object does not answer.
//
//   if (auto container = ContainerOf(world, "sys"))
//       container->UpdateChildren();
#pragma once

#include <string>

#include "docking/SymbolDocking.h"
#include "run/HostWorld.h"

namespace veldock {

VELBaseUnknown_var HostOf(const HostWorld& world, const std::string& name);
VELDifSymbol* SymbolOf(const HostWorld& world, const std::string& name);
VELISchSymbolDockingContainer_var ContainerOf(const HostWorld& world, const std::string& name);
VELISchSymbolDockingContainee_var ContaineeOf(const HostWorld& world, const std::string& name);
// The container interface, else the containee one: the object's moves go through it.
VELHandle<VELISchSymbolDocking> MoverOf(const HostWorld& world, const std::string& name);

}  // namespace veldock
