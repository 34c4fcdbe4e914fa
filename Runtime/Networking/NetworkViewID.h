#pragma once

#include "Runtime/Networking/NetBitStream.h"

#include <cstdint>
#include <string>

// The identity by which peers name one networked object. Three 32-bit words in this order, the
// layout the managed NetworkViewID shares: the level prefix of a scene identifier, the number, and
// the type (1 for a view placed in a scene, 0 for one handed out at run time). All zero is the
// unassigned identifier.
struct NetworkViewID
{
    uint32_t levelPrefix = 0;
    uint32_t id = 0;
    uint32_t type = 0;

    // The largest numbers the compact form can carry.
    static constexpr uint32_t kLargestAllocatedID = 536870911;
    static constexpr uint32_t kLargestSceneID = 16383;
    static constexpr uint32_t kLargestLevelPrefix = 32767;

    static NetworkViewID MakeAllocatedID(uint32_t number) { return NetworkViewID{0, number, 0}; }
    static NetworkViewID MakeSceneID(uint32_t number) { return NetworkViewID{0, number, 1}; }

    void SetLevelPrefix(uint32_t prefix) { levelPrefix = prefix; }
    bool IsSceneID() const { return type == 1; }

    // Whether the compact form can carry this value at all.
    bool IsWritable() const;
    // Writes the compact form: 16 bits when the numbers are small, else 32. A value the form cannot
    // carry writes nothing and answers false; a message holding one must not be sent.
    bool Write(NetBitStream& stream) const;
    // Reads the compact form. Fails with all fields 0 when the stream holds too few bits. The
    // reserved layout (leading bits 1 1) is 64 bits long; it is skipped whole and reads as 0.
    bool Read(NetBitStream& stream);

    std::string ToString() const;

    friend bool operator==(const NetworkViewID& a, const NetworkViewID& b)
    {
        return a.levelPrefix == b.levelPrefix && a.id == b.id && a.type == b.type;
    }
    friend bool operator!=(const NetworkViewID& a, const NetworkViewID& b) { return !(a == b); }
};
