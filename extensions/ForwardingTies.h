// VELTieObject, VELContaineeTie, VELContainerTie: the forwarding (TIE) objects through which
// a host object answers a docking interface from one of its extension objects.
//
// A TIE class derives from the interface and keeps no data of its own: the runtime's Tie_*
// functions work on the implementation pointer (the extension object), the reference count
// and the second object pointer of its base-object part. References taken through a TIE count
// for the host object, which owns its TIEs and extension objects. Each interface operation
// is the same virtual call on the extension object; a handle taken by value is moved on, so
// that forwarding adds no reference of its own. A named TIE class derives from the layer of its
// interface:
//
//   class TIEVELIFooVELEBar final : public VELContainerTie<TIEVELIFooVELEBar, VELEBar> {...};
//
// Create (the body of the exported creator) gives null only when the TIE cannot be allocated;
// a TIE whose extension object could not be made is given back with a null implementation
// pointer, and the runtime deletes it.
#pragma once

#include <cassert>
#include <cstdint>
#include <utility>

#include "docking/SymbolDocking.h"
#include "platform/runtime/MetaClass.h"
#include "platform/runtime/TieFunctions.h"

template <class Interface> inline constexpr const char* VELTieInterfaceName = nullptr;
template <>
inline constexpr const char* VELTieInterfaceName<VELISchSymbolDockingContainee> =
    "VELISchSymbolDockingContainee";
template <>
inline constexpr const char* VELTieInterfaceName<VELISchSymbolDockingContainer> =
    "VELISchSymbolDockingContainer";

// The base-object part of a TIE and the operations common to both docking interfaces.
template <class Tie, class Interface, class Extension> class VELTieObject : public Interface {
public:
    using Interface::QueryInterface;
    HRESULT QueryInterface(const IID& iid, void** out) override {
        return Tie_Query(this, this->ImplPointer, this->SecondObject, RetrieveMetaObject(),
                         TieFlags, iid, out);
    }
    std::uint32_t AddRef() override {
        return Tie_AddRef(this->ImplPointer, TypeOfClass(), &this->ReferenceCount);
    }
    std::uint32_t Release() override {
        int destroy = 0;
        const std::uint32_t left = Tie_Release(&destroy, &this->ImplPointer, this->SecondObject,
                                               TypeOfClass(), &this->ReferenceCount);
        // Only a TIE that never reached its extension is told to go; any other one may be
        // gone already with its host object.
        if (destroy)
            delete this;
        return left;
    }
    VELMetaClass* GetMetaObject() const override { return RetrieveMetaObject(); }
    // Inline and final: the walks ask forwarding objects for their host objects at every offer.
    VELBaseUnknown* GetImpl(int = 0) const final { return this->ChainEnd(); }

    HRESULT BeginMove() override { return Target()->BeginMove(); }
    HRESULT Move(float dx, float dy) override { return Target()->Move(dx, dy); }
    HRESULT GetBoundingBox(double& min1, double& max1, double& min2, double& max2) override {
        return Target()->GetBoundingBox(min1, max1, min2, max2);
    }
    VELBoolean IsInitialized() override { return Target()->IsInitialized(); }
    void SetIntializedStatus() override { Target()->SetIntializedStatus(); }
    void OnRemove() override { Target()->OnRemove(); }
    void InvalidDockingData() override { Target()->InvalidDockingData(); }

    static VELBaseUnknown* Create(VELBaseUnknown* object, VELBaseUnknown* second) {
        Tie* tie = new Tie;
        if (!tie)
            return nullptr;
        VELMetaClass* tieMeta = RetrieveMetaObject();
        VELBaseUnknown* lastResult = LastTieResult;
        VELMetaClass* extensionMeta = Extension::MetaObject();
        assert(extensionMeta && "extension meta-class missing: the module's load failed");
        LastTieResult =
            Tie_Construct(tie, tieMeta, &tie->ImplPointer, TieFlags, object,
                          extensionMeta->GetClassId(), extensionMeta->GetTypeOfClass(), lastResult,
                          &Extension::CreateExtension, second, &tie->SecondObject);
        return tie;
    }

protected:
    VELTieObject() = default;
    ~VELTieObject() override {
        Tie_Destruct(this, &this->ImplPointer, TypeOfClass(), this->ReferenceCount);
    }

    // The TIE class's meta-class, made at first use; null while it cannot be allocated.
    static VELMetaClass* RetrieveMetaObject() { return Meta ? Meta : MakeMetaObject(); }

    Extension* Target() const {
        assert(this->ImplPointer && "call through a TIE that never reached its extension");
        return static_cast<Extension*>(this->ImplPointer);
    }

private:
    // The flags every TIE hands to Tie_Construct and Tie_Query; the runtime ignores them.
    static constexpr int TieFlags = 1;

    // The code the TIE meta-class holds; reading it never makes the meta-class.
    static int TypeOfClass() { return Meta ? Meta->GetTypeOfClass() : VELMetaClass::Forwarding; }

    // Out of line, so that the casts through the TIE stay light.
    [[gnu::noinline]] static VELMetaClass* MakeMetaObject() {
        Meta = new VELMetaClass(Interface::Iid, VELTieInterfaceName<Interface>,
                                Interface::MetaObject(), Extension::MetaObject(),
                                VELMetaClass::Forwarding);
        return Meta;
    }

    static inline VELMetaClass* Meta = nullptr;
    // What Tie_Construct gave the previous creation of this TIE class (the extension object it
    // reached, or null), handed to the next one. The runtime does not use it.
    static inline VELBaseUnknown* LastTieResult = nullptr;
};

template <class Tie, class Extension>
class VELContaineeTie : public VELTieObject<Tie, VELISchSymbolDockingContainee, Extension> {
public:
    void SetFather(VELISchSymbolDockingContainer_var father) override {
        this->Target()->SetFather(std::move(father));
    }
    VELISchSymbolDockingContainer_var GetFather() override { return this->Target()->GetFather(); }
    void RemoveFromFather() override { this->Target()->RemoveFromFather(); }
    void UpdateFather() override { this->Target()->UpdateFather(); }

protected:
    ~VELContaineeTie() override = default;
};

template <class Tie, class Extension>
class VELContainerTie : public VELTieObject<Tie, VELISchSymbolDockingContainer, Extension> {
public:
    HRESULT InsertInSmallestContainer(VELBaseUnknown_var object) override {
        return this->Target()->InsertInSmallestContainer(std::move(object));
    }
    HRESULT Remove(VELBaseUnknown_var object) override {
        return this->Target()->Remove(std::move(object));
    }
    double GetArea() override { return this->Target()->GetArea(); }
    HRESULT EndMove(float dx, float dy) override { return this->Target()->EndMove(dx, dy); }
    HRESULT EndMove(VELBoolean updateChildren) override {
        return this->Target()->EndMove(updateChildren);
    }
    VELBoolean IsSuperContainer() override { return this->Target()->IsSuperContainer(); }
    HRESULT UpdateChildren() override { return this->Target()->UpdateChildren(); }
    void RetrieveAllChildren(VELListValVELBaseUnknown_var& children,
                             VELBoolean recursive) override {
        this->Target()->RetrieveAllChildren(children, recursive);
    }
    void RetrieveFirstLevelContainers(VELListValVELBaseUnknown_var& containers) override {
        this->Target()->RetrieveFirstLevelContainers(containers);
    }
    void SetIsAboutToBeDestroyed(VELBoolean aboutToBeDestroyed) override {
        this->Target()->SetIsAboutToBeDestroyed(aboutToBeDestroyed);
    }

protected:
    ~VELContainerTie() override = default;
};
