// Result codes and one-byte booleans that cross every interface of the host and the module.
//
//   HRESULT rc = container->Remove(object);
//   if (VEL_FAILED(rc)) ...
#pragma once

#include <cstdint>

using HRESULT = std::int32_t;
using VELBoolean = unsigned char;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

constexpr bool VEL_SUCCEEDED(HRESULT rc) {
    return rc >= 0;
}
constexpr bool VEL_FAILED(HRESULT rc) {
    return rc < 0;
}

inline constexpr VELBoolean VELFalse = 0;
inline constexpr VELBoolean VELTrue = 1;
