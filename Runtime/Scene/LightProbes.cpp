/*
 * Answers light-probe lookups: given a world position, it blends the spherical-harmonic
 * coefficients of nearby baked probes. The probes are joined into cells, inner ones with four
 * corners and outer ones whose fourth index is negative and which reach outward along hull rays. A
 * lookup walks from a starting cell through neighbours, using the weights computed for each cell
 * to choose the next, then sums the corners' coefficients. Loaded and newly set data pass one
 * check first, and the walk and the blend index the arrays relying on it. Script bindings come in
 * through a module object that is installed while the class is initialised.
 */
#include "Runtime/Scene/LightProbes.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/ILightProbesModule.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Textures/LightmapSettings.h"

#include <cmath>
#include <cstring>

namespace
{
// Double precision for the outer-cell solve, whose products of position differences and cubic
// terms would lose too many digits in float.
struct Vector3d
{
    double x, y, z;
};

Vector3d ToDouble(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}
Vector3d Sub(const Vector3d& a, const Vector3d& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vector3d Cross(const Vector3d& a, const Vector3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double DotD(const Vector3d& a, const Vector3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Component(const Vector3d& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The real root of t^3 + A t^2 + B t + C.
double CubicRoot(double A, double B, double C)
{
    // Substituting t = u - a removes the square term and leaves u^3 + 3q u + 2r = 0; the sign of D
    // then tells how many real roots there are.
    const double a = A / 3.0;
    const double q = B / 3.0 - a * a;
    const double r = a * a * a - a * B / 2.0 + C / 2.0;
    const double D = q * q * q + r * r;
    // Three distinct real roots: the cosine form returns the largest. For t^3 - 6t^2 + 11t - 6, a
    // = -2, q = -1/3 and r = 0, so u = 1 and the result is 3, out of 1, 2 and 3.
    if (D < 0.0)
    {
        const double m = std::sqrt(-q * q * q);
        const double theta = std::acos(-r / m);
        const double root = std::cbrt(m);
        return (root - q / root) * std::cos(theta / 3.0) - a;
    }
    const double c = std::cbrt(std::sqrt(D) - r);
    // A triple root (q and r both 0) leaves c at 0: the root is -a.
    return c == 0.0 ? -a : -a - q / c + c;
}

// Solves A t^2 + B t + C = 0, taking the root with the positive square root, which is the larger
// one for positive A: 1, -3, 2 gives 2, not 1. An A under 1e-5 in size is treated as zero and the
// equation as linear, which avoids dividing by it.
double QuadraticRoot(double A, double B, double C)
{
    const double discriminant = B * B - 4.0 * A * C;
    if (std::fabs(A) >= 1e-5 && discriminant >= 0.0)
        return (std::sqrt(discriminant) - B) * 0.5 / A;
    if (std::fabs(A) < 1e-5 && std::fabs(B) > 1e-5)
        return -C / B;
    return B;
}

// What the script bindings reach a light-probe set through.
class LightProbesModule : public ILightProbesModule
{
public:
    // An object of another class makes Of return null, so the getters answer 0 or null and the
    // setter does nothing.
    int GetCount(Object& probes) override { return Of(probes) != nullptr ? Of(probes)->GetProbeCount() : 0; }
    int GetCellCount(Object& probes) override { return Of(probes) != nullptr ? Of(probes)->GetCellCount() : 0; }
    const Vector3f* GetPositions(Object& probes) override
    {
        const LightProbes* set = Of(probes);
        return set != nullptr && !set->GetPositions().empty() ? set->GetPositions().data() : nullptr;
    }
    const float* GetCoefficients(Object& probes) override
    {
        const LightProbes* set = Of(probes);
        // Points into the set's own storage, so the pointer holds only until the baked data is
        // replaced or cleared.
        return set != nullptr && !set->GetCoefficients().empty() ? set->GetCoefficients()[0].sh : nullptr;
    }
    void SetCoefficients(Object& probes, const float* coefficients, size_t count) override
    {
        if (LightProbes* set = Of(probes))
            set->SetCoefficients(coefficients, count);
    }
    void GetInterpolatedLightProbe(Object& probes, const Vector3f& position, Renderer* renderer,
                                   float coefficients[kCoefficientsPerProbe]) override
    {
        LightProbes* set = Of(probes);
        if (set == nullptr)
        {
            std::memset(coefficients, 0, sizeof(float) * kCoefficientsPerProbe);
            return;
        }
        // No cell hint is given, so the search starts from the renderer's remembered cell, or from
        // cell 0 without a renderer. The cell, weights and extrusion found are dropped here.
        int cell = -1;
        float weights[4];
        float extrusion = 0.0F;
        set->GetInterpolatedLightProbe(position, renderer, coefficients, cell, weights, extrusion);
    }

private:
    static LightProbes* Of(Object& probes) { return dynamic_cast<LightProbes*>(&probes); }
};

// Has no state of its own, so one instance serves every probe set.
LightProbesModule s_LightProbesModule;
static_assert(sizeof(LightProbeCoefficients) == sizeof(float) * LightProbeCoefficients::kCount,
              "the records lie back to back as one float array");
} // namespace

LightProbes::LightProbes(MemLabelId label, int mode) : NamedObject(label, mode)
{
}

void LightProbes::RegisterClass()
{
    // The base class must be registered before a class that names it as parent.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "LightProbes", sizeof(LightProbes),
                              ProduceObject<LightProbes>, false);
    ::RegisterTransferFunctions<LightProbes>();
}

void LightProbes::InitializeClass()
{
    SetILightProbesModule(&s_LightProbesModule);
}

void LightProbes::CleanupClass()
{
    // Clears the slot only while it still holds this module, so a replacement installed later
    // survives.
    if (GetILightProbesModule() == &s_LightProbesModule)
        SetILightProbesModule(nullptr);
}

void LightProbes::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

void LightProbes::AwakeAfterLoad(int awakeMode)
{
    NamedObject::AwakeAfterLoad(awakeMode);
    RefuseIfInvalid();
}

// Takes over all four arrays together, since their counts and indices depend on each other. On
// false the set is empty and the former data is gone too.
bool LightProbes::SetBakedData(std::vector<Vector3f> positions, std::vector<LightProbeCoefficients> coefficients,
                               std::vector<Tetrahedron> tetrahedra, std::vector<Vector3f> hullRays)
{
    m_BakedPositions = std::move(positions);
    m_BakedCoefficients = std::move(coefficients);
    m_Tetrahedra = std::move(tetrahedra);
    m_HullRays = std::move(hullRays);
    return RefuseIfInvalid();
}

// Returns an empty string for usable data, else the first mismatch found. An empty set passes.
std::string LightProbes::CheckData() const
{
    const size_t probes = m_BakedPositions.size();
    const size_t cells = m_Tetrahedra.size();
    if (m_BakedCoefficients.size() != probes)
        return std::to_string(m_BakedCoefficients.size()) + " coefficient sets for " + std::to_string(probes) +
               " probes";
    if (m_HullRays.size() != probes)
        return std::to_string(m_HullRays.size()) + " hull rays for " + std::to_string(probes) + " probes";
    for (size_t c = 0; c < cells; ++c)
    {
        const Tetrahedron& cell = m_Tetrahedra[c];
        for (int i = 0; i < 4; ++i)
        {
            const int index = cell.indices[i];
            // Only the fourth corner may be negative, which marks an outer cell; the first three
            // are used as array indices in both kinds of cell.
            const bool openCorner = i == 3 && index < 0;
            if (!openCorner && (index < 0 || static_cast<size_t>(index) >= probes))
                return "cell " + std::to_string(c) + " names probe " + std::to_string(index) + " of " +
                       std::to_string(probes);
            const int neighbor = cell.neighbors[i];
            // A negative neighbour is allowed and means there is nothing beyond that face;
            // FindCell stops there.
            if (neighbor >= 0 && static_cast<size_t>(neighbor) >= cells)
                return "cell " + std::to_string(c) + " names neighbour " + std::to_string(neighbor) + " of " +
                       std::to_string(cells) + " cells";
        }
    }
    return {};
}

bool LightProbes::RefuseIfInvalid()
{
    const std::string fault = CheckData();
    if (fault.empty())
        return true;
    VORTA_ERROR("LightProbes '%s' is refused: %s; it answers as an empty set", GetName(), fault.c_str());
    // Clearing all four keeps the counts equal at zero, so later lookups take the no-cells path
    // instead of indexing bad data.
    m_BakedPositions.clear();
    m_BakedCoefficients.clear();
    m_Tetrahedra.clear();
    m_HullRays.clear();
    return false;
}

// The count is in floats, not probes: it must be the probe count times kCount. On a mismatch
// nothing is copied and the old coefficients stay.
void LightProbes::SetCoefficients(const float* values, size_t count)
{
    const size_t expected = m_BakedPositions.size() * LightProbeCoefficients::kCount;
    if (values == nullptr || count != expected)
    {
        VORTA_ERROR("Number of coefficient sets (%i) has to be equal to current light probe count (%i).",
                    static_cast<int>(count / LightProbeCoefficients::kCount), GetProbeCount());
        return;
    }
    for (size_t p = 0; p < m_BakedCoefficients.size(); ++p)
        std::memcpy(m_BakedCoefficients[p].sh, values + p * LightProbeCoefficients::kCount,
                    sizeof(float) * LightProbeCoefficients::kCount);
}

// The cell index must be in range; it is not checked here. A position lies in the cell when all
// four weights are at least 0.
LightProbeCellWeights LightProbes::GetCellWeights(int cellIndex, const Vector3f& p) const
{
    LightProbeCellWeights out;
    const Tetrahedron& cell = m_Tetrahedra[static_cast<size_t>(cellIndex)];
    const LightProbeMatrix& m = cell.matrix;
    if (cell.indices[3] >= 0)
    {
        // For an inner cell the matrix turns the offset from the fourth corner into the first
        // three barycentric weights. The fourth is the remainder: 0.2, 0.3 and 0.4 leave 0.1.
        const Vector3f d = p - m_BakedPositions[static_cast<size_t>(cell.indices[3])];
        for (int r = 0; r < 3; ++r)
            out.w[r] = m.e[r][0] * d.x + m.e[r][1] * d.y + m.e[r][2] * d.z;
        out.w[3] = 1.0F - out.w[0] - out.w[1] - out.w[2];
        return out;
    }
    Vector3d P[3], R[3];
    for (int i = 0; i < 3; ++i)
    {
        P[i] = ToDouble(m_BakedPositions[static_cast<size_t>(cell.indices[i])]);
        R[i] = ToDouble(m_HullRays[static_cast<size_t>(cell.indices[i])]);
    }
    const Vector3d q = ToDouble(p);
    // The sign tells on which side of the hull triangle the position lies. The normal is not unit
    // length, so s is a scaled distance.
    const double s = DotD(Sub(q, P[0]), Cross(Sub(P[1], P[0]), Sub(P[2], P[0])));
    if (s < 0.0)
    {
        // Behind the triangle the position belongs further in, and the negative weight keeps
        // FindCell from accepting this cell. Here t carries s, not a distance along the rays.
        out.w[3] = -1.0F;
        out.t = static_cast<float>(s);
        return out;
    }
    double row[3];
    for (int r = 0; r < 3; ++r)
        row[r] = m.e[r][0] * q.x + m.e[r][1] * q.y + m.e[r][2] * q.z + m.e[r][3];
    // Each corner moves along its ray by t, and t is sought so that the moved triangle's plane
    // contains the position. That condition is cubic in t; -1 selects the cubic with leading
    // coefficient 1, any other negative index the quadratic. The matrix rows give the coefficients
    // for this position.
    const double t = cell.indices[3] == -1 ? CubicRoot(row[0], row[1], row[2]) : QuadraticRoot(row[0], row[1], row[2]);
    out.t = static_cast<float>(t);
    Vector3d Q[3];
    for (int i = 0; i < 3; ++i)
        Q[i] = {P[i].x + t * R[i].x, P[i].y + t * R[i].y, P[i].z + t * R[i].z};
    const Vector3d n = Cross(Sub(Q[1], Q[0]), Sub(Q[2], Q[0]));
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // The areas are compared along the normal's largest component, which keeps the divisor as far
    // from zero as the triangle allows.
    const int axis = ax >= ay && ax >= az ? 0 : ay >= az ? 1 : 2;
    const double area = Component(n, axis);
    // Each weight is the area of the triangle opposite its corner over the whole. With corners
    // (0,0), (1,0), (0,1) and the position at (0.25, 0.25), the weights are 0.5, 0.25 and 0.25.
    const double w0 = Component(Cross(Sub(Q[1], q), Sub(Q[2], q)), axis) / area;
    const double w1 = Component(Cross(Sub(Q[2], q), Sub(Q[0], q)), axis) / area;
    out.w[0] = static_cast<float>(w0);
    out.w[1] = static_cast<float>(w1);
    out.w[2] = static_cast<float>(1.0 - w0 - w1);
    out.w[3] = 0.0F;
    return out;
}

// Needs at least one cell; the caller returns early for an empty set. The step limit equals the
// cell count, so the walk ends even if it circles.
int LightProbes::FindCell(int start, const Vector3f& position, LightProbeCellWeights& weights) const
{
    const int count = GetCellCount();
    int cell = start >= 0 && start < count ? start : 0;
    int oneBefore = -1, twoBefore = -1;
    for (int step = 0; step < count; ++step)
    {
        weights = GetCellWeights(cell, position);
        const float* w = weights.w;
        if (w[0] >= 0.0F && w[1] >= 0.0F && w[2] >= 0.0F && w[3] >= 0.0F)
            return cell;
        // Going A, B, A means the position sits on a shared face where rounding makes both cells
        // reject it. The walk settles for A, whose weights may be slightly negative.
        if (cell == twoBefore)
            return cell;
        // The most negative weight names the corner the position lies farthest away from, and
        // neighbours[i] is entered across the face opposite corner i. On a tie the later index
        // wins.
        int face = 3;
        if (w[0] < w[1] && w[0] < w[2] && w[0] < w[3])
            face = 0;
        else if (w[1] < w[2] && w[1] < w[3])
            face = 1;
        else if (w[2] < w[3])
            face = 2;
        const int next = m_Tetrahedra[static_cast<size_t>(cell)].neighbors[face];
        // The walk left the probe volume. The weights still describe the last cell visited.
        if (next < 0 || next >= count)
            return -1;
        twoBefore = oneBefore;
        oneBefore = cell;
        cell = next;
    }
    // The steps ran out after moving to a new cell, so its weights must be computed before it is
    // returned.
    weights = GetCellWeights(cell, position);
    return cell;
}

// The cell is both hint and result: a valid index on entry starts the search, and on return it is
// the cell found, or -1.
void LightProbes::GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer, float out[27], int& cell,
                                            float weights[4], float& extrusion) const
{
    std::memset(out, 0, sizeof(float) * LightProbeCoefficients::kCount);
    for (int i = 0; i < 4; ++i)
        weights[i] = 0.0F;
    extrusion = 0.0F;
    const int count = GetCellCount();
    if (count == 0)
    {
        cell = -1;
        return;
    }
    // The remembered index may exceed this set's cell count; FindCell then starts from 0.
    if ((cell < 0 || cell >= count) && renderer != nullptr)
        cell = renderer->GetLastLightProbeTetIndex();
    LightProbeCellWeights found;
    cell = FindCell(cell, position, found);
    for (int i = 0; i < 4; ++i)
        weights[i] = found.w[i];
    extrusion = found.t;
    // No cell was found, so the coefficients stay zero and the renderer keeps its earlier index.
    if (cell < 0 || cell >= count)
        return;
    if (renderer != nullptr)
        renderer->SetLastLightProbeTetIndex(cell);
    const Tetrahedron& tetrahedron = m_Tetrahedra[static_cast<size_t>(cell)];
    // An outer cell has no fourth probe, and its negative index must not reach the array.
    const int corners = tetrahedron.indices[3] < 0 ? 3 : 4;
    for (int i = 0; i < corners; ++i)
    {
        const float* sh = m_BakedCoefficients[static_cast<size_t>(tetrahedron.indices[i])].sh;
        for (int k = 0; k < LightProbeCoefficients::kCount; ++k)
            out[k] += found.w[i] * sh[k];
    }
}

LightProbes* GetLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? ObjectCast<LightProbes>(settings->GetLightProbes()) : nullptr;
}
