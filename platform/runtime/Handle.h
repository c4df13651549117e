// Counted handles: VELBaseUnknown_var and one typed handle per interface.
//
// Building a typed handle from any object or handle is a cast: it asks the object for the
// interface and gives a null handle when it is not answered. A handle holds one reference;
// copying adds one, destruction releases it. reset, swap, release and the comparisons work as
// those of the standard smart pointers.
//
//   VELIDifSymbol_var symbol(anyHandle);   // null when anyHandle is no diagram symbol
//   if (!symbol) return;
//   symbol->GetBoundingBox(...);           // calling through a null handle throws
//   VELNullHandleError
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/runtime/BaseUnknown.h"

// Raised by a call through a null handle: a caller that did not test its handle first.
class VELNullHandleError : public std::logic_error {
public:
    VELNullHandleError() : std::logic_error("call through a null handle") {}
};

template <class I> class VELHandle {
public:
    using Interface = I;

    VELHandle() noexcept = default;
    VELHandle(std::nullptr_t) noexcept {}

    // A cast of the object to I; no cast is needed when J already is an I.
    template <class J, std::enable_if_t<std::is_base_of_v<VELBaseUnknown, J>, int> = 0>
    VELHandle(J* object) : Pointer(CastFrom(object)) {}

    VELHandle(const VELHandle& other) noexcept : Pointer(other.Pointer) {
        if (Pointer)
            Pointer->AddRef();
    }
    VELHandle(VELHandle&& other) noexcept : Pointer(std::exchange(other.Pointer, nullptr)) {}

    template <class J>
    VELHandle(const VELHandle<J>& other) : Pointer(CastFrom(other.GetPointer())) {}

    ~VELHandle() {
        if (Pointer)
            Pointer->Release();
    }

    VELHandle& operator=(const VELHandle& other) noexcept {
        VELHandle copy(other);
        std::swap(Pointer, copy.Pointer);
        return *this;
    }
    VELHandle& operator=(VELHandle&& other) noexcept {
        VELHandle moved(std::move(other));
        std::swap(Pointer, moved.Pointer);
        return *this;
    }
    VELHandle& operator=(std::nullptr_t) noexcept {
        VELHandle empty;
        std::swap(Pointer, empty.Pointer);
        return *this;
    }

    // Takes over a reference that the caller already holds. An object that is no I, or that
    // holds I more than once (a host class with several interfaces), is cast first.
    template <class J> static VELHandle Adopt(J* object) {
        if constexpr (std::is_convertible_v<J*, I*>) {
            VELHandle handle;
            handle.Pointer = object;
            return handle;
        } else {
            VELHandle handle(object);
            if (object)
                object->Release();
            return handle;
        }
    }
    // Gives up the reference without releasing it: the caller now owns it.
    [[nodiscard]] I* release() noexcept { return std::exchange(Pointer, nullptr); }
    // Releases the reference and leaves the handle null.
    void reset() noexcept { *this = nullptr; }
    void swap(VELHandle& other) noexcept { std::swap(Pointer, other.Pointer); }
    friend void swap(VELHandle& a, VELHandle& b) noexcept { a.swap(b); }

    I* operator->() const {
        if (!Pointer)
            throw VELNullHandleError();
        return Pointer;
    }
    I& operator*() const { return *operator->(); }
    bool operator!() const noexcept { return Pointer == nullptr; }
    explicit operator bool() const noexcept { return Pointer != nullptr; }
    I* GetPointer() const noexcept { return Pointer; }

    // The interface pointers held, as the standard smart pointers compare; IsSameObject below
    // compares host objects instead.
    friend bool operator==(const VELHandle& a, const VELHandle& b) noexcept {
        return a.Pointer == b.Pointer;
    }
    friend bool operator==(const VELHandle& a, std::nullptr_t) noexcept { return !a.Pointer; }
    friend std::strong_ordering operator<=>(const VELHandle& a, const VELHandle& b) noexcept {
        // std::less, unlike the built-in comparison, orders unrelated pointers.
        const std::less<I*> less;
        if (less(a.Pointer, b.Pointer))
            return std::strong_ordering::less;
        return less(b.Pointer, a.Pointer) ? std::strong_ordering::greater
                                          : std::strong_ordering::equal;
    }

    // Whether both handles lead to the same host object, whatever interface each holds.
    template <class J> bool IsSameObject(const VELHandle<J>& other) const noexcept {
        if (!Pointer || !other.GetPointer())
            return false;
        return Pointer->GetImpl(0) == other.GetPointer()->GetImpl(0);
    }

private:
    template <class J> static I* CastFrom(J* object) {
        if (!object)
            return nullptr;
        if constexpr (std::is_convertible_v<J*, I*>) {
            I* same = object;
            same->AddRef();
            return same;
        } else {
            void* out = nullptr;
            if (VEL_FAILED(object->QueryInterface(I::Iid, &out)))
                return nullptr;
            return static_cast<I*>(out);
        }
    }

    I* Pointer = nullptr;
};

using VELBaseUnknown_var = VELHandle<VELBaseUnknown>;
