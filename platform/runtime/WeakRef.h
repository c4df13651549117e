// VELBaseUnknown_WR: a weak reference that holds no reference and never dangles.
//
// It keeps the pointer it was given (an interface of a host object, or the host object
// itself) and links itself to that object's host object, which empties it when it dies.
// Objects that extend no host object (notifications, mementos) cannot be weakly referenced:
// the reference then stays empty.
//
//   VELBaseUnknown_WR father = container.GetPointer();
//   VELBaseUnknown_var alive = father.Get();   // null once the container is gone
#pragma once

#include "platform/runtime/Handle.h"

class VELHostObject;

class VELBaseUnknown_WR {
public:
    VELBaseUnknown_WR() noexcept = default;
    VELBaseUnknown_WR(VELBaseUnknown* target) { Assign(target); }
    VELBaseUnknown_WR(const VELBaseUnknown_WR& other) { Assign(other.Target); }
    VELBaseUnknown_WR& operator=(const VELBaseUnknown_WR& other);
    VELBaseUnknown_WR& operator=(VELBaseUnknown* target);
    ~VELBaseUnknown_WR() { Unlink(); }

    // The target while it lives, else a null handle.
    VELBaseUnknown_var Get() const;
    operator VELBaseUnknown_var() const { return Get(); }
    bool IsEmpty() const noexcept { return Target == nullptr; }
    // The target while it lives, else null, without a reference: for a call made at once,
    // where nothing in between can release the target.
    VELBaseUnknown* Peek() const noexcept { return Target; }

private:
    friend class VELHostObject;
    void Assign(VELBaseUnknown* target);
    void Unlink() noexcept;

    // Set only while linked to a living host object.
    VELBaseUnknown* Target = nullptr;
    // The link that points at this reference: the host object's first one or the Next of the
    // reference before, so that unlinking needs neither the host object nor a back pointer.
    VELBaseUnknown_WR** PointedFrom = nullptr;
    VELBaseUnknown_WR* Next = nullptr;
};
