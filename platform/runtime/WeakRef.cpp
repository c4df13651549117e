/*
 * Keeps each non-empty weak reference in a linked list that starts in its target's host object.
 * Assigning leaves the old list and then joins the new one at its head.
 */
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

// Copies only the target; the links belong to this reference's own place in the list.
VELBaseUnknown_WR& VELBaseUnknown_WR::operator=(const VELBaseUnknown_WR& other) {
    if (this != &other)
        Assign(other.Target);
    return *this;
}

VELBaseUnknown_WR& VELBaseUnknown_WR::operator=(VELBaseUnknown* target) {
    Assign(target);
    return *this;
}

VELBaseUnknown_var VELBaseUnknown_WR::Get() const {
    if (!Target)
        return VELBaseUnknown_var();
    Target->AddRef();
    return VELBaseUnknown_var::Adopt(Target);
}

void VELBaseUnknown_WR::Assign(VELBaseUnknown* target) {
    VELHostObject* anchor = AnchorOf(target);
    // Runs before the anchor test, so assigning null or an object without a host object empties
    // the reference.
    Unlink();
    if (!anchor)
        return;
    Target = target;
    Next = anchor->WeakReferences;
    // The former first reference is now reached through this one's Next.
    if (Next)
        Next->PointedFrom = &Next;
    PointedFrom = &anchor->WeakReferences;
    anchor->WeakReferences = this;
}

void VELBaseUnknown_WR::Unlink() noexcept {
    // PointedFrom is valid only while Target is set, so unlinking an empty reference does nothing.
    if (Target) {
        *PointedFrom = Next;
        if (Next)
            Next->PointedFrom = PointedFrom;
    }
    Target = nullptr;
    PointedFrom = nullptr;
    Next = nullptr;
}
