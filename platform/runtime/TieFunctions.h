// The runtime's functions behind every forwarding (TIE) object.
//
// A TIE object serves one interface of a host object and forwards each call to an extension
// object. Its base-object part holds the implementation pointer (the extension object), its
// own count of the references held through it, and a second object pointer. The host object
// owns its TIE objects and extension objects: references through a TIE count for the host
// object, and the host object's destructor deletes them.
#pragma once

#include <cstdint>

#include "platform/runtime/BaseUnknown.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/MetaClass.h"

using VELExtensionFactory = VELBaseUnknown* (*)();

// Points *impl at the extension object of the host object behind `object` for that extension
// class, made with createExtension on first demand, and *secondPointer at `second`. Gives the
// extension object, or null (and *impl null) when it could not be made. The TIE, its
// meta-class, the flags, the extension's type-of-class code and lastResult are accepted and
// ignored: extension objects are found by class identifier on the host object, not through the
// creator's previous result.
VELBaseUnknown* Tie_Construct(VELBaseUnknown* tie, VELMetaClass* tieMeta, VELBaseUnknown** impl,
                              int flags, VELBaseUnknown* object, const IID& extensionClassId,
                              int extensionTypeOfClass, VELBaseUnknown* lastResult,
                              VELExtensionFactory createExtension, VELBaseUnknown* second,
                              VELBaseUnknown** secondPointer);
// Answers the TIE's own interface and IID_VELBaseUnknown with the TIE itself; any other
// interface is asked of the host object. The second object pointer and the flags are ignored.
// Inline: every cast of a docking interface's object that misses goes through it.
inline HRESULT Tie_Query(VELBaseUnknown* tie, VELBaseUnknown* impl, VELBaseUnknown*,
                         VELMetaClass* tieMeta, int, const IID& iid, void** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (iid == IID_VELBaseUnknown || (tieMeta && tieMeta->GetInterfaceId() == iid)) {
        tie->AddRef();
        *out = tie;
        return S_OK;
    }
    if (!impl)
        return E_NOINTERFACE;
    return VELHostObject::QueryBehind(impl, iid, out);
}
// The type-of-class codes given to these three are ignored. Tie_AddRef and Tie_Release are
// inline: every copy of a handle held through a forwarding object makes them.
inline std::uint32_t Tie_AddRef(VELBaseUnknown* impl, int, std::int32_t* count) {
    ++*count;
    if (!impl)
        return static_cast<std::uint32_t>(*count);
    return VELHostObject::AddRefBehind(impl);
}
// Sets *destroy when the TIE must delete itself: only a TIE that never reached its extension.
inline std::uint32_t Tie_Release(int* destroy, VELBaseUnknown** impl, VELBaseUnknown*, int,
                                 std::int32_t* count) {
    --*count;
    if (!*impl) {
        *destroy = *count <= 0;
        return static_cast<std::uint32_t>(*count < 0 ? 0 : *count);
    }
    *destroy = 0;
    // May destroy the host object, and the TIE with it: touch nothing of the TIE after.
    return VELHostObject::ReleaseBehind(*impl);
}
void Tie_Destruct(VELBaseUnknown* tie, VELBaseUnknown** impl, int typeOfClass, std::int32_t count);
