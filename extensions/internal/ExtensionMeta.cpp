#include "extensions/internal/ExtensionMeta.h"

#include "platform/runtime/MetaClass.h"

namespace {

// Every docking extension belongs to the same library, as far as the runtime is told.
constexpr const char* LibraryName = "VELSchematicModelImpl";

}  // namespace

VELMetaClass* VELRetrieveExtensionMeta(VELMetaClass*& meta, const VELExtensionMetaValues& values) {
    meta = fct_RetrieveMetaObject(values.ClassName, VELMetaClass::Extension, values.Base,
                                  values.LateType, LibraryName, values.ObjectSize);
    if (!meta)
        return nullptr;
    for (const char* lateType : values.FurtherLateTypes)
        meta->SetExtensionOf(fct_FindMetaObject(lateType));
    return meta;
}
