// A small interface, host class and extension with its forwarding class, standing in for what
// a module registers, so that the runtime can be tested on its own.
#pragma once

#include "platform/runtime/ObjectRuntime.h"

// Provides three interfaces, a host widget that answers one of them itself, and an extension
// reached through ties for the other two. A tie's Create passes the host object and the
// extension's factory to Tie_Construct, after which Greet or Count forwards to the extension in
// ImplPointer. The tie's queries and reference counting go through the runtime's Tie_ functions.
class VELITestGreeter : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C5465737400ull, 0x1ull};
    static VELMetaClass* MetaObject() { return VELInterfaceMetaObject(Iid, "VELITestGreeter"); }
    virtual int Greet() = 0;
};
using VELITestGreeter_var = VELHandle<VELITestGreeter>;

class VELITestCounter : public VELBaseUnknown {
public:
    // The interface ids share their first half and differ in the second, so a further interface
    // here needs a second half not yet used.
    static constexpr IID Iid{0x56454C5465737400ull, 0x2ull};
    static VELMetaClass* MetaObject() { return VELInterfaceMetaObject(Iid, "VELITestCounter"); }
    virtual int Count() = 0;
};
using VELITestCounter_var = VELHandle<VELITestCounter>;

class VELITestNamed : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C5465737400ull, 0x3ull};
    static VELMetaClass* MetaObject() { return VELInterfaceMetaObject(Iid, "VELITestNamed"); }
    virtual const char* Name() = 0;
};
using VELITestNamed_var = VELHandle<VELITestNamed>;

// A host object that answers VELITestNamed itself.
class VELTestWidget final : public VELHostImpl<VELITestNamed> {
public:
    explicit VELTestWidget(const char* lateType, const char* name = "widget")
        : VELHostImpl<VELITestNamed>(lateType), WidgetName(name) {}
    const char* Name() override { return WidgetName; }

private:
    // Holds the caller's pointer without copying the text, which must outlive the widget.
    const char* WidgetName;
};

// Extensions serving VELITestGreeter and VELITestCounter, for the late type named by
// LateTypeName; ExtensionMeta makes the meta-class at first use.
template <const char* ClassName, const char* LateTypeName>
class VELETestExtension : public VELBaseUnknown {
public:
    // One meta-class exists per pair of template arguments. These are compared as addresses, so
    // they must be named arrays with static storage, not string literals.
    static VELMetaClass* ExtensionMeta() {
        static VELMetaClass* meta = fct_RetrieveMetaObject(ClassName, 2, nullptr, LateTypeName,
                                                           "Tests", sizeof(VELETestExtension));
        return meta;
    }
    static VELBaseUnknown* CreateExtension() { return new VELETestExtension; }
    // Kept on the extension, not the tie, so ties forwarding to the same extension object share
    // one count.
    int Calls = 0;
};

// Self is the final tie class, which lets Create make the complete object from this shared base.
template <class Interface, class Extension, class Self> class VELTestTie : public Interface {
public:
    HRESULT QueryInterface(const IID& iid, void** out) override {
        return Tie_Query(this, this->ImplPointer, this->SecondObject, TieMeta(), 1, iid, out);
    }
    std::uint32_t AddRef() override {
        return Tie_AddRef(this->ImplPointer, 6, &this->ReferenceCount);
    }
    // Tie_Release reports through destroy whether the tie must go. The remaining count is held in
    // a local because no member may be read after delete this.
    std::uint32_t Release() override {
        int destroy = 0;
        const std::uint32_t left =
            Tie_Release(&destroy, &this->ImplPointer, this->SecondObject, 6, &this->ReferenceCount);
        if (destroy)
            delete this;
        return left;
    }
    ~VELTestTie() override { Tie_Destruct(this, &this->ImplPointer, 6, this->ReferenceCount); }

    static VELMetaClass* TieMeta() {
        static VELMetaClass* meta = new VELMetaClass(Interface::Iid, "tie", Interface::MetaObject(),
                                                     Extension::ExtensionMeta(), 6);
        return meta;
    }
    // Serves as the creation function of a registration, as CreateGreeterTie in the list tests
    // shows. The class id and type come from the extension's meta-class, so the tie and its
    // extension stay matched.
    static VELBaseUnknown* Create(VELBaseUnknown* object, VELBaseUnknown* second) {
        auto* tie = new Self;
        if (!tie)
            return nullptr;
        VELMetaClass* extension = Extension::ExtensionMeta();
        Tie_Construct(tie, TieMeta(), &tie->ImplPointer, 1, object, extension->GetClassId(),
                      extension->GetTypeOfClass(), nullptr, &Extension::CreateExtension, second,
                      &tie->SecondObject);
        return tie;
    }

protected:
    // The cast is unchecked: ImplPointer must hold an Extension.
    Extension* Impl() const { return static_cast<Extension*>(this->ImplPointer); }
};

template <class Extension>
class VELTestGreeterTie final
    : public VELTestTie<VELITestGreeter, Extension, VELTestGreeterTie<Extension>> {
public:
    // Returns the count after adding one, so the first call on a new extension gives 1.
    int Greet() override { return ++this->Impl()->Calls; }
};

template <class Extension>
class VELTestCounterTie final
    : public VELTestTie<VELITestCounter, Extension, VELTestCounterTie<Extension>> {
public:
    int Count() override { return ++this->Impl()->Calls; }
};
