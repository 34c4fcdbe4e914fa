#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

struct VertexChannelMap;
class Mesh;

// Draws the mesh (one sub-mesh, or every one for -1) at the world matrix, seen from the current
// camera when there is one; the device's view and world matrices are as before afterwards.
void DrawMeshWithTransform(const VertexChannelMap& channels, Mesh& mesh, const Matrix4x4f& worldMatrix,
                           int subMeshIndex, int transformType);
// Rotation, then translation, without scale.
void DrawMeshNow(const VertexChannelMap& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation,
                 int subMeshIndex);
// The matrix's uniform scale is normalised for lighting.
void DrawMeshNow(const VertexChannelMap& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex);
