/*
 * Runs the table of vertex transform kernels and the sprite variant over interleaved vertices and
 * compares their packed output with GLM. SourceVertices builds the input for one table entry and
 * forbids the bytes that entry must not read, RunEntry derives the stream pointers from the entry
 * number, and the tests walk the output field by field. Destinations are guarded buffers of
 * exactly the expected size, so writing too much is caught as well as writing wrong values.
 */
#include "Runtime/Core/Math/VertexTransformKernels.h"

#include "Tests/Runtime/Core/Math/GuardedBuffer.h"
#include "Tests/Runtime/Core/Math/MathTestSupport.h"

#include <vector>

using namespace mathtest;

namespace
{
// Interleaved source vertices, stride 64: position and normal at 0, the extra block at
// 24, the tangent at 44. Every byte the entry's layout does not use is forbidden:
// poisoned under the sanitizer (which then reports any read of it), patterned otherwise
// (so a copy of it would fail the field comparisons).
constexpr size_t kStride = 64;
// The blocks touch: 24 + 20 extra bytes reach 44, and 44 + 16 tangent bytes reach 60, which leaves
// four unused bytes per vertex.
constexpr size_t kExtraOffset = 24;
constexpr size_t kTangentOffset = 44;

// The entry number encodes the layout: entry / 6 is the group (position, with normal, with normal
// and tangent) and entry % 6 the number of four-byte extras. Entry 8 therefore has a normal, no
// tangent and 8 extra bytes.
struct SourceVertices
{
    explicit SourceVertices(size_t count, int entry) : buffer(count * kStride), vertexCount(count)
    {
        CaseGenerator cases(static_cast<unsigned>(11 + entry));
        for (size_t v = 0; v < count; ++v)
        {
            unsigned char* vertex = buffer.Data() + v * kStride;
            float* floats = reinterpret_cast<float*>(vertex);
            for (int i = 0; i < 6; ++i)
                floats[i] = cases.Uniform(-5.0F, 5.0F);
            // Neighbouring bytes differ by 7 and the same byte of consecutive vertices by 31, so a
            // copy from a wrong offset or vertex does not match.
            for (size_t i = 0; i < 20; ++i)
                vertex[kExtraOffset + i] = static_cast<unsigned char>(v * 31 + i * 7 + 1);
            float* tangent = reinterpret_cast<float*>(vertex + kTangentOffset);
            for (int i = 0; i < 3; ++i)
                tangent[i] = cases.Uniform(-1.0F, 1.0F);
            // The sign alternates so that a kernel reusing one vertex's w for the next is noticed.
            tangent[3] = v % 2 == 0 ? 1.0F : -1.0F;
            // The vertex is filled completely before any of its bytes are forbidden, since
            // poisoned memory can't be written either. With a normal, 24 bytes are used and the
            // first range is empty.
            size_t used = entry >= 6 ? 24 : 12;
            size_t extraBytes = static_cast<size_t>(entry % 6) * 4;
            buffer.Forbid(v * kStride + used, kExtraOffset - used);
            buffer.Forbid(v * kStride + kExtraOffset + extraBytes, kTangentOffset - kExtraOffset - extraBytes);
            if (entry < 12)
                buffer.Forbid(v * kStride + kTangentOffset, 16);
            buffer.Forbid(v * kStride + 60, kStride - 60);
        }
    }

    GuardedBuffer buffer;
    size_t vertexCount;
};

// Streams that the layout lacks are passed as null. The end pointer is one stride past the last
// vertex, and all the streams advance by the same stride.
void RunEntry(int entry, SourceVertices& source, const Matrix4x4f& matrix, void* destination)
{
    int group = entry / 6;
    int extraBytes = entry % 6 * 4;
    unsigned char* base = source.buffer.Data();
    TransformVerticesKernelTable[entry](base, base + source.vertexCount * kStride,
        extraBytes > 0 ? base + kExtraOffset : nullptr, matrix, destination, kStride,
        group == 2 ? base + kTangentOffset : nullptr);
}
} // namespace

TEST(VertexTransformKernels, DestinationSizesFollowTheLayout)
{
    // Each group starts at 12, 24 or 40 bytes and grows by 4 per entry; entry 17 has 24 + 20 + 16
    // = 60.
    const size_t expected[18] = {12, 16, 20, 24, 28, 32, 24, 28, 32, 36, 40, 44, 40, 44, 48, 52, 56, 60};
    for (int entry = 0; entry < kTransformVerticesKernelCount; ++entry)
        EXPECT_EQ(TransformVerticesDestinationSize(entry), expected[entry]) << entry;
}

// Matrix elements up to 10 and inputs up to 5: the kernel and GLM sum column by column in
// the same order, so 1e-6 of the largest partial sum covers any contraction.
TEST(VertexTransformKernels, EveryTableEntryMatchesGlmAndWritesExactly)
{
    CaseGenerator cases;
    Matrix4x4f matrix = cases.WellConditionedAffine();
    glm::mat4 g = ToGlm(matrix);
    for (int entry = 0; entry < kTransformVerticesKernelCount; ++entry)
    {
        int group = entry / 6;
        size_t extraBytes = static_cast<size_t>(entry % 6) * 4;
        size_t vertexSize = TransformVerticesDestinationSize(entry);
        for (size_t count : {size_t(1), size_t(3), size_t(100)})
        {
            SourceVertices source(count, entry);
            // The size leaves no slack, so a store wider than the last vertex reaches the guard.
            GuardedBuffer destination(count * vertexSize);
            RunEntry(entry, source, matrix, destination.Data());
            EXPECT_TRUE(destination.GuardIntact()) << "entry " << entry << " count " << count;

            for (size_t v = 0; v < count; ++v)
            {
                const unsigned char* in = source.buffer.Data() + v * kStride;
                const float* inFloats = reinterpret_cast<const float*>(in);
                const unsigned char* out = destination.Data() + v * vertexSize;
                const float* outFloats = reinterpret_cast<const float*>(out);

                // The w of 1 lets the translation act on positions. Normals and tangents below use
                // only the 3x3 part and are not renormalised.
                glm::vec3 p = glm::vec3(g * glm::vec4(inFloats[0], inFloats[1], inFloats[2], 1.0F));
                EXPECT_TRUE(ElementsNear(outFloats, glm::value_ptr(p), 3, 1e-6)) << entry << " " << v;
                size_t offset = 12;
                if (group >= 1)
                {
                    glm::vec3 n = glm::mat3(g) * glm::vec3(inFloats[3], inFloats[4], inFloats[5]);
                    EXPECT_TRUE(ElementsNear(outFloats + 3, glm::value_ptr(n), 3, 1e-6)) << entry << " " << v;
                    offset = 24;
                }
                // Entries without extras compare zero bytes here, which always succeeds.
                EXPECT_EQ(std::memcmp(out + offset, in + kExtraOffset, extraBytes), 0) << entry << " " << v;
                offset += extraBytes;
                if (group == 2)
                {
                    const float* t = reinterpret_cast<const float*>(in + kTangentOffset);
                    glm::vec4 expected(glm::mat3(g) * glm::vec3(t[0], t[1], t[2]), t[3]);
                    float written[4];
                    std::memcpy(written, out + offset, sizeof(written));
                    EXPECT_TRUE(ElementsNear(written, glm::value_ptr(expected), 4, 1e-6)) << entry << " " << v;
                    // The w is carried over rather than computed, so it must match exactly.
                    EXPECT_EQ(written[3], t[3]);
                    offset += 16;
                }
                EXPECT_EQ(offset, vertexSize);
            }
        }
    }
}

TEST(VertexTransformKernels, TangentsOfTheWidestLayoutStartAt44)
{
    // One vertex of 60 bytes: position (1, 2, 3), normal (0, 0, 1), then the extra block from
    // float 6, which is byte 24. The tangent comes from an array of its own.
    float source[15] = {1, 2, 3, 0, 0, 1};
    unsigned char* extra = reinterpret_cast<unsigned char*>(source + 6);
    for (int i = 0; i < 20; ++i)
        extra[i] = static_cast<unsigned char>(0x40 + i);
    float tangent[4] = {0, 1, 0, -1};
    Matrix4x4f scale2;
    scale2.SetScale(Vector3f(2, 2, 2));

    GuardedBuffer destination(60);
    TransformVerticesKernelTable[17](source, reinterpret_cast<unsigned char*>(source) + 60, extra, scale2,
        destination.Data(), 60, tangent);
    EXPECT_TRUE(destination.GuardIntact());
    const float* out = destination.As<float>();
    EXPECT_EQ(Vector3f(out), Vector3f(2, 4, 6));
    EXPECT_EQ(Vector3f(out + 3), Vector3f(0, 0, 2)); // scale kept: normal of length 2
    EXPECT_EQ(std::memcmp(destination.Data() + 24, extra, 20), 0);
    float writtenTangent[4];
    std::memcpy(writtenTangent, destination.Data() + 44, 16);
    EXPECT_EQ(Vector3f(writtenTangent), Vector3f(0, 2, 0));
    EXPECT_EQ(writtenTangent[3], -1.0F);
}

TEST(VertexTransformKernels, SpriteVerticesGetTheColorAndTheirTextureCoordinates)
{
    // A source vertex is a 12-byte position and 8 bytes of texture coordinates. The output puts
    // the four-byte colour between them, which makes 24.
    constexpr size_t kSpriteStride = 20;
    constexpr size_t kCount = 5;
    GuardedBuffer source(kCount * kSpriteStride);
    for (size_t v = 0; v < kCount; ++v)
    {
        float* vertex = reinterpret_cast<float*>(source.Data() + v * kSpriteStride);
        vertex[0] = float(v), vertex[1] = float(v) * 2, vertex[2] = -1;
        vertex[3] = 0.25F * float(v), vertex[4] = 1.0F - 0.25F * float(v);
    }
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(10, 20, 30));
    GuardedBuffer destination(kCount * 24);
    const uint32_t color = 0x80FF4020U;
    TransformPositionsWithColor(source.Data(), source.Data() + kCount * kSpriteStride, source.Data() + 12, matrix,
        destination.Data(), kSpriteStride, color);
    EXPECT_TRUE(destination.GuardIntact());
    for (size_t v = 0; v < kCount; ++v)
    {
        const unsigned char* out = destination.Data() + v * 24;
        // The source position is (v, 2v, -1), so vertex 3 lands at (13, 26, 29). These small whole
        // numbers are exact in float, so no tolerance is needed.
        EXPECT_EQ(Vector3f(reinterpret_cast<const float*>(out)), Vector3f(10 + float(v), 20 + 2 * float(v), 29));
        uint32_t written;
        std::memcpy(&written, out + 12, 4);
        EXPECT_EQ(written, color);
        EXPECT_EQ(std::memcmp(out + 16, source.Data() + v * kSpriteStride + 12, 8), 0);
    }
}
