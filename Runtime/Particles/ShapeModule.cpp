/*
 * Gives newly emitted particles their starting place and direction on a shape such as a sphere,
 * cone, box or mesh. Start draws an offset and a direction per particle from the module's random
 * stream, and PlaceParticle turns them into the system's space and writes them to the store. Mesh
 * shapes are sampled from copies that BuildMeshCaches makes, so these must be rebuilt when the
 * mesh changes. CalculateProceduralBounds works out the box that the same shapes can reach, so a
 * change to a shape in Start needs a matching change there.
 */
#include "Runtime/Core/Math/Stripify.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Rendering/Mesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f::zero;
}

// Maps a draw to an angle that runs backwards round the circle: 0.25 gives three quarters of a
// turn, about 4.712.
float Phi(float r)
{
    return (1.0f - r) * kTwoPi;
}

// A point on the unit circle at phi, normalized as a 2-D vector.
void UnitCircle(float phi, float& c, float& s)
{
    c = std::cos(phi);
    s = std::sin(phi);
    const float length = std::sqrt(c * c + s * s);
    if (length > 1e-5f)
    {
        c /= length;
        s /= length;
    }
    else
    {
        c = s = 0.0f;
    }
}

// The negated test also sends NaN to 0, which a plain comparison with 0 would let through to the
// cast. Adding 0.5 rounds to nearest, so 0.5 becomes 128.
uint8_t ToColorByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    return value >= 1.0f ? 255 : static_cast<uint8_t>(value * 255.0f + 0.5f);
}
} // namespace

// The link is taken off its old list first, so a repeated call does not leave the module
// registered with a previous mesh.
void ShapeModule::Awake(Object* owner)
{
    meshLink.RemoveFromList();
    meshLink.SetOwner(owner);
    mesh = m_Mesh.Deref();
    if (mesh != nullptr && owner != nullptr)
        mesh->AddUser(meshLink);
    BuildMeshCaches();
    // Without an owner nothing tells the module of the mesh's end: only the copies are used.
    if (owner == nullptr)
        mesh = nullptr;
}

// Rebuilding with a null mesh empties the caches, after which Start leaves the particles of a mesh
// shape where they are.
void ShapeModule::ClearMesh()
{
    meshLink.RemoveFromList();
    mesh = nullptr;
    BuildMeshCaches();
}

// A nonzero seed restarts the same sequence each time; 0 asks for a fresh seed.
void ShapeModule::ResetSeed(const SystemSettings& settings)
{
    random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextRandomSeed());
}

// The caches are emptied before the first test, so each early return leaves no stale samples
// behind. Only the triangles of submesh 0 are used, while the vertex samples cover the whole mesh.
// A mesh of another topology still gets its bounds but no samples.
void ShapeModule::BuildMeshCaches()
{
    vertexSamples.resize_uninitialized(0);
    triangleSamples.resize_uninitialized(0);
    totalArea = 0.0f;
    meshBounds = AABB(Vector3f::zero, Vector3f::zero);
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return;
    meshBounds = mesh->GetBounds();
    const int topology = mesh->GetSubMesh(0).topology;
    if (topology != kPrimitiveTriangles && topology != kPrimitiveTriangleStripDeprecated)
        return;
    std::vector<uint32_t> indices;
    mesh->GetIndices(indices, 0);
    dynamic_array<uint32_t> triangles(kMemDynamicArray);
    if (topology == kPrimitiveTriangles)
        triangles.assign(indices.data(), indices.data() + indices.size());
    else
        StripToTriangleList(indices.data(), indices.size(), triangles);

    const uint32_t vertexCount = mesh->GetVertexCount();
    // Prefilled so that an attribute the getters leave untouched has a defined value: a zero
    // normal, or white, which does not tint the particle.
    std::vector<Vector3f> positions(vertexCount, Vector3f::zero);
    std::vector<Vector3f> normals(vertexCount, Vector3f::zero);
    std::vector<ColorRGBA32> colors(vertexCount, ColorRGBA32(255, 255, 255, 255));
    mesh->GetVertices(positions.data());
    mesh->GetNormals(normals.data());
    mesh->GetColors32(colors.data());
    vertexSamples.resize_uninitialized(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v)
        vertexSamples[v] = MeshVertexSample{positions[v], normals[v], colors[v]};
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const uint32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
        // Dropping triangles with an index out of range here lets SampleMesh index vertexSamples
        // without checks.
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
            continue;
        // Half the length of the cross product is the triangle's area: perpendicular edges of 3
        // and 4 give 12, so 6.
        const float area = 0.5f * Magnitude(Cross(positions[i1] - positions[i0], positions[i2] - positions[i0]));
        triangleSamples.push_back(MeshTriangleSample{
            area, {static_cast<uint16_t>(i0), static_cast<uint16_t>(i1), static_cast<uint16_t>(i2)}});
        totalArea += area;
    }
    // Largest first, so that the running sum in SampleMesh tends to reach its target after few
    // steps. The order does not change how likely a triangle is to be picked.
    std::sort(triangleSamples.begin(), triangleSamples.end(),
              [](const MeshTriangleSample& a, const MeshTriangleSample& b) { return a.area > b.area; });
}

// Both sample caches must be non-empty, which Start checks: the modulo would otherwise divide by
// zero, and the first triangle would not exist. Mode 0 picks a vertex, mode 1 a point on an edge,
// and the remaining mode a point inside a triangle.
bool ShapeModule::SampleMesh(MeshVertexSample& sample)
{
    if (placementMode == 0)
    {
        sample = vertexSamples[random.Get() % vertexSamples.size()];
        return true;
    }
    // Picks a triangle in proportion to its area. With areas 6, 3, 1 and a draw of 0.3 the target
    // is 7; the sum passes 6 and reaches 9, so the second is taken.
    const float target = (1.0f - random.GetFloat()) * totalArea;
    // Stays the choice if no sum reaches the target, which rounding can cause because totalArea
    // was added up in another order.
    const MeshTriangleSample* triangle = &triangleSamples[0];
    float sum = 0.0f;
    for (const MeshTriangleSample& candidate : triangleSamples)
    {
        sum += candidate.area;
        if (sum >= target)
        {
            triangle = &candidate;
            break;
        }
    }
    float a = random.GetFloat();
    float b = random.GetFloat();
    // Folds the half of the unit square that lies outside the triangle back into it, which keeps
    // the points evenly spread. Draws of 0.7 and 0.6 become 0.3 and 0.4, leaving 0.3 for the third
    // weight.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    const float c = 1.0f - a - b;
    float w[3] = {a, b, c};
    // The weight of the dropped vertex is split evenly between the two that remain, so the sum
    // stays 1: 0.3, 0.4, 0.3 becomes 0.5, 0, 0.5 or 0, 0.55, 0.45.
    if (placementMode == 1)
    {
        // A point on one of the two edges that meet at the third vertex.
        if ((random.Get() & 1u) != 0)
        {
            w[0] = a + b * 0.5f;
            w[1] = 0.0f;
            w[2] = c + b * 0.5f;
        }
        else
        {
            w[0] = 0.0f;
            w[1] = b + a * 0.5f;
            w[2] = c + a * 0.5f;
        }
    }
    const MeshVertexSample& s0 = vertexSamples[triangle->indices[0]];
    const MeshVertexSample& s1 = vertexSamples[triangle->indices[1]];
    const MeshVertexSample& s2 = vertexSamples[triangle->indices[2]];
    sample.position = s0.position * w[0] + s1.position * w[1] + s2.position * w[2];
    sample.normal = s0.normal * w[0] + s1.normal * w[1] + s2.normal * w[2];
    auto channel = [&](uint8_t c0, uint8_t c1, uint8_t c2) {
        return ToColorByte(c0 / 255.0f * w[0] + c1 / 255.0f * w[1] + c2 / 255.0f * w[2]);
    };
    sample.color = ColorRGBA32(channel(s0.color.r, s1.color.r, s2.color.r), channel(s0.color.g, s1.color.g, s2.color.g),
                               channel(s0.color.b, s1.color.b, s2.color.b), channel(s0.color.a, s1.color.a, s2.color.a));
    return true;
}

// Adds the offset to the position the particle already has and replaces the direction of its
// velocity, keeping the speed. The scale argument stretches only the offset, not the direction.
void ShapeModule::PlaceParticle(const Matrix4x4f& matrix, const Vector3f& scale, ParticleStore& store, size_t i,
                                Vector3f offset, Vector3f direction, bool useRandomDirection)
{
    if (useRandomDirection)
    {
        const float r1 = random.GetFloat();
        const float r2 = random.GetFloat();
        // A uniform height between -1 and 1 with a uniform angle spreads the directions evenly
        // over the sphere. The max below keeps rounding from putting a negative number under the
        // root.
        const float z = 1.0f - 2.0f * r1;
        const float phi = Phi(r2);
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = Vector3f(s * std::cos(phi), s * std::sin(phi), z);
    }
    direction = NormalizeOrZero(direction);
    const Vector3f moved = matrix.MultiplyVector3(Scale(offset, scale));
    store.position[i] += moved;
    // Read before the velocity is overwritten. If the direction is zero, as with a missing mesh
    // normal, the particle ends up at rest whatever its speed was.
    const float speed = Magnitude(store.velocity[i]);
    store.velocity[i] = matrix.MultiplyVector3(direction * speed);
    if (store.UsesAxisOfRotation())
    {
        // A quarter turn of the direction within the xy plane. A direction close to the z axis
        // leaves almost nothing of it, so the offset is tried next and then the y axis; the vector
        // normalized at the end is thus never near zero.
        Vector3f axis(-direction.y, direction.x, 0.0f);
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Vector3f(-moved.y, moved.x, 0.0f);
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Vector3f(0, 1, 0);
        store.axisOfRotation[i] = Normalize(axis);
    }
}

// The square root spreads points evenly by area: a draw of 0.75 gives a radius of 0.5, and the
// inner disc of that radius holds a quarter of the area.
void ShapeModule::RandomDiscPoint(float& x, float& y)
{
    const float phi = Phi(random.GetFloat());
    const float rho = std::sqrt(1.0f - random.GetFloat());
    x = rho * std::cos(phi);
    y = rho * std::sin(phi);
}

// Works on the particles from the given index to the end of the store, so earlier ones are
// untouched. Their speed must already be in store.velocity, because PlaceParticle takes its
// length.
void ShapeModule::Start(const Matrix4x4f& matrix, const Vector3f& scale, ParticleStore& store, size_t from)
{
    const float a = angle / 360.0f * kTwoPi;
    const float sinA = std::sin(a), cosA = std::cos(a);
    const size_t count = store.Count();
    for (size_t i = from; i < count; ++i)
    {
        Vector3f offset, direction;
        bool passRandomDirection = randomDirection;
        switch (type)
        {
        case kSphere:
        case kHemisphere:
        case kSphereShell:
        case kHemisphereShell: {
            const float z = 1.0f - 2.0f * random.GetFloat();
            const float phi = Phi(random.GetFloat());
            const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
            const bool volume = type == kSphere || type == kHemisphere;
            // The cube root fills the volume evenly: a draw of 0.125 gives half the radius, which
            // encloses an eighth of the volume. Shells draw no number here, so they use up the
            // random stream at a different rate.
            const float k = volume ? std::pow(random.GetFloat(), 0.33333334f) : 1.0f;
            offset = Vector3f(s * std::cos(phi), s * std::sin(phi), z) * (radius * k);
            // Mirrors the lower half upwards instead of drawing again. The direction is taken
            // afterwards, so it points up as well.
            if (type == kHemisphere || type == kHemisphereShell)
                offset.z = std::fabs(offset.z);
            direction = offset;
            break;
        }
        case kCone: {
            const float phi = Phi(random.GetFloat());
            const float rho = std::sqrt(1.0f - random.GetFloat());
            offset = Vector3f(radius * rho * std::cos(phi), radius * rho * std::sin(phi), 0.0f);
            // Position and tilt share the same disc point, so a particle at the centre goes
            // straight along z and one at the rim leans out by the full angle.
            float dx = rho * std::cos(phi), dy = rho * std::sin(phi);
            if (randomDirection)
                RandomDiscPoint(dx, dy);
            direction = Vector3f(dx * sinA, dy * sinA, cosA);
            // The random direction has already been drawn within the cone's opening. Passing the
            // flag on would make PlaceParticle replace it with one from the whole sphere.
            passRandomDirection = false;
            break;
        }
        case kConeShell: {
            float c, s;
            UnitCircle(Phi(random.GetFloat()), c, s);
            offset = Vector3f(radius * c, radius * s, 0.0f);
            float dx = c, dy = s;
            if (randomDirection)
                RandomDiscPoint(dx, dy);
            direction = Vector3f(dx * sinA, dy * sinA, cosA);
            passRandomDirection = false;
            break;
        }
        case kBox: {
            // Drawn into locals first, because C++ does not fix the order in which function
            // arguments are evaluated and the stream must be used in the same order everywhere.
            const float r1 = random.GetFloat(), r2 = random.GetFloat(), r3 = random.GetFloat();
            offset = Vector3f(RandomBetween(-boxX * 0.5f, boxX * 0.5f, r1), RandomBetween(-boxY * 0.5f, boxY * 0.5f, r2),
                              RandomBetween(-boxZ * 0.5f, boxZ * 0.5f, r3));
            direction = Vector3f(0, 0, 1);
            break;
        }
        case kMesh: {
            // Without samples the particle keeps the position and velocity it was emitted with.
            if (vertexSamples.empty() || triangleSamples.empty())
                continue;
            MeshVertexSample sample;
            SampleMesh(sample);
            PlaceParticle(matrix, scale, store, i, sample.position, sample.normal, randomDirection);
            store.color[i] = ModulateColor(sample.color, store.color[i]);
            continue;
        }
        case kConeVolume: {
            const float phi = Phi(random.GetFloat());
            const float rho = std::sqrt(1.0f - random.GetFloat());
            const float r3 = random.GetFloat();
            const Vector3f base(radius * rho * std::cos(phi), radius * rho * std::sin(phi), 0.0f);
            direction = Vector3f(rho * std::cos(phi) * sinA, rho * std::sin(phi) * sinA, cosA);
            // Moves the point up to the cone's length along its own slanted line. A random
            // direction is applied later by PlaceParticle, so it changes the velocity but not this
            // position.
            offset = base + NormalizeOrZero(direction) * (length * r3);
            break;
        }
        case kConeVolumeShell:
        default: {
            float c, s;
            UnitCircle(Phi(random.GetFloat()), c, s);
            const float r2 = random.GetFloat();
            const Vector3f base(radius * c, radius * s, 0.0f);
            direction = Vector3f(c * sinA, s * sinA, cosA);
            offset = base + NormalizeOrZero(direction) * (length * r2);
            break;
        }
        }
        PlaceParticle(matrix, scale, store, i, offset, direction, passRandomDirection);
    }
}

// Starts from the box of the spawn points and widens it by the range of directions times the
// distances travelled. The directions follow the shape cases in Start.
void ShapeModule::CalculateProceduralBounds(Vector3f& minimum, Vector3f& maximum, const Vector3f& scale,
                                            float nearDistance, float farDistance) const
{
    const float a = angle / 360.0f * kTwoPi;
    const float sinA = std::sin(a);
    Vector3f boxMin, boxMax;
    switch (type)
    {
    case kSphere:
    case kSphereShell:
        boxMin = Vector3f(-radius, -radius, -radius);
        boxMax = Vector3f(radius, radius, radius);
        break;
    case kHemisphere:
    case kHemisphereShell:
        boxMin = Vector3f(-radius, -radius, 0.0f);
        boxMax = Vector3f(radius, radius, radius);
        break;
    case kCone:
    case kConeShell:
        boxMin = Vector3f(-radius, -radius, 0.0f);
        boxMax = Vector3f(radius, radius, 0.0f);
        break;
    case kBox:
        boxMax = Vector3f(boxX, boxY, boxZ) * 0.5f;
        boxMin = -boxMax;
        break;
    case kMesh:
        boxMin = meshBounds.GetMin();
        boxMax = meshBounds.GetMax();
        break;
    default: {
        // The slanted side adds its horizontal part to the radius: radius 1, length 5 and 30
        // degrees give a side of 3.5 and a height of about 4.33.
        const float side = radius + length * sinA;
        boxMin = Vector3f(-side, -side, 0.0f);
        boxMax = Vector3f(side, side, length * std::cos(a));
        break;
    }
    }
    boxMin = Scale(boxMin, scale);
    boxMax = Scale(boxMax, scale);

    Vector3f dirMin, dirMax;
    if (type == kSphere || type == kSphereShell || type == kMesh)
    {
        dirMin = Vector3f(-1, -1, -1);
        dirMax = Vector3f(1, 1, 1);
    }
    else if (type == kHemisphere || type == kHemisphereShell)
    {
        dirMin = Vector3f(-1, -1, 0);
        dirMax = Vector3f(1, 1, 1);
    }
    else if (type == kBox)
    {
        dirMin = Vector3f(0, 0, 0);
        dirMax = Vector3f(0, 0, 1);
    }
    else
    {
        dirMin = Vector3f(-sinA, -sinA, 0);
        dirMax = Vector3f(sinA, sinA, 1);
    }
    if (randomDirection)
    {
        // Flat cones keep their narrower range, because Start draws their random directions inside
        // the opening.
        if (type != kCone && type != kConeShell)
        {
            dirMin = Vector3f(-1, -1, -1);
            dirMax = Vector3f(1, 1, 1);
        }
        nearDistance = std::fabs(nearDistance);
        farDistance = std::fabs(farDistance);
    }
    for (int k = 0; k < 3; ++k)
    {
        // The bare box is a candidate too, so particles that have not moved yet are covered. With
        // a box from -1 to 1, directions from -1 to 1, near 0 and far 10, the result runs from -11
        // to 11.
        minimum[k] = std::min({dirMin[k] * nearDistance, dirMax[k] * nearDistance, boxMin[k] + dirMin[k] * farDistance,
                               boxMin[k]});
        maximum[k] = std::max({dirMin[k] * nearDistance, dirMax[k] * nearDistance, boxMax[k] + dirMax[k] * farDistance,
                               boxMax[k]});
    }
}

void ShapeModule::CheckConsistency()
{
    type = std::clamp(type, 0, 9);
    placementMode = std::clamp(placementMode, 0, 2);
    angle = ClampLoaded(angle, 0.0f, 90.0f, 0.0f);
    // Written as a negated comparison so that NaN fails it and is replaced as well; the checks
    // below do the same.
    if (!(radius > 0.01f))
        radius = 0.01f;
    if (!(length > 0.0f))
        length = 0.0f;
    if (!(boxX > 0.0f))
        boxX = 0.0f;
    if (!(boxY > 0.0f))
        boxY = 0.0f;
    if (!(boxZ > 0.0f))
        boxZ = 0.0f;
}
