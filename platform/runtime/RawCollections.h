// VELRawCollPV and VELRawColldouble: plain collections of pointers and of doubles, indexed
// from 1. They own nothing: whoever puts a counted pointer in releases it before RemoveAll.
//
//   VELRawColldouble ids(0);
//   description->GetPointIds(ids);
//   for (int i = 1; i <= ids.Size(); ++i) use(ids[i]);
#pragma once

#include <stdexcept>
#include <vector>

namespace VELCollec {
// What RemoveAll does with the storage: keep it for reuse, or give it back.
enum MemoryHandling { KeepAllocation = 0, ReleaseAllocation = 1 };
}  // namespace VELCollec

template <class T>
class VELRawCollection {
public:
    explicit VELRawCollection(int initialSize = 0) {
        if (initialSize > 0)
            Values.reserve(static_cast<std::size_t>(initialSize));
    }

    int Size() const noexcept { return static_cast<int>(Values.size()); }
    void Append(T value) { Values.push_back(value); }
    T& operator[](int position) { return Values.at(Checked(position)); }
    const T& operator[](int position) const { return Values.at(Checked(position)); }
    void RemoveAll(VELCollec::MemoryHandling handling = VELCollec::ReleaseAllocation) {
        Values.clear();
        if (handling == VELCollec::ReleaseAllocation)
            Values.shrink_to_fit();
    }

private:
    std::size_t Checked(int position) const {
        if (position < 1 || position > Size())
            throw std::out_of_range("collection position outside 1..Size");
        return static_cast<std::size_t>(position - 1);
    }
    std::vector<T> Values;
};

using VELRawCollPV = VELRawCollection<void*>;
using VELRawColldouble = VELRawCollection<double>;
