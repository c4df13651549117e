// The extension dictionary: which function makes the forwarding (TIE) object through which
// an object of a late type answers an interface.
//
// A module makes one static VELFillDictionary per pair of extension and interface; its
// constructor registers the entry for every late type the extension extends. The reserved
// pointer and the flags are stored with the entry and never read by the runtime; modules pass
// null and 1.
//
//   static VELFillDictionary entry(extensionMeta, VELIMyInterface::MetaObject(),
//                                  &CreateTIEVELIMyInterfaceVELEMyExtension, nullptr, 1);
#pragma once

#include <vector>

class VELBaseUnknown;
class VELMetaClass;

using VELTieCreator = VELBaseUnknown* (*)(VELBaseUnknown* object, VELBaseUnknown* second);
// Asked object by object whether an extension applies: nonzero when it does.
using VELConditionFunction = int (*)(VELBaseUnknown* object);

struct VELDictionaryEntry {
    VELMetaClass* Extension;
    VELMetaClass* Interface;
    VELTieCreator Creator;
    void* Reserved;
    int Flags;
    // The extension's condition function, found by name in the library that holds the
    // creator ("VELEFoo" has "VELFoo_Cond"); looked up at the entry's first use.
    mutable VELConditionFunction Condition = nullptr;
    mutable bool ConditionResolved = false;
};

class VELFillDictionary {
public:
    VELFillDictionary(VELMetaClass* extension, VELMetaClass* interfaceMeta, VELTieCreator creator,
                      void* reserved, int flags);
};

namespace VELDictionary {
// Every entry, in registration order. Entries live until the process ends.
std::vector<const VELDictionaryEntry*> AllEntries();
// The condition of an entry, null when the extension has none.
VELConditionFunction ConditionOf(const VELDictionaryEntry& entry);
}  // namespace VELDictionary
