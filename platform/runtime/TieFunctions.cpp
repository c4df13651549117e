#include "platform/runtime/TieFunctions.h"

#include "platform/runtime/HostObject.h"
#include "platform/runtime/MetaClass.h"
#include "platform/runtime/internal/RuntimeAccess.h"

VELBaseUnknown* Tie_Construct(VELBaseUnknown*, VELMetaClass*, VELBaseUnknown** impl, int,
                              VELBaseUnknown* object, const IID& extensionClassId, int,
                              VELBaseUnknown*, VELExtensionFactory createExtension,
                              VELBaseUnknown* second, VELBaseUnknown** secondPointer) {
    if (secondPointer)
        *secondPointer = second;
    if (!impl)
        return nullptr;
    *impl = nullptr;
    VELHostObject* host = object ? VELRuntimeAccess::AsHostObject(object->GetImpl(0)) : nullptr;
    if (!host)
        return nullptr;
    VELBaseUnknown* extension = host->FindExtension(extensionClassId);
    if (!extension) {
        extension = createExtension ? createExtension() : nullptr;
        if (!extension)
            return nullptr;
        extension->SetImpl(host);
        // An extension the host object cannot keep is given up: the cast then fails cleanly.
        if (host->AddExtension(extensionClassId, extension) < 0) {
            delete extension;
            return nullptr;
        }
    }
    *impl = extension;
    return extension;
}

HRESULT Tie_Query(VELBaseUnknown* tie, VELBaseUnknown* impl, VELBaseUnknown*, VELMetaClass* tieMeta,
                  int, const IID& iid, void** out) {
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
    return VELRuntimeAccess::HostOf(impl)->QueryInterface(iid, out);
}

void Tie_Destruct(VELBaseUnknown*, VELBaseUnknown** impl, int, std::int32_t) {
    if (impl)
        *impl = nullptr;
}
