#pragma once

#include <cstdint>

// The result of every operation of the navigation core. The top three bits say what happened,
// the low 24 bits carry details; the core reports through these and logs nothing.
using NavStatus = uint32_t;

constexpr NavStatus kNavFailure = 0x80000000u;
constexpr NavStatus kNavSuccess = 0x40000000u;
constexpr NavStatus kNavInProgress = 0x20000000u;
constexpr NavStatus kNavStatusDetailMask = 0x00FFFFFFu;
constexpr NavStatus kNavWrongMagic = 0x00000001u;
constexpr NavStatus kNavWrongVersion = 0x00000002u;
// Also "no free tile slot".
constexpr NavStatus kNavOutOfMemory = 0x00000004u;
constexpr NavStatus kNavInvalidParameter = 0x00000008u;
constexpr NavStatus kNavBufferTooSmall = 0x00000010u;
constexpr NavStatus kNavOutOfNodes = 0x00000020u;
constexpr NavStatus kNavPartialResult = 0x00000040u;

inline bool NavStatusFailed(NavStatus status)
{
    return (status & kNavFailure) != 0;
}

inline bool NavStatusSucceeded(NavStatus status)
{
    return (status & kNavSuccess) != 0;
}

inline bool NavStatusInProgress(NavStatus status)
{
    return (status & kNavInProgress) != 0;
}

inline bool NavStatusHasDetail(NavStatus status, NavStatus detail)
{
    return (status & detail) != 0;
}

// A polygon of the tile mesh: from the least significant bit its index in the tile, the tile
// slot's index and the slot's salt, in widths the tile mesh fixes. 0 means no polygon.
using NavPolyRef = uint32_t;
