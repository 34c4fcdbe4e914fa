#pragma once

#include "Runtime/Rendering/PackedBitVector.h"

#include <string>

class Mesh;

// A mesh's geometry in quantised form, one packed vector per channel.
class CompressedMesh
{
public:
    // Levels 1 to 3; a level above 3 compresses as 3.
    void Compress(const Mesh& mesh, int level);
    // Rebuilds the mesh's indices, vertices, bind poses and skin. False (the mesh untouched, the
    // reason in problem) when the streams disagree with each other or with the vertex count.
    bool Decompress(Mesh& mesh, std::string& problem) const;
    bool Validate(std::string& problem) const;
    void Clear() { *this = CompressedMesh(); }

    QuantizedFloatVector m_Vertices;
    QuantizedFloatVector m_UV;
    QuantizedFloatVector m_BindPoses;
    QuantizedFloatVector m_Normals;
    QuantizedFloatVector m_Tangents;
    QuantizedIntVector m_Weights;
    QuantizedIntVector m_NormalSigns;
    QuantizedIntVector m_TangentSigns;
    QuantizedIntVector m_BoneIndices;
    QuantizedIntVector m_Triangles;
    QuantizedIntVector m_Colors;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_BindPoses, "m_BindPoses");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_Colors, "m_Colors");
    }
};
