/*
 * Tells a transfer object how each math value type is stored, through a static Transfer that names
 * the members one after another. The same function serves reading and writing, because it works on
 * the caller's value by reference. Each specialisation inherits two compile-time flags and adds
 * its type string. The order of the calls is the stored order, so reordering them changes the
 * layout.
 */
#pragma once

// Stored forms of the math value records: their float members in declaration order, 4 bytes each.

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/SerializeTraits.h"

template <class T>
struct MathSerializeTraits
{
    static constexpr bool kIsBasicType = false;
    // Holds because the records below consist of numbers alone; a record with other content needs
    // its own value.
    static constexpr bool kMightContainPPtr = false;
};

template <>
struct SerializeTraits<Vector2f> : MathSerializeTraits<Vector2f>
{
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction>
    static void Transfer(Vector2f& data, TransferFunction& transfer)
    {
        // The vector, quaternion and float colour records add this flag before their first member;
        // Rectf, ColorRGBA32, AABB and Matrix4x4f do not. Mind the difference when copying one of
        // them as a pattern for a new type.
        transfer.AddMetaFlag(kValueRecordMetaFlag);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
    }
};

template <>
struct SerializeTraits<Rectf> : MathSerializeTraits<Rectf>
{
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction>
    static void Transfer(Rectf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};

template <>
struct SerializeTraits<Vector3f> : MathSerializeTraits<Vector3f>
{
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction>
    static void Transfer(Vector3f& data, TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kValueRecordMetaFlag);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
    }
};

template <>
struct SerializeTraits<Vector4f> : MathSerializeTraits<Vector4f>
{
    static const char* GetTypeString() { return "Vector4f"; }
    template <class TransferFunction>
    static void Transfer(Vector4f& data, TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kValueRecordMetaFlag);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template <>
struct SerializeTraits<Quaternionf> : MathSerializeTraits<Quaternionf>
{
    // The member names and their order are those of Vector4f, so only the type string tells the
    // two records apart.
    static const char* GetTypeString() { return "Quaternionf"; }
    template <class TransferFunction>
    static void Transfer(Quaternionf& data, TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kValueRecordMetaFlag);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template <>
struct SerializeTraits<ColorRGBAf> : MathSerializeTraits<ColorRGBAf>
{
    // ColorRGBA32 returns the same string, yet this record is four floats (16 bytes) and that one
    // a single 4-byte word. The string alone therefore does not identify the layout.
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    static void Transfer(ColorRGBAf& data, TransferFunction& transfer)
    {
        transfer.AddMetaFlag(kValueRecordMetaFlag);
        transfer.Transfer(data.r, "r", 1);
        transfer.Transfer(data.g, "g", 1);
        transfer.Transfer(data.b, "b", 1);
        transfer.Transfer(data.a, "a", 1);
    }
};

// One 32-bit word "rgba" holding the bytes r, g, b, a in memory order.
template <>
struct SerializeTraits<ColorRGBA32> : MathSerializeTraits<ColorRGBA32>
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    static void Transfer(ColorRGBA32& data, TransferFunction& transfer)
    {
        // Set before the member is visited; the float colour, which shares the type string, sets
        // no version.
        transfer.SetVersion(2);
        // Shifts put r in the lowest byte: r = 0x11, g = 0x22, b = 0x33, a = 0x44 pack to
        // 0x44332211. The casts come first because a byte would otherwise promote to signed int,
        // which a large alpha shifted by 24 overflows. Packing also happens when reading, so the
        // word starts as the current colour, and a transfer that leaves it alone leaves the colour
        // as it was.
        uint32_t rgba = static_cast<uint32_t>(data.r) | static_cast<uint32_t>(data.g) << 8 |
                        static_cast<uint32_t>(data.b) << 16 | static_cast<uint32_t>(data.a) << 24;
        transfer.Transfer(rgba, "rgba", 1);
        if (transfer.IsReading())
        {
            // Each cast keeps the low eight bits: 0x44332211 >> 8 is 0x00332211, which narrows to
            // g = 0x22.
            data.r = static_cast<uint8_t>(rgba);
            data.g = static_cast<uint8_t>(rgba >> 8);
            data.b = static_cast<uint8_t>(rgba >> 16);
            data.a = static_cast<uint8_t>(rgba >> 24);
        }
    }
};

template <>
struct SerializeTraits<AABB> : MathSerializeTraits<AABB>
{
    static const char* GetTypeString() { return "AABB"; }
    template <class TransferFunction>
    static void Transfer(AABB& data, TransferFunction& transfer)
    {
        // Centre and half size, not two corners: an axis running from -1 to 3 is stored as centre
        // 1 and extent 2.
        transfer.Transfer(data.m_Center, "m_Center");
        transfer.Transfer(data.m_Extent, "m_Extent");
    }
};

// Sixteen floats "e00" .. "e33" (row, column), visited row by row.
template <>
struct SerializeTraits<Matrix4x4f> : MathSerializeTraits<Matrix4x4f>
{
    static const char* GetTypeString() { return "Matrix4x4f"; }
    template <class TransferFunction>
    static void Transfer(Matrix4x4f& data, TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        // Elements are reached through Get, so the stored order stays row by row whatever order
        // the matrix keeps in memory. Row 2, column 1 takes name 2 * 4 + 1 = 9, "e21".
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.Get(row, column), kNames[row * 4 + column]);
    }
};
