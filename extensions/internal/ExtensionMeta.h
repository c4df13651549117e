// The meta-class of a docking extension class, made the first time it is asked for.
//
// Each extension class keeps its meta-class in one static pointer and fills it through
// VELRetrieveExtensionMeta when the pointer is still null:
//
//   if (!Meta)
//       VELRetrieveExtensionMeta(Meta, {"VELEFoo", nullptr, "VELFoo", FooFurther, sizeof(Foo)});
//
// A meta-class that cannot be allocated leaves the pointer null, so the next use tries again.
#pragma once

#include <cstddef>
#include <span>

class VELMetaClass;

struct VELExtensionMetaValues {
    const char* ClassName;
    VELMetaClass* Base;
    const char* LateType;
    // Further late types the extension extends too, in the order it extends them.
    std::span<const char* const> FurtherLateTypes;
    std::size_t ObjectSize;
};

// Stores the runtime's meta-class for these values in meta, then makes it extend every
// further late type. Gives meta.
VELMetaClass* VELRetrieveExtensionMeta(VELMetaClass*& meta, const VELExtensionMetaValues& values);
