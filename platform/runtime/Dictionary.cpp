/*
 * Records which creator serves a pair of extension and interface, and finds the function that
 * tells whether the extension applies to an object. The VELFillDictionary constructor stores the
 * entry first, then registers its address under each late type. ConditionOf searches by name on
 * the first request and keeps the result in the entry.
 */
#include "platform/runtime/Dictionary.h"

#include <cstring>
#include <string>

#include "platform/runtime/MetaClass.h"
#include "platform/runtime/ModuleLoader.h"
#include "platform/runtime/internal/Registry.h"

VELFillDictionary::VELFillDictionary(VELMetaClass* extension, VELMetaClass* interfaceMeta,
                                     VELTieCreator creator, void* reserved, int flags) {
    VELDictionaryRegistry& registry = VELDictionaryRegistry::Get();
    registry.Entries.push_back(
        VELDictionaryEntry{extension, interfaceMeta, creator, reserved, flags});
    // The registry keeps this address, so Entries must not move its elements when it grows.
    const VELDictionaryEntry* entry = &registry.Entries.back();
    // Such an entry is still listed by AllEntries, but is registered under no late type.
    if (!extension)
        return;
    for (VELMetaClass* lateType : extension->GetExtendedLateTypes())
        registry.Register(lateType, entry);
}

namespace {

// "VELEFoo" has the condition "VELFoo_Cond"; other names have none.
std::string ConditionName(const char* extensionName) {
    if (!extensionName || std::strncmp(extensionName, "VELE", 4) != 0)
        return std::string();
    return std::string("VEL") + (extensionName + 4) + "_Cond";
}

// Looks the condition up among the exported functions of the library that holds the creator.
VELConditionFunction FindCondition(const VELDictionaryEntry& entry) {
    const std::string name =
        ConditionName(entry.Extension ? entry.Extension->GetClassName() : nullptr);
    if (name.empty() || !entry.Creator)
        return nullptr;
    return reinterpret_cast<VELConditionFunction>(
        VELFindExportBeside(reinterpret_cast<const void*>(entry.Creator), name.c_str()));
}

}  // namespace

namespace VELDictionary {

std::vector<const VELDictionaryEntry*> AllEntries() {
    std::vector<const VELDictionaryEntry*> all;
    for (const VELDictionaryEntry& entry : VELDictionaryRegistry::Get().Entries)
        all.push_back(&entry);
    return all;
}

VELConditionFunction ConditionOf(const VELDictionaryEntry& entry) {
    // A separate flag is needed because null is a valid result: without it, an extension that has
    // no condition would be searched for again on every call.
    if (!entry.ConditionResolved) {
        entry.Condition = FindCondition(entry);
        entry.ConditionResolved = true;
    }
    return entry.Condition;
}

}  // namespace VELDictionary
