// VELRawCollPV and VELRawColldouble: plain collections of pointers and of doubles, indexed
// from 1. They own nothing: whoever puts a counted pointer in releases it before RemoveAll.
//
//   VELRawColldouble ids(0);
//   description->GetPointIds(ids);
//   for (int i = 1; i <= ids.Size(); ++i) use(ids[i]);
#pragma once

#include <new>
#include <stdexcept>

#include "platform/runtime/Result.h"
#include "platform/runtime/StorageAllocator.h"

namespace VELCollec {
// What RemoveAll does with the storage: keep it for reuse, or give it back.
enum MemoryHandling { KeepAllocation = 0, ReleaseAllocation = 1 };
}  // namespace VELCollec

// The values live in runtime storage (StorageAllocator.h): an Append that cannot have more of
// it answers E_OUTOFMEMORY and appends nothing, a copy that cannot be allocated is empty, and
// the initial size is only a hint. Nothing throws for want of memory.
template <class T>
class VELRawCollection {
public:
    explicit VELRawCollection(int initialSize = 0) noexcept {
        if (initialSize <= 0)
            return;
        try {
            Values.reserve(static_cast<std::size_t>(initialSize));
        } catch (const std::bad_alloc&) {
        }
    }
    VELRawCollection(const VELRawCollection& other) noexcept { CopyFrom(other); }
    VELRawCollection(VELRawCollection&&) noexcept = default;
    VELRawCollection& operator=(const VELRawCollection& other) noexcept {
        if (this != &other) {
            Values.clear();
            CopyFrom(other);
        }
        return *this;
    }
    VELRawCollection& operator=(VELRawCollection&&) noexcept = default;

    int Size() const noexcept { return static_cast<int>(Values.size()); }
    HRESULT Append(T value) noexcept {
        try {
            Values.push_back(value);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    T& operator[](int position) { return Values.at(Checked(position)); }
    const T& operator[](int position) const { return Values.at(Checked(position)); }
    void RemoveAll(VELCollec::MemoryHandling handling = VELCollec::ReleaseAllocation) noexcept {
        if (handling == VELCollec::ReleaseAllocation) {
            VELStorageVector<T> released;
            released.swap(Values);
            return;
        }
        Values.clear();
    }

private:
    void CopyFrom(const VELRawCollection& other) noexcept {
        try {
            Values = other.Values;
        } catch (const std::bad_alloc&) {
            Values.clear();
        }
    }
    std::size_t Checked(int position) const {
        if (position < 1 || position > Size())
            throw std::out_of_range("collection position outside 1..Size");
        return static_cast<std::size_t>(position - 1);
    }
    VELStorageVector<T> Values;
};

using VELRawCollPV = VELRawCollection<void*>;
using VELRawColldouble = VELRawCollection<double>;
