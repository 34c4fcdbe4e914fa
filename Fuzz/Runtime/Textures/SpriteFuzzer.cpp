// Sprites from arbitrary bytes. The first byte picks the road: below 128 the rest is one stored
// sprite's bytes, read as from a file (every count and index must be checked, and the geometry
// kept must be drawable); otherwise the rest is an alpha picture traced into outlines and a
// mesh: width and height (1 to 64 each), detail, alpha tolerance, hole detection and extrusion,
// then the alpha bytes, repeated over the picture. Tracing must end, stay inside the picture
// and give indices inside the vertices.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/SpriteMeshGenerator.h"

#include <cstdlib>
#include <vector>

namespace
{
bool StartObjectSystem()
{
    StartFuzzObjectSystem([] { Sprite::EnrolClass(); }, FuzzObjectSystemParts::kClassesOnly);
    return true;
}

void ReadSprite(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes;
    bytes.assign(data, data + size);
    for (uint32_t flags : {uint32_t(kNoTransferFlags), uint32_t(kReadWriteFromSerializedFile)})
    {
        Sprite* sprite = CreateObjectFromCode<Sprite>(kMemSprites);
        ReadObjectFromMemory(*sprite, bytes, flags);
        const SpriteRenderData& rd = sprite->GetRenderData();
        for (uint16_t index : rd.indices)
            if (index >= rd.vertices.size())
                std::abort();
        (void)sprite->CalculateBounds(0, 0);
        DestroyObjectNow(sprite);
    }
}

void TracePicture(const uint8_t* data, size_t size)
{
    if (size < 6)
        return;
    const int w = 1 + data[0] % 64, h = 1 + data[1] % 64;
    const float detail = data[2] == 255 ? -1.0f : float(data[2]) / 254.0f;
    const int tolerance = data[3], holes = data[4] & 1;
    const uint32_t extrude = data[5] % 48;
    const uint8_t* alpha = data + 6;
    const size_t alphaCount = size - 6;
    std::vector<uint8_t> pixels(size_t(w) * h * 4, 255);
    for (size_t i = 0; i < size_t(w) * h; ++i)
        pixels[i * 4 + 3] = alphaCount > 0 ? alpha[i % alphaCount] : 0;
    AlphaOutlineBuilder builder;
    builder.Build(pixels.data(), w, h, detail, tolerance, holes, extrude, 1.0f);
    for (const AlphaOutlineBuilder::Path& path : builder.GetPaths())
        for (const Vector2f& p : path.points)
            if (!(p.x >= -2.0f && p.x <= float(w) + 2.0f && p.y >= -2.0f && p.y <= float(h) + 2.0f))
                std::abort();
    std::vector<Vector2f> vertices;
    std::vector<uint32_t> indices;
    builder.Triangulate(vertices, indices);
    for (uint32_t index : indices)
        if (index >= vertices.size())
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = StartObjectSystem();
    (void)s_Started;
    if (size < 1)
        return 0;
    if (data[0] < 128)
        ReadSprite(data + 1, size - 1);
    else
        TracePicture(data + 1, size - 1);
    return 0;
}
