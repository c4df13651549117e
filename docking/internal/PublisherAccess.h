// The symbol event publisher as the docking adapters use it: asked for anew by every call that
// publishes, and released by that call once it is done with it.
//
//   if (VELSchSymbolEventPublisher* publisher = VELAcquireSymbolEventPublisher()) {
//       ...publish...
//       publisher->Release();
//   }
#pragma once

#include "platform/host/Events.h"

// The publisher with one reference for the caller, or null when the host has none. A pointer
// handed out together with a failure result is released here, so that it does not leak.
inline VELSchSymbolEventPublisher* VELAcquireSymbolEventPublisher() {
    VELSchSymbolEventPublisher* publisher = nullptr;
    const HRESULT rc = VELSchematicEventServices::GetSchSymbolEventPublisher(publisher);
    if (VEL_SUCCEEDED(rc))
        return publisher;
    if (publisher)
        publisher->Release();
    return nullptr;
}
