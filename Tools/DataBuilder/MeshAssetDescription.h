#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/SkinningKernels.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>
#include <string>
#include <vector>

class Mesh;

// A mesh asset as the content describes it: vertices with optional normals, UVs and colours (one
// per vertex each, or none), and a triangle list.
struct MeshGeometry
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uv;
    std::vector<ColorRGBAf> colors;
    std::vector<uint32_t> triangles;
};

// One frame of a blend shape: the channel weight at which it applies fully, and the vertices it
// moves with their position, normal and tangent offsets. The frame moves normals when one of its
// vertices gives a normal offset, and tangents likewise.
struct BlendShapeFrameDescription
{
    struct Offset
    {
        uint32_t index = 0;
        Vector3f position, normal, tangent;
        // The file and path of the offset's index, for messages.
        std::string where;
    };
    float fullWeight = 100;
    std::vector<Offset> offsets;
    bool hasNormals = false;
    bool hasTangents = false;
};

struct BlendShapeDescription
{
    std::string name;
    // In ascending full weight.
    std::vector<BlendShapeFrameDescription> frames;
};

// What a skinned mesh adds: tangents, bone weights (one per vertex each, or none), bind poses
// with the bones' name hashes (one per bind pose, or none), and blend shapes.
struct MeshSkinDescription
{
    std::vector<Vector4f> tangents;
    std::vector<BoneInfluence> boneWeights;
    std::vector<Matrix4x4f> bindposes;
    std::vector<uint32_t> boneNameHashes;
    std::vector<BlendShapeDescription> blendShapes;
};

struct MeshDescription
{
    std::string name;
    // Optional: the path under which the resource manager lists the mesh (lower case).
    std::string resourcePath;
    MeshGeometry geometry;
    MeshSkinDescription skin;
    // 0 stores the mesh as it is, 1 to 3 quantised.
    uint8_t compression = 0;
    bool readable = true;
    std::string where;
};

// The subset of the OBJ text format the project's tools write: "v x y z", "vt u v", "vn x y z",
// "f" with "v", "v/vt", "v//vn" or "v/vt/vn" corners (negative numbers count from the end),
// polygons fanned into triangles; "#" comments and "o", "g", "s", "mtllib", "usemtl" lines are
// passed over. Corners that repeat the same (v, vt, vn) share one vertex. False with
// "<source>:<line>: <what>" in errorText on anything else.
bool ParseObjMesh(const std::string& text, const std::string& sourceName, MeshGeometry& out, std::string& errorText);

// Fills the mesh through its own editing operations, so the engine's limits apply; false with
// the engine's message in errorText when one refuses, or with where and the key when a list
// does not have one entry per vertex (bone name hashes: per bind pose) or a blend shape moves a
// vertex the mesh does not have.
bool BuildMeshAsset(const MeshDescription& description, Mesh& mesh, std::string& errorText);
