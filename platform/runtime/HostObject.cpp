#include "platform/runtime/HostObject.h"

#include <cassert>
#include <cstdint>

#include "platform/runtime/Dictionary.h"
#include "platform/runtime/MetaClass.h"
#include "platform/runtime/internal/RuntimeAccess.h"

VELHostObject::VELHostObject(const char* lateType)
    : LateTypeMeta(fct_FindMetaObject(lateType ? lateType : "")) {
    VELRuntimeAccess::MarkHostObject(this);
}

VELHostObject::~VELHostObject() {
    BeginDestruction();
    // TIE objects first: they point at the extension objects.
    ForEachSlot([](const Slot& slot) {
        if (slot.IsTie())
            delete slot.Object;
    });
    ForEachSlot([](const Slot& slot) {
        if (slot.IsExtension())
            delete slot.Object;
    });
}

template <class Visit> void VELHostObject::ForEachSlot(Visit visit) const {
    for (const Slot& slot : Inline) {
        if (slot.IsEmpty())
            return;
        visit(slot);
    }
    for (std::size_t i = 0; i < MoreSlots.size(); ++i)
        visit(MoreSlots[i]);
}

bool VELHostObject::AddSlot(const Slot& slot) noexcept {
    for (Slot& free : Inline) {
        if (free.IsEmpty()) {
            free = slot;
            return true;
        }
    }
    try {
        MoreSlots.push_back(slot);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

HRESULT VELHostObject::QueryInterface(const IID& iid, void** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (iid == IID_VELBaseUnknown) {
        VELHostObject::AddRef();
        *out = static_cast<VELBaseUnknown*>(this);
        return S_OK;
    }
    // The forwarding objects first: the docking casts on hot paths are answered there, and an
    // interface the object answers itself never gets one.
    if (VELBaseUnknown* tie = FindTie(iid)) {
        VELRuntimeAccess::AddRefForwarding(tie, this);
        *out = tie;
        return S_OK;
    }
    if (void* own = FindOwnInterface(iid)) {
        VELHostObject::AddRef();
        *out = own;
        return S_OK;
    }
    if (!LateTypeMeta || !LateTypeMeta->MayHaveEntryFor(iid))
        return E_NOINTERFACE;
    return AnswerFromDictionary(iid, out);
}

bool VELHostObject::IsForwardingAnswer(const VELBaseUnknown* answer) noexcept {
    const VELHostObject* host = HostBehind(answer);
    if (!host)
        return false;
    const Slot* held = host->FindSlot([&](const Slot& slot) { return slot.Object == answer; });
    return held && held->IsTie();
}

// Out of line, so that the casts answered before keep a light prologue.
[[gnu::noinline]] HRESULT VELHostObject::AnswerFromDictionary(const IID& iid, void** out) {
    for (const VELDictionaryEntry* entry : LateTypeMeta->GetEntries()) {
        if (!entry->Interface || !(entry->Interface->GetInterfaceId() == iid))
            continue;
        const HRESULT rc = AnswerFromEntry(*entry, out);
        if (rc != S_FALSE)
            return rc;
    }
    return E_NOINTERFACE;
}

// Out of line: most casts that reach the dictionary miss, and its scan stays light.
[[gnu::noinline]] HRESULT VELHostObject::AnswerFromEntry(const VELDictionaryEntry& entry,
                                                         void** out) {
    VELConditionFunction condition = VELDictionary::ConditionOf(entry);
    if (condition && condition(this) == 0)
        return S_FALSE;
    VELBaseUnknown* tie = entry.Creator ? entry.Creator(this, nullptr) : nullptr;
    if (!tie)
        return E_OUTOFMEMORY;
    // A TIE that did not reach its extension object cannot serve anything.
    if (tie->GetImpl(0) != static_cast<VELBaseUnknown*>(this)) {
        delete tie;
        return E_OUTOFMEMORY;
    }
    // A TIE the object cannot keep would outlive it; the extension stays, kept already.
    if (!AddSlot(Slot{&entry.Interface->GetInterfaceId(), tie})) {
        delete tie;
        return E_OUTOFMEMORY;
    }
    TieFilter |= VELInterfaceBit(entry.Interface->GetInterfaceId());
    // The TIE's first reference is the caller's; it counts for this object.
    VELHostObject::AddRef();
    *out = tie;
    return S_OK;
}

void VELHostObject::Destroy() {
    // Before the derived destructors run, so that no code they trigger reaches this object
    // through a weak reference.
    BeginDestruction();
    delete this;
}

void VELHostObject::BeginDestruction() noexcept {
    ReferenceCount = DestroyingCount;
    while (WeakReferences)
        WeakReferences->Unlink();
}

VELBaseUnknown* VELHostObject::GetImpl(int) const {
    return const_cast<VELHostObject*>(this);
}

const char* VELHostObject::GetLateType() const {
    return LateTypeMeta ? LateTypeMeta->GetClassName() : "";
}

int VELHostObject::ExtensionCount() const noexcept {
    int count = 0;
    ForEachSlot([&](const Slot& slot) { count += slot.IsExtension(); });
    return count;
}

namespace {

const void* ExtensionKey(const IID& extensionClassId) {
    return reinterpret_cast<const void*>(
        static_cast<std::uintptr_t>(extensionClassId.Low << 1 | 1u));
}

}  // namespace

VELBaseUnknown* VELHostObject::FindExtension(const IID& extensionClassId) const noexcept {
    const void* key = ExtensionKey(extensionClassId);
    const Slot* extension = FindSlot([&](const Slot& slot) { return slot.Key == key; });
    return extension ? extension->Object : nullptr;
}

HRESULT VELHostObject::AddExtension(const IID& extensionClassId, VELBaseUnknown* extension) {
    if (!AddSlot(Slot{ExtensionKey(extensionClassId), extension}))
        return E_OUTOFMEMORY;
    return S_OK;
}
