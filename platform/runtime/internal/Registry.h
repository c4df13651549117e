// The runtime's process-wide tables: meta-classes by name and dictionary entries in
// registration order. Private to the object runtime.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Dictionary.h"
#include "platform/runtime/MetaClass.h"

struct VELDictionaryRegistry {
    // Looked up by the name's characters where they lie: every host object looks up its late
    // type when it is made, and a name longer than a string's inline buffer would otherwise be
    // copied to the heap for each.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::unordered_map<std::string, VELMetaClass*, NameHash, std::equal_to<>> MetaByName;
    // A deque keeps entry addresses stable while entries are added.
    std::deque<VELDictionaryEntry> Entries;
    std::uint64_t NextClassId = 1;

    static VELDictionaryRegistry& Get();

    VELMetaClass* Find(const char* name) const;
    void Add(VELMetaClass* meta);
    // Registers the entry under every late type the extension extends.
    void Register(VELMetaClass* lateType, const VELDictionaryEntry* entry);
    void AssignClassId(VELMetaClass* meta);
    // The entries of an extension, for late types it is extended to after registration.
    std::vector<const VELDictionaryEntry*> EntriesOf(const VELMetaClass* extension) const;
};
