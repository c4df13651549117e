#include "platform/runtime/WeakRef.h"

#include "platform/runtime/HostObject.h"
#include "platform/runtime/internal/RuntimeAccess.h"

namespace {

VELHostObject* AnchorOf(VELBaseUnknown* target) {
    if (!target)
        return nullptr;
    return VELRuntimeAccess::AsHostObject(target->GetImpl(0));
}

}  // namespace

VELBaseUnknown_WR& VELBaseUnknown_WR::operator=(const VELBaseUnknown_WR& other) {
    if (this != &other)
        Assign(other.Target, other.Anchor);
    return *this;
}

VELBaseUnknown_WR& VELBaseUnknown_WR::operator=(VELBaseUnknown* target) {
    Assign(target);
    return *this;
}

VELBaseUnknown_var VELBaseUnknown_WR::Get() const {
    if (!Anchor)
        return VELBaseUnknown_var();
    Target->AddRef();
    return VELBaseUnknown_var::Adopt(Target);
}

void VELBaseUnknown_WR::Assign(VELBaseUnknown* target) { Assign(target, AnchorOf(target)); }

void VELBaseUnknown_WR::Assign(VELBaseUnknown* target, VELHostObject* anchor) {
    Unlink();
    if (!anchor)
        return;
    Target = target;
    Anchor = anchor;
    Next = anchor->WeakReferences;
    if (Next)
        Next->Previous = this;
    anchor->WeakReferences = this;
}

void VELBaseUnknown_WR::Unlink() noexcept {
    if (Anchor) {
        if (Previous)
            Previous->Next = Next;
        else
            Anchor->WeakReferences = Next;
        if (Next)
            Next->Previous = Previous;
    }
    Target = nullptr;
    Anchor = nullptr;
    Previous = nullptr;
    Next = nullptr;
}
