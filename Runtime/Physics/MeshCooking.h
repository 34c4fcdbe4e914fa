#pragma once

#include "Runtime/Core/IPhysicsKit.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Matrix4x4f;
class MemoryStream;
class Mesh;

// Transform flags of cooking: any flag applies the matrix to the points; this one also turns the
// triangles round (the matrix mirrors them).
constexpr int kCookingFlipTriangles = 4;

// The mesh's points and its triangles (strips turned into lists) with equal points merged. False
// for a mesh without vertices (silently), a mesh that is not readable, a sub-mesh of lines, quads
// or points, and indices beyond the vertices (each with a message). outRemap, when given, gets for
// each mesh vertex the merged vertex it became.
bool ExtractCollisionMeshData(const Mesh& mesh, std::vector<Vector3f>& outVertices, std::vector<uint16_t>& outIndices,
                              std::vector<int32_t>* outRemap = nullptr);

// Cooks the mesh for the kit (a convex hull or a triangle mesh) and appends the cooked bytes to
// the stream. False without a physics kit or when extraction or cooking fails. Any thread.
bool CookMeshIntoStream(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags,
                        MemoryStream& stream);
// A new stream the caller owns, returned also when cooking failed.
MemoryStream* CookMeshIntoNewStream(const Mesh& mesh, bool convex);
// A kit convex mesh (convex) or triangle mesh, null on failure; the caller releases it.
void* CookAndCreateKitMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags);
// The kit mesh of a cooked stream's unread bytes; null for a bad stream (with the kit's message).
void* CreateKitMeshFromStream(bool convex, MemoryStream& stream);
