// VELHostObject: the base of every host object (document, view, symbol, port, route), an
// object with a late type that extensions extend.
//
// A cast answers, in this order: IID_VELBaseUnknown, the forwarding (TIE) objects already made
// for it, the object's own interfaces, then the dictionary entries of its late type (skipping
// an entry whose condition answers 0 for this object). An interface the object answers itself
// never gets a forwarding object, so the first two never answer the same interface. Extension and
// TIE objects are made once per host object and live exactly as long as it: a second cast allocates
// nothing. A host object's second object pointer designates itself: that is how the runtime
// tells host objects from other objects without a run-time type lookup. A host class lists its
// own interfaces through VELHostImpl:
//
//   class MySymbol final : public VELHostImpl<VELIDifSymbol, VELISpecObject> { ... };
#pragma once

#include <cassert>
#include <cstdint>

#include "platform/runtime/BaseUnknown.h"
#include "platform/runtime/FrontRoomVector.h"
#include "platform/runtime/Result.h"
#include "platform/runtime/WeakRef.h"

struct VELDictionaryEntry;

class VELHostObject : public VELBaseUnknown {
public:
    // Unknown late type names are declared by this constructor.
    explicit VELHostObject(const char* lateType);

    using VELBaseUnknown::QueryInterface;
    HRESULT QueryInterface(const IID& iid, void** out) override;
    // Inline: every handle copy of a host object or of its forwarding objects ends here.
    std::uint32_t AddRef() override {
        assert(ReferenceCount >= 0 && "AddRef on a host object being destroyed");
        return static_cast<std::uint32_t>(++ReferenceCount);
    }
    std::uint32_t Release() override {
        assert(ReferenceCount > 0 && "released more often than referenced");
        const std::int32_t left = --ReferenceCount;
        if (left == 0)
            Destroy();
        return static_cast<std::uint32_t>(left);
    }
    VELBaseUnknown* GetImpl(int level = 0) const override;

    const char* GetLateType() const;
    // Extension objects made for this object so far (for tests and measurements).
    int ExtensionCount() const noexcept;

    // The host object behind `object`: the object itself, or the end of its implementation
    // pointers, found without a virtual call; null when that is no host object.
    static VELHostObject* HostBehind(const VELBaseUnknown* object) noexcept {
        return object ? AsHost(object->ChainEnd()) : nullptr;
    }
    // Whether `answer`, given by a cast, is a forwarding object of the host object behind it.
    // Such an answer is final: every later cast of that host object to the same interface gives
    // the same object, for as long as the host object lives. Any other answer may change.
    static bool IsForwardingAnswer(const VELBaseUnknown* answer) noexcept;
    // The forwarding object made for iid on the host object behind `object` (the object itself,
    // or the end of its implementation pointers), with no reference added: what a cast of that
    // host object to iid answers. Null when there is none yet (the cast may still answer, from
    // the object's own interfaces or the dictionary). Inline: the walks look up every child so.
    static VELBaseUnknown* ForwardingObject(const VELBaseUnknown* object, const IID& iid) noexcept {
        const VELHostObject* host = HostBehind(object);
        return host ? host->FindTie(iid) : nullptr;
    }
    // The interface iid that the host object behind `object` answers itself, with no reference
    // added: what a cast of it answers, for a call made at once while the caller keeps the
    // object alive. Null when it answers iid otherwise or not at all (a cast may still answer,
    // from a forwarding object or the dictionary). Inline: the adapters read every box so.
    static void* OwnInterface(const VELBaseUnknown* object, const IID& iid) noexcept {
        VELHostObject* host = HostBehind(object);
        // The base interface is answered before any other and is no interface of the class's own.
        if (!host || iid == IID_VELBaseUnknown)
            return nullptr;
        return host->FindOwnInterface(iid);
    }

    // A reference added to or released from the object at the end of `object`'s chain of
    // implementation pointers: no virtual call when that is a host object, as it is for every
    // forwarding and extension object that reached one. Inline: every copy of a handle held
    // through a forwarding object ends here.
    static std::uint32_t AddRefBehind(const VELBaseUnknown* object) {
        VELBaseUnknown* end = object->ChainEnd();
        if (VELHostObject* host = AsHost(end))
            return host->VELHostObject::AddRef();
        return end->AddRef();
    }
    static std::uint32_t ReleaseBehind(const VELBaseUnknown* object) {
        VELBaseUnknown* end = object->ChainEnd();
        if (VELHostObject* host = AsHost(end))
            return host->VELHostObject::Release();
        return end->Release();
    }
    // A cast of the object at the end of `object`'s chain: what a forwarding object asks for
    // an interface it does not serve itself.
    static HRESULT QueryBehind(const VELBaseUnknown* object, const IID& iid, void** out) {
        return object->ChainEnd()->QueryInterface(iid, out);
    }

    // For Tie_Construct: the extension object of an extension class, and its registration.
    VELBaseUnknown* FindExtension(const IID& extensionClassId) const noexcept;
    // E_OUTOFMEMORY, registering nothing, when the table cannot grow.
    HRESULT AddExtension(const IID& extensionClassId, VELBaseUnknown* extension);

protected:
    ~VELHostObject() override;
    // The object's own interfaces; VELHostImpl answers them.
    virtual void* FindOwnInterface(const IID& iid) noexcept { return nullptr; }

private:
    friend class VELBaseUnknown_WR;
    friend struct VELRuntimeAccess;

    // The object as a host object, or null: a host object's second object pointer designates
    // itself, which no other object's does, so no run-time type lookup is needed.
    static VELHostObject* AsHost(VELBaseUnknown* object) noexcept {
        if (!object || object->SecondObject != object)
            return nullptr;
        return static_cast<VELHostObject*>(object);
    }

    // A TIE's slot is keyed by the address of its interface's identifier (its meta-class's,
    // which lives as long as the process), an extension's by its class id (runtime-assigned,
    // unique Low) shifted up past a set low bit, which no identifier's address has: the key
    // tells the kind, and a slot is two words. An empty slot has no key.
    struct Slot {
        const void* Key = nullptr;
        VELBaseUnknown* Object = nullptr;

        bool IsEmpty() const noexcept { return Key == nullptr; }
        bool IsTie() const noexcept { return Key && !(reinterpret_cast<std::uintptr_t>(Key) & 1u); }
        bool IsExtension() const noexcept { return reinterpret_cast<std::uintptr_t>(Key) & 1u; }
    };
    static constexpr int InlineSlots = 4;
    // The reference count from the start of the destruction on: below zero, so that the
    // asserts of AddRef and Release catch a reference taken or dropped then, and far enough
    // that no such call brings it back to zero.
    static constexpr std::int32_t DestroyingCount = INT32_MIN / 2;

    HRESULT AnswerFromDictionary(const IID& iid, void** out);
    // The answer of one entry for iid: S_FALSE when its condition answers 0 for this object.
    HRESULT AnswerFromEntry(const VELDictionaryEntry& entry, void** out);
    // The TIE made for iid, or null: the identifier is compared by address, then by value.
    VELBaseUnknown* FindTie(const IID& iid) const noexcept;
    void BeginDestruction() noexcept;
    void Destroy();
    // False when the table cannot grow; it is then unchanged.
    bool AddSlot(const Slot& slot) noexcept;
    template <class Visit> void ForEachSlot(Visit visit) const;
    // The first slot that `match` accepts, or null.
    template <class Match> const Slot* FindSlot(Match match) const noexcept;

    // The bits (VELInterfaceBit) of the forwarding objects' interfaces: a cast to an interface
    // whose bit is clear has no forwarding object to look for (most casts that reach the slots
    // are of the object's own interfaces, or miss). It fills the four bytes after the
    // reference count.
    std::uint32_t TieFilter = 0;
    VELMetaClass* LateTypeMeta = nullptr;
    VELBaseUnknown_WR* WeakReferences = nullptr;
    Slot Inline[InlineSlots];
    VELFrontRoomVector<Slot> MoreSlots;
};

// Inlined into every cast, which scans the slots first.
template <class Match>
[[gnu::always_inline]] inline const VELHostObject::Slot*
VELHostObject::FindSlot(Match match) const noexcept {
    for (const Slot& slot : Inline) {
        if (slot.IsEmpty())
            return nullptr;
        if (match(slot))
            return &slot;
    }
    for (std::size_t i = 0; i < MoreSlots.size(); ++i) {
        if (match(MoreSlots[i]))
            return &MoreSlots[i];
    }
    return nullptr;
}

// Inlined into every cast and every look-up of a forwarding object.
[[gnu::always_inline]] inline VELBaseUnknown*
VELHostObject::FindTie(const IID& iid) const noexcept {
    if (!(TieFilter & VELInterfaceBit(iid)))
        return nullptr;
    const Slot* tie = FindSlot([&](const Slot& slot) {
        const auto* served = static_cast<const IID*>(slot.Key);
        return slot.IsTie() && (served == &iid || *served == iid);
    });
    return tie ? tie->Object : nullptr;
}

// A host class that answers the interfaces I... itself. It unifies the base-object operations
// of all its interface bases on the one host object.
template <class... I> class VELHostImpl : public VELHostObject, public I... {
public:
    explicit VELHostImpl(const char* lateType) : VELHostObject(lateType) {}

    HRESULT QueryInterface(const IID& iid, void** out) override {
        return VELHostObject::QueryInterface(iid, out);
    }
    HRESULT QueryInterface(const char* name, void** out) override {
        return VELHostObject::QueryInterface(name, out);
    }
    std::uint32_t AddRef() override { return VELHostObject::AddRef(); }
    std::uint32_t Release() override { return VELHostObject::Release(); }
    HRESULT GetTypeInfoCount(unsigned int* count) override {
        return VELHostObject::GetTypeInfoCount(count);
    }
    HRESULT GetTypeInfo(unsigned int index, std::uint32_t locale, void** info) override {
        return VELHostObject::GetTypeInfo(index, locale, info);
    }
    HRESULT GetIDsOfNames(const IID& iid, char** names, unsigned int count, std::uint32_t locale,
                          std::int32_t* ids) override {
        return VELHostObject::GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT Invoke(std::int32_t member, const IID& iid, std::uint32_t locale, std::uint16_t flags,
                   void* params, void* result, void* exception, unsigned int* argError) override {
        return VELHostObject::Invoke(member, iid, locale, flags, params, result, exception,
                                     argError);
    }
    VELMetaClass* GetMetaObject() const override { return VELHostObject::GetMetaObject(); }
    const char* IsA() const override { return VELHostObject::IsA(); }
    int IsAKindOf(const char* name) const override { return VELHostObject::IsAKindOf(name); }
    VELBaseUnknown* GetImpl(int level = 0) const override { return VELHostObject::GetImpl(level); }
    void SetImpl(VELBaseUnknown* impl, int level = 0) override {
        VELHostObject::SetImpl(impl, level);
    }
    int IsNull() const override { return VELHostObject::IsNull(); }
    int IsEqual(const VELBaseUnknown* other) const override {
        return VELHostObject::IsEqual(other);
    }
    void ChangeComponentState(int from, int to, int notify) override {
        VELHostObject::ChangeComponentState(from, to, notify);
    }

    using VELHostObject::operator new;
    using VELHostObject::operator delete;

protected:
    ~VELHostImpl() override = default;

    void* FindOwnInterface(const IID& iid) noexcept override {
        void* found = nullptr;
        ((found == nullptr && iid == I::Iid ? (found = static_cast<I*>(this)) : nullptr), ...);
        return found;
    }
};
