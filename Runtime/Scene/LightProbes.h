#pragma once

#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/NamedObject.h"

#include <string>
#include <vector>

class Renderer;

// One probe's light: nine spherical-harmonics coefficients, each as red, green and blue
// (coefficient k of channel c is sh[3k + c]).
struct LightProbeCoefficients
{
    static constexpr int kCount = 27;
    static const char* GetTypeString() { return "LightmapData"; }

    float sh[kCount] = {};

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[kCount] = {
            "sh[0]",  "sh[1]",  "sh[2]",  "sh[3]",  "sh[4]",  "sh[5]",  "sh[6]",  "sh[7]",  "sh[8]",
            "sh[9]",  "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < kCount; ++i)
            transfer.Transfer(sh[i], kNames[i]);
    }
};

// Three rows of four: row r is e[r][0..3].
struct LightProbeMatrix
{
    static const char* GetTypeString() { return "Matrix3x4f"; }

    float e[3][4] = {};

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[3][4] = {
            {"e00", "e01", "e02", "e03"}, {"e10", "e11", "e12", "e13"}, {"e20", "e21", "e22", "e23"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                transfer.Transfer(e[r][c], kNames[r][c]);
    }
};

// A cell of the partition between the probes. An inner cell has four probes and its matrix maps
// a position (relative to probe indices[3]) to barycentric weights; an open cell reaches from a
// hull triangle (three probes) to infinity, indices[3] is negative (-1: its boundary is a cubic in
// the extrusion distance, else a quadratic) and its rows give the polynomial's coefficients as
// linear functions of the position. Neighbour i lies across the face opposite vertex i.
struct Tetrahedron
{
    static const char* GetTypeString() { return "Tetrahedron"; }

    int indices[4] = {0, 0, 0, 0};
    int neighbors[4] = {-1, -1, -1, -1};
    LightProbeMatrix matrix;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kIndices[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
        static const char* const kNeighbors[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(indices[i], kIndices[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(neighbors[i], kNeighbors[i]);
        transfer.Transfer(matrix, "matrix");
    }
};

// Weights of a position in one cell, and for an open cell the extrusion distance.
struct LightProbeCellWeights
{
    float w[4] = {0, 0, 0, 0};
    float t = 0.0F;
};

// The baked light probes of a scene: positions, their light, and the cells between them. A set
// read from a file is checked when it wakes: one coefficient record and one hull ray per probe,
// cell probes within the probes (the fourth negative only for an open cell) and neighbours within
// the cells or negative; a set failing the check is refused with an error and answers as an empty
// set (zero light, cell -1). Main thread only.
class LightProbes : public NamedObject
{
public:
    static constexpr int kClassID = 197;

    LightProbes(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    // Takes the place of the core's stand-in for class 197.
    static void EnrolClass();

    void AwakeAfterLoad(int awakeMode) override;

    // Replaces the set, checked as a loaded one; false (with the set emptied) when refused.
    bool SetBakedData(std::vector<Vector3f> positions, std::vector<LightProbeCoefficients> coefficients,
                      std::vector<Tetrahedron> tetrahedra, std::vector<Vector3f> hullRays);

    int GetProbeCount() const { return static_cast<int>(m_BakedPositions.size()); }
    int GetCellCount() const { return static_cast<int>(m_Tetrahedra.size()); }
    const std::vector<Vector3f>& GetPositions() const { return m_BakedPositions; }
    const std::vector<LightProbeCoefficients>& GetCoefficients() const { return m_BakedCoefficients; }
    const std::vector<Tetrahedron>& GetTetrahedra() const { return m_Tetrahedra; }

    // `count` floats; logs and keeps the coefficients unless count is probes x 27.
    void SetCoefficients(const float* values, size_t count);

    // Clears `out`; finds the cell from `cell` (or, when that is out of range, from the
    // renderer's remembered cell) and adds each of its probes' light times its weight. Without
    // cells the cell becomes -1 and the weights 0.
    void GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer, float out[27], int& cell,
                                   float weights[4], float& extrusion) const;

    LightProbeCellWeights GetCellWeights(int cell, const Vector3f& position) const;
    // The cell the walk from `start` ends on.
    int FindCell(int start, const Vector3f& position, LightProbeCellWeights& weights) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_BakedPositions, "bakedPositions");
        transfer.Transfer(m_BakedCoefficients, "bakedCoefficients");
        transfer.Transfer(m_Tetrahedra, "tetrahedra");
        transfer.Transfer(m_HullRays, "hullRays");
    }

protected:
    ~LightProbes() override = default;

private:
    // Empty when the set holds together, else what is wrong with it.
    std::string CheckData() const;
    // False (logged, the set emptied) when the check fails.
    bool RefuseIfInvalid();

    std::vector<Vector3f> m_BakedPositions;
    std::vector<LightProbeCoefficients> m_BakedCoefficients;
    std::vector<Tetrahedron> m_Tetrahedra;
    std::vector<Vector3f> m_HullRays;
};

// The set held by the scene's lightmap settings, or null.
LightProbes* GetLightProbes();
