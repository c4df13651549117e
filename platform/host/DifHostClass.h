// VELDifHostClass: the base of the host's concrete model classes (document, view, symbol,
// port, route, components).
//
// Besides the interfaces listed, such an object answers its own class identifier, so that any
// handle of it, or a list entry, casts back to the concrete class:
//
//   VELHandle<VELDifSymbol> symbol(listEntry);   // null when the entry is no host symbol
//
// The identifiers below belong to this host only; the docking module never asks for them.
#pragma once

#include "platform/runtime/HostObject.h"
#include "platform/runtime/InterfaceId.h"

inline constexpr std::uint64_t VELDifHostIidHigh = 0x56454C486F737400ull;

template <class Self, class... I> class VELDifHostClass : public VELHostImpl<I...> {
public:
    explicit VELDifHostClass(const char* lateType) : VELHostImpl<I...>(lateType) {}

protected:
    ~VELDifHostClass() override = default;

    void* FindOwnInterface(const IID& iid) noexcept override {
        if (iid == Self::Iid)
            return static_cast<Self*>(this);
        return VELHostImpl<I...>::FindOwnInterface(iid);
    }
};
