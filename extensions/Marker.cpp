/*
 * Returns a constant 1, with no state and no side effects.
 */
#include "extensions/Marker.h"

std::int32_t NORVAK_LABS_ZKA2_INTERNAL_VELSchematicDocking() {
    return 1;
}
