// What the runtime's own functions read of a base object without a virtual call. Private to the
// object runtime.
#pragma once

#include "platform/runtime/BaseUnknown.h"
#include "platform/runtime/HostObject.h"

struct VELRuntimeAccess {
    // The end of the chain of implementation pointers: the host object of a TIE, an extension
    // object or a host object. Implementation pointers always lead to host objects, whose own
    // pointer is empty.
    static VELBaseUnknown* HostOf(const VELBaseUnknown* object) noexcept {
        return object->ChainEnd();
    }
    // The object as a host object, or null (VELHostObject::AsHost).
    static VELHostObject* AsHostObject(VELBaseUnknown* object) noexcept {
        return VELHostObject::AsHost(object);
    }
    // A reference added to or released from the object at the end of the chain: no virtual
    // call when that is a host object, as it is for every TIE and extension that reached one.
    static std::uint32_t AddRefHost(const VELBaseUnknown* object) {
        return VELHostObject::AddRefBehind(object);
    }
    static std::uint32_t ReleaseHost(const VELBaseUnknown* object) {
        return VELHostObject::ReleaseBehind(object);
    }
    // What a forwarding object's AddRef does (Tie_AddRef) for one that reached its host object:
    // a reference on its own count and one on the host object's, without the virtual call.
    static void AddRefForwarding(VELBaseUnknown* tie, VELHostObject* host) noexcept {
        ++tie->ReferenceCount;
        host->VELHostObject::AddRef();
    }
    static void MarkHostObject(VELHostObject* host) noexcept {
        VELBaseUnknown* base = host;
        base->SecondObject = base;
    }
};
