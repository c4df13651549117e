/*
 * Docks the world's views in declaration order, with Inside set so that notifications raised by
 * that docking return at once.
 */
#include "run/ReentrantListener.h"

namespace veldock {

void ReentrantListener::OnSchSymbolEvent(VELSchSymbolNotif&) {
    if (Inside)
        return;
    Inside = true;
    for (const NamedObject* object : World.Objects())
        if (object->View)
            Module.InitializeView(VELIDifView_var(static_cast<VELIDifView*>(object->View)));
    Inside = false;
}

}  // namespace veldock
