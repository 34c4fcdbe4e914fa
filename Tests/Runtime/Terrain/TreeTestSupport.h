#pragma once
// What the tree renderer tests share: a terrain asset whose tree prototypes are set by hand (the
// size figures the tree database derives from a prefab's mesh bounds), seeded trees, and the
// Python transcription of the split tree, billboards and culling they are checked against.
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace TreeTesting
{
// A 33 x 33 flat terrain asset of the size (the object model's).
inline TerrainData* MakeFlatTerrainData(const Vector3f& size)
{
    auto* data = CreateObjectFromCode<TerrainData>(kMemTerrain);
    Heightmap& map = data->GetHeightmap();
    EXPECT_TRUE(map.SetResolution(33));
    map.SetSize(size);
    data->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    return data;
}

// A rectangle in the z = 0 plane, facing -z, as one sub-mesh per colour band (the object model's).
inline Mesh* MakeQuadMesh(float left, float right, float bottom, float top, int subMeshes = 1)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>(kMemTerrain);
    mesh->Reset();
    mesh->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    const Vector3f corners[4] = {Vector3f(left, bottom, 0), Vector3f(right, bottom, 0), Vector3f(left, top, 0),
                                 Vector3f(right, top, 0)};
    mesh->SetVertices(corners, 4);
    mesh->SetSubMeshCount(subMeshes);
    const int32_t indices[6] = {0, 2, 1, 1, 2, 3};
    for (int s = 0; s < subMeshes; ++s)
        mesh->SetIndicesFromScript(indices, 6, static_cast<size_t>(s), 0);
    mesh->RecalculateBounds();
    return mesh;
}

// A shader that fills what it draws with "_Color", both faces.
inline const char* ColourShaderText()
{
    return "Shader \"Test/TreeColour\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } SubShader { Pass { Cull "
           "Off Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform "
           "mat4 glstate_matrix_mvp;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef "
           "FRAGMENT\nuniform lowp vec4 _Color;\nvoid main() { gl_FragColor = _Color; }\n#endif\n\" } } Program \"fp\" { "
           "SubProgram \"gles \" { \"!!GLES\" } } } } }";
}

// A run-time prototype of the mesh bounds, with the size figures a prefab of those bounds gives.
inline TreeDatabase::Prototype PrototypeOfBounds(const Vector3f& centre, const Vector3f& extent)
{
    TreeDatabase::Prototype prototype;
    prototype.bounds = AABB(centre, extent);
    prototype.treeHeight = 2.0F * extent.y;
    prototype.treeVisibleHeight = centre.y + extent.y;
    prototype.treeWidth =
        1.9F * std::max({std::fabs(centre.x - extent.x), std::fabs(centre.x + extent.x), std::fabs(centre.z - extent.z),
                         std::fabs(centre.z + extent.z)});
    prototype.treeAspectRatio = prototype.treeWidth / prototype.treeHeight;
    prototype.bendFactor = 1.0F;
    return prototype;
}

inline TreeInstance Tree(float x, float y, float z, int index, float widthScale = 1.0F, float heightScale = 1.0F)
{
    TreeInstance tree;
    tree.position = Vector3f(x, y, z);
    tree.widthScale = widthScale;
    tree.heightScale = heightScale;
    tree.color = ColorRGBA32(255, 255, 255, 255);
    tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
    tree.index = index;
    return tree;
}

// The seeded trees of the reference cases: a small linear congruential generator, so the
// Python side needs no generator of its own (it reads the trees from the scene file).
class Seeded
{
public:
    explicit Seeded(uint32_t seed) : m_State(seed) {}
    float Next()
    {
        m_State = m_State * 1664525U + 1013904223U;
        return static_cast<float>(m_State >> 8) / 16777216.0F;
    }
    int Below(int count) { return static_cast<int>(Next() * static_cast<float>(count)) % count; }

private:
    uint32_t m_State;
};

inline std::vector<TreeInstance> SeededTrees(uint32_t seed, int count, int prototypes)
{
    Seeded random(seed);
    std::vector<TreeInstance> trees;
    for (int i = 0; i < count; ++i)
    {
        TreeInstance tree = Tree(random.Next(), random.Next() * 0.2F, random.Next(), random.Below(prototypes),
                                 0.6F + random.Next(), 0.6F + random.Next());
        tree.color = ColorRGBA32(static_cast<uint8_t>(random.Below(256)), static_cast<uint8_t>(random.Below(256)),
                                 static_cast<uint8_t>(random.Below(256)), 255);
        tree.lightmapColor = ColorRGBA32(static_cast<uint8_t>(random.Below(256)), 255, 255, 255);
        trees.push_back(tree);
    }
    return trees;
}

inline std::string Hex(float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%a", static_cast<double>(value));
    return text;
}

// The 32-bit pattern of the float, as the transcription prints results.
inline std::string Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", bits);
    return text;
}

// The scene file the transcription reads: the terrain, prototypes, slots and trees, then what
// the caller appends (lists, cameras, bands, planes).
class ReferenceScene
{
public:
    ReferenceScene(const TreeDatabase& database, const Vector3f& position, const Vector3f& size,
                   const std::vector<Rectf>& slots = {})
    {
        m_Text << "terrain " << Hex(position.x) << ' ' << Hex(position.y) << ' ' << Hex(position.z) << ' ' << Hex(size.x)
               << ' ' << Hex(size.y) << ' ' << Hex(size.z) << '\n';
        for (const TreeDatabase::Prototype& p : database.GetPrototypes())
            m_Text << "prototype " << Hex(p.treeHeight) << ' ' << Hex(p.treeVisibleHeight) << ' ' << Hex(p.treeWidth)
                   << ' ' << Hex(p.bounds.m_Center.x) << ' ' << Hex(p.bounds.m_Center.y) << ' '
                   << Hex(p.bounds.m_Center.z) << ' ' << Hex(p.bounds.m_Extent.x) << ' ' << Hex(p.bounds.m_Extent.y)
                   << ' ' << Hex(p.bounds.m_Extent.z) << '\n';
        for (const Rectf& slot : slots)
            m_Text << "slot " << Hex(slot.x) << ' ' << Hex(slot.y) << ' ' << Hex(slot.width) << ' ' << Hex(slot.height)
                   << '\n';
        for (const TreeInstance& t : database.GetInstances())
            m_Text << "tree " << Hex(t.position.x) << ' ' << Hex(t.position.y) << ' ' << Hex(t.position.z) << ' '
                   << Hex(t.widthScale) << ' ' << Hex(t.heightScale) << ' ' << int(t.color.r) << ' ' << int(t.color.g)
                   << ' ' << int(t.color.b) << ' ' << int(t.color.a) << ' ' << int(t.lightmapColor.r) << ' '
                   << int(t.lightmapColor.g) << ' ' << int(t.lightmapColor.b) << ' ' << int(t.lightmapColor.a) << ' '
                   << t.index << '\n';
    }
    std::ostream& Append() { return m_Text; }
    void AddCamera(const Vector3f& p)
    {
        m_Text << "camera " << Hex(p.x) << ' ' << Hex(p.y) << ' ' << Hex(p.z) << '\n';
    }
    void AddPose(const Vector3f& p, float billboard, float tree, float crossFade, const Plane planes[6])
    {
        AddCamera(p);
        m_Text << "bands " << Hex(billboard) << ' ' << Hex(tree) << ' ' << Hex(crossFade) << '\n';
        for (int i = 0; i < 6; ++i)
            m_Text << "plane " << Hex(planes[i].m_Normal.x) << ' ' << Hex(planes[i].m_Normal.y) << ' '
                   << Hex(planes[i].m_Normal.z) << ' ' << Hex(planes[i].m_Distance) << '\n';
    }

    // The transcription's answer to the command, as bytes.
    std::string Run(const std::string& command) const
    {
        TemporaryFolder folder;
        const std::string input = folder / "scene.txt";
        const std::string output = folder / "answer";
        std::ofstream(input) << m_Text.str();
        const std::string line = std::string("/usr/bin/python3 ") + SourceFolder() +
                                 "/Tests/Runtime/Terrain/tree_reference.py " + command + " " + input + " " + output;
        EXPECT_EQ(std::system(line.c_str()), 0) << line;
        std::ifstream file(output, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    std::ostringstream m_Text;
};

// The whole-number words of a line after its first word, up to an optional "|" (or after it).
inline std::vector<int> Numbers(const std::string& words)
{
    std::istringstream in(words);
    std::vector<int> numbers;
    int value;
    while (in >> value)
        numbers.push_back(value);
    return numbers;
}
} // namespace TreeTesting
