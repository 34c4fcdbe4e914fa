#pragma once

#include "Runtime/Core/SerializeTraits.h"

namespace kinetra::math
{
// Four floats kept on a 16-byte boundary, as the runtime's vector kernels load them.
struct alignas(16) float4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    static const char* GetTypeString() { return "float4"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

// Translation, rotation (a quaternion x, y, z, w) and scale; each stored as a float4 (48 bytes).
struct xform
{
    float4 t{0.0f, 0.0f, 0.0f, 0.0f};
    float4 q{0.0f, 0.0f, 0.0f, 1.0f};
    float4 s{1.0f, 1.0f, 1.0f, 1.0f};

    static const char* GetTypeString() { return "xform"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(t, "t");
        transfer.Transfer(q, "q");
        transfer.Transfer(s, "s");
    }
};
} // namespace kinetra::math

template <>
struct SerializeTraits<kinetra::math::float4> : ValueRecordSerializeTraits<kinetra::math::float4>
{
};
template <>
struct SerializeTraits<kinetra::math::xform> : ValueRecordSerializeTraits<kinetra::math::xform>
{
};
