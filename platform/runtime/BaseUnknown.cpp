/*
 * Implements reference counting, casts and type queries for the root object. Casts and counts
 * depend on ImplPointer: when it is set they are passed on towards the host object, and otherwise
 * the object answers for itself and deletes itself when its count reaches zero. Class names and
 * kinds come from the meta-class that the virtual GetMetaObject gives. Memory comes from
 * VELAllocator through the class's own operators.
 */
#include "platform/runtime/BaseUnknown.h"

#include <cassert>

#include "platform/runtime/Allocator.h"
#include "platform/runtime/MetaClass.h"
#include "platform/runtime/internal/Registry.h"
#include "platform/runtime/internal/RuntimeAccess.h"

VELMetaClass* VELBaseUnknown::MetaObject() {
    static VELMetaClass* meta = VELInterfaceMetaObject(IID_VELBaseUnknown, "VELBaseUnknown");
    return meta;
}

HRESULT VELBaseUnknown::QueryInterface(const IID& iid, void** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    // The call on the host is virtual, so a host class that overrides QueryInterface answers with
    // its own interfaces.
    if (ImplPointer)
        return VELRuntimeAccess::HostOf(this)->QueryInterface(iid, out);
    if (!(iid == IID_VELBaseUnknown))
        return E_NOINTERFACE;
    AddRef();
    *out = this;
    return S_OK;
}

std::uint32_t VELBaseUnknown::AddRef() {
    if (ImplPointer)
        return VELRuntimeAccess::AddRefHost(this);
    assert(ReferenceCount > 0 && "AddRef on an object being destroyed");
    return static_cast<std::uint32_t>(++ReferenceCount);
}

std::uint32_t VELBaseUnknown::Release() {
    if (ImplPointer)
        return VELRuntimeAccess::ReleaseHost(this);
    assert(ReferenceCount > 0 && "released more often than referenced");
    // The count is copied to a local because the object no longer exists after the delete, and the
    // return value must not read a member.
    const std::int32_t left = --ReferenceCount;
    if (left == 0)
        delete this;
    return static_cast<std::uint32_t>(left);
}

HRESULT VELBaseUnknown::GetTypeInfoCount(unsigned int* count) {
    if (count)
        *count = 0;
    return S_OK;
}

HRESULT VELBaseUnknown::GetTypeInfo(unsigned int, std::uint32_t, void** info) {
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT VELBaseUnknown::GetIDsOfNames(const IID&, char**, unsigned int, std::uint32_t,
                                      std::int32_t*) {
    return E_NOTIMPL;
}

HRESULT VELBaseUnknown::Invoke(std::int32_t, const IID&, std::uint32_t, std::uint16_t, void*, void*,
                               void*, unsigned int*) {
    return E_NOTIMPL;
}

HRESULT VELBaseUnknown::QueryInterface(const char* interfaceName, void** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (!interfaceName)
        return E_INVALIDARG;
    // Looking up must not declare the name as a late type.
    VELMetaClass* meta = VELDictionaryRegistry::Get().Find(interfaceName);
    if (!meta || meta->GetTypeOfClass() != VELMetaClass::Interface)
        return E_NOINTERFACE;
    // Goes through the virtual overload for identifiers, so a derived class's casts and the
    // forwarding to the host apply to names as well.
    return QueryInterface(meta->GetInterfaceId(), out);
}

VELBaseUnknown::~VELBaseUnknown() = default;

VELMetaClass* VELBaseUnknown::GetMetaObject() const {
    return MetaObject();
}

const char* VELBaseUnknown::IsA() const {
    VELMetaClass* meta = GetMetaObject();
    return meta ? meta->GetClassName() : "";
}

int VELBaseUnknown::IsAKindOf(const char* className) const {
    VELMetaClass* meta = GetMetaObject();
    return meta ? meta->IsAKindOf(className) : 0;
}

VELBaseUnknown* VELBaseUnknown::GetImpl(int) const {
    return VELRuntimeAccess::HostOf(this);
}

// Stores the pointer without adding a reference to the new object or releasing the old one;
// whoever sets it must keep the target alive while it is in use.
void VELBaseUnknown::SetImpl(VELBaseUnknown* impl, int) {
    ImplPointer = impl;
}

int VELBaseUnknown::IsNull() const {
    return 0;
}

// Compares the ends of both chains, so two forwarding objects of one host are equal, and each
// equals the host itself. Null equals nothing.
int VELBaseUnknown::IsEqual(const VELBaseUnknown* other) const {
    return other && other->GetImpl(0) == GetImpl(0);
}

void VELBaseUnknown::ChangeComponentState(int, int, int) {}

void* VELBaseUnknown::operator new(std::size_t size) noexcept {
    return VELAllocator::Allocate(size, VELAllocator::Kind::Object);
}

// The destructor is virtual, so size is that of the most derived class even when deleting through
// a base pointer. It therefore matches the size given to operator new, as the allocator requires.
void VELBaseUnknown::operator delete(void* block, std::size_t size) noexcept {
    VELAllocator::Free(block, size, VELAllocator::Kind::Object);
}
