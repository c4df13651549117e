// Meta-classes and late types of the object runtime.
//
// A meta-class names a class: an interface (with its identifier), a late type (the type name
// a host object is created with), an extension class (which extends one late type, and
// further ones through SetExtensionOf), or a forwarding (TIE) class. Meta-classes are made
// once and live until the process ends.
//
//   VELMetaClass* meta = fct_RetrieveMetaObject("VELEMyExtension", 2, nullptr, "VELUseCase",
//                                               "MyLibrary", sizeof(VELEMyExtension));
//   meta->SetExtensionOf(fct_FindMetaObject("VELSMState"));
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/InterfaceId.h"

struct VELDictionaryEntry;

class VELMetaClass {
public:
    enum TypeOfClass : int { LateType = 0, Interface = 1, Extension = 2, Forwarding = 6 };

    // A class's meta-class, as fct_RetrieveMetaObject makes it.
    VELMetaClass(const char* className, int typeOfClass, VELMetaClass* base, const char* lateType,
                 const char* library, std::size_t objectSize);
    // A forwarding class's meta-class: the interface it serves and the extension it forwards to.
    VELMetaClass(const IID& interfaceId, const char* interfaceName, VELMetaClass* interfaceMeta,
                 VELMetaClass* extensionMeta, int typeOfClass);
    VELMetaClass(const VELMetaClass&) = delete;
    VELMetaClass& operator=(const VELMetaClass&) = delete;

    // Meta-classes come from the runtime allocator; null on failure.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;

    const char* GetClassName() const noexcept { return ClassName.c_str(); }
    const IID& GetClassId() const noexcept { return ClassId; }
    int GetTypeOfClass() const noexcept { return TypeCode; }
    VELMetaClass* GetBase() const noexcept { return Base; }
    const char* GetLibraryName() const noexcept { return Library.c_str(); }
    std::size_t GetObjectSize() const noexcept { return ObjectSize; }
    // For an interface or forwarding meta-class: the interface served.
    const IID& GetInterfaceId() const noexcept { return InterfaceId; }
    VELMetaClass* GetInterfaceMeta() const noexcept { return InterfaceMeta; }
    VELMetaClass* GetExtensionMeta() const noexcept { return ExtensionMeta; }

    // For an extension: the late types it extends, the first one first.
    const std::vector<VELMetaClass*>& GetExtendedLateTypes() const noexcept { return Extended; }
    // Makes the extension extend one more late type too. A null late type is ignored.
    void SetExtensionOf(VELMetaClass* lateType);
    // Whether this class is, or derives from, the named class.
    int IsAKindOf(const char* className) const;

    // For a late type: the dictionary entries registered for it, in registration order.
    const std::vector<const VELDictionaryEntry*>& GetEntries() const noexcept { return Entries; }
    // For a late type: whether an entry may serve iid. A clear bit (VELInterfaceBit) means that
    // none does, so that a cast missed by the object's own interfaces needs no scan.
    bool MayHaveEntryFor(const IID& iid) const noexcept {
        return (EntryFilter & VELInterfaceBit(iid)) != 0;
    }

private:
    friend struct VELDictionaryRegistry;
    friend VELMetaClass* fct_RetrieveMetaObject(const char*, int, VELMetaClass*, const char*,
                                                const char*, std::size_t);

    // Gives a late type, made by a look-up of its name, the values of its class's definition.
    void Define(int typeOfClass, VELMetaClass* base, const char* lateType, const char* library,
                std::size_t objectSize);

    std::string ClassName;
    IID ClassId{};
    int TypeCode = 0;
    VELMetaClass* Base = nullptr;
    std::string Library;
    std::size_t ObjectSize = 0;
    IID InterfaceId{};
    VELMetaClass* InterfaceMeta = nullptr;
    VELMetaClass* ExtensionMeta = nullptr;
    std::vector<VELMetaClass*> Extended;
    std::vector<const VELDictionaryEntry*> Entries;
    // The bits of the interfaces the entries serve.
    std::uint32_t EntryFilter = 0;
};

// Gives the meta-class of that class name, making it from these values the first time. A name
// that so far is only a late type (looked up with fct_FindMetaObject before its class was
// defined) becomes that class, in the same meta-class. Null when it cannot be allocated.
VELMetaClass* fct_RetrieveMetaObject(const char* className, int typeOfClass, VELMetaClass* base,
                                     const char* lateType, const char* library,
                                     std::size_t objectSize);
// Gives the meta-class of that name. A name nobody declared yet is a late type, which is
// declared by this call. Null only when it cannot be allocated.
VELMetaClass* fct_FindMetaObject(const char* name);
// The meta-class of an interface, made at first use; QueryInterface by name finds it.
VELMetaClass* VELInterfaceMetaObject(const IID& iid, const char* interfaceName);
