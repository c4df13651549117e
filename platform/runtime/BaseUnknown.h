// VELBaseUnknown: the reference-counted base object of the host's object runtime.
//
// Every host object, interface, extension object, forwarding (TIE) object, notification and
// memento derives from it. A new object has one reference; Release destroys it at zero.
// Objects are allocated with the runtime allocator through the class's own operator new,
// which gives null on failure (the new-expression then constructs nothing):
//
//   auto* notif = new VELSchDockingMoveNotif(symbol, &translation);
//   if (notif) { ...; notif->Release(); }
//
// The base-object part holds three values that an object extending another one uses: the
// implementation pointer (the object it extends or forwards to), the reference count and a
// second object pointer. An object whose implementation pointer is set counts for, and asks
// its casts of, the object it points to; GetImpl gives the host object at the end of the chain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/runtime/InterfaceId.h"
#include "platform/runtime/Result.h"

class VELMetaClass;
struct VELRuntimeAccess;

inline constexpr IID IID_VELBaseUnknown{0x56454C0000000000ull, 0x0000000000000001ull};

class VELBaseUnknown {
public:
    static constexpr const IID& Iid = IID_VELBaseUnknown;
    static VELMetaClass* MetaObject();

    VELBaseUnknown() = default;
    VELBaseUnknown(const VELBaseUnknown&) = delete;
    VELBaseUnknown& operator=(const VELBaseUnknown&) = delete;

    // Gives the object as the asked interface in *out with one reference added, or
    // E_NOINTERFACE and null. The base answers only IID_VELBaseUnknown itself; an object
    // with an implementation pointer asks that object.
    virtual HRESULT QueryInterface(const IID& iid, void** out);
    virtual std::uint32_t AddRef();
    virtual std::uint32_t Release();
    virtual HRESULT GetTypeInfoCount(unsigned int* count);
    virtual HRESULT GetTypeInfo(unsigned int index, std::uint32_t locale, void** info);
    virtual HRESULT GetIDsOfNames(const IID& iid, char** names, unsigned int count,
                                  std::uint32_t locale, std::int32_t* ids);
    virtual HRESULT Invoke(std::int32_t member, const IID& iid, std::uint32_t locale,
                           std::uint16_t flags, void* params, void* result, void* exception,
                           unsigned int* argError);
    // The same cast, with the interface named as its meta-class names it (an interface whose
    // MetaObject has been asked for at least once).
    virtual HRESULT QueryInterface(const char* interfaceName, void** out);
    virtual ~VELBaseUnknown();
    virtual VELMetaClass* GetMetaObject() const;
    virtual const char* IsA() const;
    virtual int IsAKindOf(const char* className) const;
    // The host object: the end of the chain of implementation pointers.
    virtual VELBaseUnknown* GetImpl(int level = 0) const;
    virtual void SetImpl(VELBaseUnknown* impl, int level = 0);
    virtual int IsNull() const;
    // Whether both lead to the same host object.
    virtual int IsEqual(const VELBaseUnknown* other) const;
    virtual void ChangeComponentState(int from, int to, int notify);

    // The allocator of runtime objects. Gives null on failure, so the new-expression
    // constructs nothing and yields null.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;
    // The allocator aligns its blocks to VELAllocator::BlockAlignment only: an object that
    // needs more does not compile.
    static void* operator new(std::size_t size, std::align_val_t alignment) = delete;

protected:
    // What GetImpl gives for every object that does not override it, without a virtual call:
    // the end of the chain of implementation pointers. Inline for the classes whose GetImpl is
    // asked on every offer of a docking walk (extension and forwarding objects).
    VELBaseUnknown* ChainEnd() const noexcept {
        const VELBaseUnknown* object = this;
        while (object->ImplPointer)
            object = object->ImplPointer;
        return const_cast<VELBaseUnknown*>(object);
    }

    VELBaseUnknown* ImplPointer = nullptr;
    VELBaseUnknown* SecondObject = nullptr;
    // Last, so that a derived class's first small members fill the four bytes after it.
    std::int32_t ReferenceCount = 1;

private:
    friend struct VELRuntimeAccess;
    friend class VELHostObject;
};
