/*
 * Finds or makes meta-classes by name in one process-wide registry, so that callers asking for the
 * same name share the same object. A name looked up before its class is defined gets a late type
 * as placeholder, which the definition later fills in place. Dictionary entries are listed on late
 * types, and extending a further late type replays the extension's entries onto it. The factories
 * look a name up before they construct and add, because adding does not replace a name already
 * present.
 */
#include "platform/runtime/MetaClass.h"

#include <cstring>

#include "platform/runtime/Allocator.h"
#include "platform/runtime/internal/Registry.h"

namespace {

constexpr std::uint64_t ClassIdHigh = 0x56454C4D65746100ull;

std::string OrEmpty(const char* text) {
    return text ? std::string(text) : std::string();
}

}  // namespace

VELMetaClass::VELMetaClass(const char* className, int typeOfClass, VELMetaClass* base,
                           const char* lateType, const char* library, std::size_t objectSize)
    : ClassName(OrEmpty(className)), TypeCode(typeOfClass), Base(base), Library(OrEmpty(library)),
      ObjectSize(objectSize) {
    if (lateType && *lateType)
        Extended.push_back(fct_FindMetaObject(lateType));
}

VELMetaClass::VELMetaClass(const IID& interfaceId, const char* interfaceName,
                           VELMetaClass* interfaceMeta, VELMetaClass* extensionMeta,
                           int typeOfClass)
    : ClassName(OrEmpty(interfaceName)), TypeCode(typeOfClass), InterfaceId(interfaceId),
      InterfaceMeta(interfaceMeta), ExtensionMeta(extensionMeta) {
    // Numbered here, so VELInterfaceMetaObject does not call AssignClassId again; the other
    // constructor leaves the numbering to its factories.
    VELDictionaryRegistry::Get().AssignClassId(this);
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor, which is what the null checks in the factories rely on.
void* VELMetaClass::operator new(std::size_t size) noexcept {
    return VELAllocator::Allocate(size, VELAllocator::Kind::Permanent);
}

void VELMetaClass::operator delete(void* block, std::size_t size) noexcept {
    VELAllocator::Free(block, size, VELAllocator::Kind::Permanent);
}

void VELMetaClass::Define(int typeOfClass, VELMetaClass* base, const char* lateType,
                          const char* library, std::size_t objectSize) {
    TypeCode = typeOfClass;
    Base = base;
    Library = OrEmpty(library);
    ObjectSize = objectSize;
    // SetExtensionOf may already have run on the placeholder, so the defining late type goes in
    // front: with A added earlier and B given here, the list becomes B, A. ClassId is left alone
    // and stays the one given at the first look-up.
    if (lateType && *lateType)
        Extended.insert(Extended.begin(), fct_FindMetaObject(lateType));
}

void VELMetaClass::SetExtensionOf(VELMetaClass* lateType) {
    if (!lateType)
        return;
    // A late type already listed ends the call, otherwise the replay below would register the same
    // entries on it twice.
    for (VELMetaClass* known : Extended) {
        if (known == lateType)
            return;
    }
    Extended.push_back(lateType);
    VELDictionaryRegistry& registry = VELDictionaryRegistry::Get();
    // EntriesOf returns its own vector, so Register can append to the late type's list while this
    // loop runs.
    for (const VELDictionaryEntry* entry : registry.EntriesOf(this))
        registry.Register(lateType, entry);
}

// Follows the Base chain comparing names, so an unknown name gives 0 without declaring a late
// type, as a look-up through fct_FindMetaObject would. Extended late types do not count as bases.
int VELMetaClass::IsAKindOf(const char* className) const {
    if (!className)
        return 0;
    for (const VELMetaClass* meta = this; meta; meta = meta->Base) {
        if (meta->ClassName == className)
            return 1;
    }
    return 0;
}

VELMetaClass* fct_RetrieveMetaObject(const char* className, int typeOfClass, VELMetaClass* base,
                                     const char* lateType, const char* library,
                                     std::size_t objectSize) {
    VELDictionaryRegistry& registry = VELDictionaryRegistry::Get();
    if (VELMetaClass* known = registry.Find(className)) {
        // A name looked up before its class was defined is a late type so far: the definition
        // turns that very entry into the class, so that whoever holds it sees the class.
        if (known->TypeCode == VELMetaClass::LateType && typeOfClass != VELMetaClass::LateType)
            known->Define(typeOfClass, base, lateType, library, objectSize);
        // A class that is already defined is returned unchanged and the arguments of this call are
        // ignored.
        return known;
    }
    // The constructor looks up lateType and may register and number it first: if both names are
    // new and the next number is 5, the late type gets 5 and this class 6.
    auto* meta = new VELMetaClass(className, typeOfClass, base, lateType, library, objectSize);
    if (!meta)
        return nullptr;
    registry.AssignClassId(meta);
    registry.Add(meta);
    return meta;
}

VELMetaClass* fct_FindMetaObject(const char* name) {
    VELDictionaryRegistry& registry = VELDictionaryRegistry::Get();
    if (VELMetaClass* known = registry.Find(name))
        return known;
    auto* meta = new VELMetaClass(name, VELMetaClass::LateType, nullptr, nullptr, nullptr, 0);
    if (!meta)
        return nullptr;
    registry.AssignClassId(meta);
    registry.Add(meta);
    return meta;
}

VELMetaClass* VELInterfaceMetaObject(const IID& iid, const char* interfaceName) {
    VELDictionaryRegistry& registry = VELDictionaryRegistry::Get();
    if (VELMetaClass* known = registry.Find(interfaceName))
        return known;
    auto* meta = new VELMetaClass(iid, interfaceName, nullptr, nullptr, VELMetaClass::Interface);
    if (!meta)
        return nullptr;
    registry.Add(meta);
    return meta;
}

VELDictionaryRegistry& VELDictionaryRegistry::Get() {
    // Never destroyed: modules' static registrations may outlive any static of ours.
    static auto* registry = new VELDictionaryRegistry;
    return *registry;
}

VELMetaClass* VELDictionaryRegistry::Find(const char* name) const {
    // A null name is looked up as an empty one, matching what OrEmpty stores for it.
    auto found = MetaByName.find(std::string_view(name ? name : ""));
    return found == MetaByName.end() ? nullptr : found->second;
}

void VELDictionaryRegistry::Add(VELMetaClass* meta) {
    MetaByName.emplace(meta->ClassName, meta);
}

void VELDictionaryRegistry::AssignClassId(VELMetaClass* meta) {
    meta->ClassId = IID{ClassIdHigh, NextClassId++};
}

void VELDictionaryRegistry::Register(VELMetaClass* lateType, const VELDictionaryEntry* entry) {
    if (!lateType)
        return;
    lateType->Entries.push_back(entry);
    // Bits are only ever added, so a set bit may come from another interface and still needs a
    // scan, while a clear one rules the interface out. An entry without an interface is listed but
    // sets no bit.
    if (entry->Interface)
        lateType->EntryFilter |= VELInterfaceBit(entry->Interface->GetInterfaceId());
}

std::vector<const VELDictionaryEntry*>
VELDictionaryRegistry::EntriesOf(const VELMetaClass* extension) const {
    std::vector<const VELDictionaryEntry*> found;
    // Iterates by reference because the addresses of the registry's own elements are handed out
    // and kept by late types.
    for (const VELDictionaryEntry& entry : Entries) {
        if (entry.Extension == extension)
            found.push_back(&entry);
    }
    return found;
}
