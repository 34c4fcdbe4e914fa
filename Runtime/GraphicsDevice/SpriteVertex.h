#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

// A sprite's vertex as its render data holds and stores it: the position in world units
// relative to the pivot (z always 0) and the texture coordinate. 20 bytes, no padding.
struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;

    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
};
static_assert(sizeof(SpriteVertex) == 20, "sprite vertices are copied as 20-byte records");
