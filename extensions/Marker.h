// The marker function by which the host recognises the docking library among the modules it
// loads. It does nothing and always gives 1.
#pragma once

#include <cstdint>

#include "docking/Export.h"

extern "C" VEL_DOCKING_API std::int32_t NORVAK_LABS_ZKA2_INTERNAL_VELSchematicDocking();
