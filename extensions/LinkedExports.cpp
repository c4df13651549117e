// The extensions' C entry points, by the names the runtime looks up, for a program that links
// the module instead of loading it.
#include "extensions/Conditions.h"
#include "extensions/Marker.h"
#include "platform/runtime/LinkedModule.h"

namespace {

const VELLinkedExports ExtensionExports{
    {"VELSchComponentSymbolDocking_Cond",
     reinterpret_cast<void*>(&VELSchComponentSymbolDocking_Cond)},
    {"VELSchCompositeSymbolDocking_Cond",
     reinterpret_cast<void*>(&VELSchCompositeSymbolDocking_Cond)},
    {"NORVAK_LABS_ZKA2_INTERNAL_VELSchematicDocking",
     reinterpret_cast<void*>(&NORVAK_LABS_ZKA2_INTERNAL_VELSchematicDocking)},
};

}  // namespace
