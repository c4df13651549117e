// VELDockingExtension: what every docking extension class adds to its adapter base: the
// base-object answers from its own meta-class and the factory the object runtime calls.
//
// An extension class derives from it with itself and its adapter, and supplies the static
// MetaObject() that makes its meta-class at first use:
//
//   class VELEFoo final : public VELDockingExtension<VELEFoo, VELISchSymbolDockingContainerAdapter>
//   { public:
//       static VELMetaClass* MetaObject();
//   };
//
// While the meta-class cannot be had (its allocation failed), IsA gives "" and IsAKindOf 0, as
// the base object does without a meta-class.
#pragma once

#include "platform/runtime/BaseUnknown.h"
#include "platform/runtime/MetaClass.h"

template <class Self, class Adapter> class VELDockingExtension : public Adapter {
public:
    // The extension object for Tie_Construct, on the runtime's heap; null when the allocation
    // fails (nothing is constructed then).
    static VELBaseUnknown* CreateExtension() { return new Self; }

    VELMetaClass* GetMetaObject() const override { return Self::MetaObject(); }
    const char* IsA() const override {
        VELMetaClass* meta = Self::MetaObject();
        return meta ? meta->GetClassName() : "";
    }
    int IsAKindOf(const char* className) const override {
        VELMetaClass* meta = Self::MetaObject();
        return meta ? meta->IsAKindOf(className) : 0;
    }

protected:
    VELDockingExtension() = default;
    ~VELDockingExtension() override = default;
};
