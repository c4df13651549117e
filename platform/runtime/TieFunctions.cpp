/*
 * Binds a forwarding object to its extension object and later unbinds it. Tie_Construct goes from
 * the given object to its host object, then reuses the extension kept there for the class
 * identifier or makes and adds one. Tie_Destruct only clears the pointer, because the host object
 * owns the extension.
 */
#include "platform/runtime/TieFunctions.h"

#include "platform/runtime/HostObject.h"
#include "platform/runtime/MetaClass.h"
#include "platform/runtime/internal/RuntimeAccess.h"

VELBaseUnknown* Tie_Construct(VELBaseUnknown*, VELMetaClass*, VELBaseUnknown** impl, int,
                              VELBaseUnknown* object, const IID& extensionClassId, int,
                              VELBaseUnknown*, VELExtensionFactory createExtension,
                              VELBaseUnknown* second, VELBaseUnknown** secondPointer) {
    // Stored ahead of the checks below, so the second pointer is set even when the call gives
    // null.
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

void Tie_Destruct(VELBaseUnknown*, VELBaseUnknown** impl, int, std::int32_t) {
    if (impl)
        *impl = nullptr;
}
