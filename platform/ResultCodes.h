#pragma once

// Result codes of the device layer.
//
// The game was written against Direct3D, whose operations answer with 32-bit
// result codes, and it writes those codes to its log. Our device layer keeps
// the same values, so a log line reads the same whatever draws the frame.
// Negative values are failures.

#include <cstdint>

namespace platform {

using Result = int32_t;

inline constexpr Result kOk = 0;
inline constexpr Result kFail = static_cast<Result>(0x80004005);             // E_FAIL
inline constexpr Result kOutOfMemory = static_cast<Result>(0x8007000E);      // E_OUTOFMEMORY
inline constexpr Result kInvalidArg = static_cast<Result>(0x80070057);       // E_INVALIDARG
inline constexpr Result kNotImplemented = static_cast<Result>(0x80004001);   // E_NOTIMPL
inline constexpr Result kOutOfVideoMemory = static_cast<Result>(0x8876017C); // D3DERR_OUTOFVIDEOMEMORY
inline constexpr Result kWrongTextureFormat = static_cast<Result>(0x88760818);
inline constexpr Result kConflictingRenderState = static_cast<Result>(0x88760821);
inline constexpr Result kDriverInternalError = static_cast<Result>(0x88760827);
inline constexpr Result kNotFound = static_cast<Result>(0x88760866);
inline constexpr Result kMoreData = static_cast<Result>(0x88760867);
inline constexpr Result kDeviceLost = static_cast<Result>(0x88760868);     // D3DERR_DEVICELOST
inline constexpr Result kDeviceNotReset = static_cast<Result>(0x88760869); // D3DERR_DEVICENOTRESET
inline constexpr Result kNotAvailable = static_cast<Result>(0x8876086A);   // D3DERR_NOTAVAILABLE
inline constexpr Result kInvalidDevice = static_cast<Result>(0x8876086B);
inline constexpr Result kInvalidCall = static_cast<Result>(0x8876086C); // D3DERR_INVALIDCALL

inline bool Failed(Result r) { return r < 0; }
inline bool Succeeded(Result r) { return r >= 0; }

// Their names and descriptions for the log: app/ResultCodes.h.

} // namespace platform
