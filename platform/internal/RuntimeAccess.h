// What the runtime's own functions read of a base object without a virtual call. Private to the
// object runtime.
#pragma once

#include "platform/BaseUnknown.h"

struct VELRuntimeAccess {
    // The end of the chain of implementation pointers: the host object of a TIE, an extension
    // object or a host object. Implementation pointers always lead to host objects, whose own
    // pointer is empty.
    static VELBaseUnknown* HostOf(const VELBaseUnknown* object) noexcept {
        while (object->ImplPointer)
            object = object->ImplPointer;
        return const_cast<VELBaseUnknown*>(object);
    }
};
