// The two condition functions with which the host decides, object by object, whether a
// schematic symbol instance takes the component or the composite docking extension.
//
// The object runtime finds them by name among the module's exported functions
// ("VELESchComponentSymbolDocking" has "VELSchComponentSymbolDocking_Cond"); the module never
// calls them itself. Both give 0 for a null object or one that is no schematic symbol.
#pragma once

#include <cstdint>

#include "docking/Export.h"
#include "platform/runtime/BaseUnknown.h"

extern "C" {

// 1 when the object is a component candidate and its veto was lifted (set to 0); both are
// always asked, the veto first.
VEL_DOCKING_API std::int32_t VELSchComponentSymbolDocking_Cond(VELBaseUnknown* object);
// 1 when the object is a composite of kind A (kind B is then not asked) or of kind B.
VEL_DOCKING_API std::int32_t VELSchCompositeSymbolDocking_Cond(VELBaseUnknown* object);
}
