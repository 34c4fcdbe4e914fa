#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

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

struct MeshDescription
{
    std::string name;
    // Optional: the path under which the resource manager lists the mesh (lower case).
    std::string resourcePath;
    MeshGeometry geometry;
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
// the engine's message in errorText when one refuses.
bool BuildMeshAsset(const MeshDescription& description, Mesh& mesh, std::string& errorText);
