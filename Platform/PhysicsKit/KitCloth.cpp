/*
 * Wraps Bullet soft bodies as cloth: the scene checks a description, builds a body from a mesh and
 * owns the cloth until it is released. A cloth keeps its own description as the source of truth,
 * and ApplySettings pushes the library's share of it into the body. Masses, pin marks and parent
 * indices are kept in lists parallel to the body's particles, so whatever adds a particle must
 * extend these lists too. FreeMass combines them with the static flag to decide whether a particle
 * may move. Tearing splits overstretched edges and adds particles, and WriteMeshData copies the
 * result into arrays that the description points to.
 */
#include "Platform/PhysicsKit/KitInternal.h"

#include "Runtime/Core/LogAssert.h"

#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>
#include <map>

namespace PhysicsKit
{
namespace Bullet
{
namespace
{
// Both ends pass, so 0 and 1 are valid; NaN and infinity fail.
bool InUnitRange(float value)
{
    return IsFinite(value) && value >= 0.0F && value <= 1.0F;
}

bool IsPositiveFinite(float value)
{
    return IsFinite(value) && value > 0.0F;
}

bool IsUsableClothDesc(const ClothDesc& d)
{
    if (d.mesh == nullptr)
    {
        VORTA_ERROR("Physics kit: a cloth needs a cloth mesh.");
        return false;
    }
    bool finite = IsUsablePose(d.globalPose) && IsFinite(d.thickness) && IsFinite(d.density) &&
                  IsFinite(d.pressure) && IsFinite(d.tearFactor) && IsFinite(d.collisionResponseCoefficient) &&
                  IsFinite(d.attachmentResponseCoefficient) && IsFinite(d.attachmentTearFactor) &&
                  IsFinite(d.externalAcceleration);
    if (!finite)
    {
        VORTA_ERROR("Physics kit: a cloth description holds a value that is not finite.");
        return false;
    }
    if (d.collisionGroup < 0 || d.collisionGroup >= 32)
    {
        VORTA_ERROR("Physics kit: cloth collision group %d is outside 0..31.", d.collisionGroup);
        return false;
    }
    // The negated comparisons also catch NaN, which matters for the stretching stiffness because
    // the finite check above does not cover it. An infinite one fails the upper bound.
    if (!(d.thickness > 0.0F) || !(d.density > 0.0F) || !InUnitRange(d.bendingStiffness) ||
        !(d.stretchingStiffness > 0.0F) || d.stretchingStiffness > 1.0F || !InUnitRange(d.dampingCoefficient) ||
        !InUnitRange(d.friction) || d.pressure < 0.0F || d.solverIterations < 1)
    {
        VORTA_ERROR("Physics kit: a cloth needs a thickness and density above 0, stiffnesses, damping and friction "
                    "in 0..1, a pressure of 0 or more and solver iterations.");
        return false;
    }
    return true;
}
} // namespace

// Takes ownership of the body. The description is copied, but the mesh and output arrays it points
// to are read again by Tear and WriteMeshData, so they must stay valid as long as those can run.
KitCloth::KitCloth(KitScene& scene, const ClothDesc& desc, btSoftBody* body) : m_Scene(scene), m_Desc(desc), m_Body(body)
{
}

KitCloth::~KitCloth()
{
    // The body leaves the world before it is deleted, or the world would keep a dangling pointer.
    // The cast holds because CreateCloth refuses scenes that were not made for cloth.
    static_cast<btSoftRigidDynamicsWorld*>(m_Scene.m_World.get())->removeSoftBody(m_Body);
    delete m_Body;
}

uint32_t KitCloth::GetParticleCount() const
{
    // The count grows by two for each edge that Tear cuts, so callers should not cache it for a
    // tearable cloth.
    return static_cast<uint32_t>(m_Body->m_nodes.size());
}

void KitCloth::GetPositions(std::vector<Vector3f>& outPositions) const
{
    outPositions.resize(m_Body->m_nodes.size());
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        outPositions[i] = FromBt(m_Body->m_nodes[i].m_x);
}

void KitCloth::GetNormals(std::vector<Vector3f>& outNormals) const
{
    outNormals.resize(m_Body->m_nodes.size());
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        outNormals[i] = FromBt(m_Body->m_nodes[i].m_n);
}

// Rebuilds the body's settings from m_Desc, so a setter needs just to store its value and call
// this. It also rewrites the particle masses, which is how a change of the static flag takes hold.
void KitCloth::ApplySettings()
{
    // The first material belongs to the links along the mesh's edges; the bending links have their
    // own, made in CreateCloth.
    btSoftBody::Material* material = m_Body->m_materials[0];
    material->m_kLST = m_Desc.stretchingStiffness;
    material->m_kAST = (m_Desc.flags & kClothBending) != 0 ? m_Desc.bendingStiffness : 0.0F;
    btSoftBody::Config& config = m_Body->m_cfg;
    config.piterations = m_Desc.solverIterations;
    config.kDP = (m_Desc.flags & kClothDamping) != 0 ? m_Desc.dampingCoefficient : 0.0F;
    config.kDF = m_Desc.friction;
    // Pressure acts on a closed cloth only (an open one has no volume to divide by); the
    // library's coefficient is its own.
    config.kPR = (m_Desc.flags & kClothPressure) != 0 && m_Closed ? m_Desc.pressure : 0.0F;
    // Clamped here because creation checks this coefficient just for being finite; 1.5 in a
    // description becomes 1.
    config.kAHR = std::clamp(m_Desc.attachmentResponseCoefficient, 0.0F, 1.0F);
    config.collisions = btSoftBody::fCollision::SDF_RS;
    if ((m_Desc.flags & kClothSelfCollision) != 0)
        config.collisions |= btSoftBody::fCollision::VF_SS;
    m_Body->getCollisionShape()->setMargin(m_Desc.thickness);
    // The bit is cleared first so that dropping the disable flag later turns contact response back
    // on; the other collision flags are kept.
    int flags = m_Body->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if ((m_Desc.flags & kClothDisableCollision) != 0)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    m_Body->setCollisionFlags(flags);
    // A static cloth holds every particle where it is; pinned particles stay pinned through any
    // change of settings.
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        m_Body->setMass(i, FreeMass(static_cast<uint32_t>(i)));
}

// Adds to the library's force accumulators, which are emptied when a step integrates them, so the
// effect lasts for one step and must be added again for the next.
void KitCloth::ApplyAccelerations()
{
    btVector3 acceleration = ToBt(m_Desc.externalAcceleration);
    // The library gives every cloth of the scene its gravity; a cloth without takes it back.
    if ((m_Desc.flags & kClothGravity) == 0)
        acceleration -= ToBt(m_Scene.m_Gravity);
    // With scene gravity (0, -9.81, 0), the gravity flag off and no external acceleration, the sum
    // is (0, 9.81, 0), so the cloth is not skipped. With the flag on it is zero and there is
    // nothing to add.
    if (acceleration.length2() == 0.0F)
        return;
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
    {
        // m_im is the inverse mass, so dividing by it gives mass times acceleration: at m_im 50,
        // 9.81 becomes a force of about 0.196. Held particles have 0 there and must be skipped to
        // avoid dividing by zero.
        btSoftBody::Node& node = m_Body->m_nodes[i];
        if (node.m_im > 0.0F)
            node.m_f += acceleration / node.m_im;
    }
}

// A count of 0 is accepted with or without a pointer; otherwise the count must match the particles
// exactly. The values are all checked before the caller stores one, so a rejected call changes
// nothing.
bool KitCloth::AcceptsSkinning(const Vector3f* values, uint32_t count, const char* what) const
{
    if (count != 0 && (values == nullptr || count != GetParticleCount()))
    {
        VORTA_ERROR("Physics kit: a cloth of %u particles takes %u %s.", GetParticleCount(), count, what);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!IsFinite(values[i]))
        {
            VORTA_ERROR("Physics kit: cloth %s must be finite.", what);
            return false;
        }
    }
    return true;
}

bool KitCloth::SetPositions(const Vector3f* positions, uint32_t count)
{
    if (!AcceptsSkinning(positions, count, "positions"))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        btSoftBody::Node& node = m_Body->m_nodes[static_cast<int>(i)];
        node.m_x = ToBt(positions[i]);
        // m_q is the library's previous position; moving it along keeps the jump from being taken
        // for motion. The velocity is left as it was.
        node.m_q = node.m_x;
    }
    return true;
}

bool KitCloth::TakeSkinning(const Vector3f* values, uint32_t count, const char* what, std::vector<btVector3>& out)
{
    if (!AcceptsSkinning(values, count, what))
        return false;
    // Reached after the checks, so a refused call keeps the old list. A count of 0 empties it,
    // which makes ApplyConstraints do nothing.
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        out[i] = ToBt(values[i]);
    return true;
}

bool KitCloth::SetConstrainPositions(const Vector3f* positions, uint32_t count)
{
    return TakeSkinning(positions, count, "constrain positions", m_ConstrainPositions);
}

bool KitCloth::SetConstrainNormals(const Vector3f* normals, uint32_t count)
{
    if (!TakeSkinning(normals, count, "constrain normals", m_ConstrainNormals))
        return false;
    // A zero normal stays zero, since normalizing it would divide by zero; the spheres in
    // ApplyConstraints are then centred on the constrain position itself.
    for (btVector3& normal : m_ConstrainNormals)
        if (normal.length2() > 0.0F)
            normal.normalize();
    return true;
}

bool KitCloth::SetConstrainCoefficients(const ClothConstrainCoefficient* coefficients, uint32_t count)
{
    if (count != 0 && (coefficients == nullptr || count != GetParticleCount()))
    {
        VORTA_ERROR("Physics kit: a cloth of %u particles takes %u constrain coefficients.", GetParticleCount(), count);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const ClothConstrainCoefficient& c = coefficients[i];
        if (!IsFinite(c.maxDistance) || !IsFinite(c.maxDistanceBias) || !IsFinite(c.collisionSphereRadius) ||
            !IsFinite(c.collisionSphereDistance))
        {
            VORTA_ERROR("Physics kit: cloth constrain coefficients must be finite.");
            return false;
        }
    }
    // Replaces the whole list; a count of 0 clears it and so switches the constraints off.
    m_ConstrainCoefficients.assign(coefficients, coefficients + count);
    return true;
}

// Works when the three constrain lists and the particles agree in number. After a tear adds
// particles, the lists must be supplied again at the new size before the constraints act.
void KitCloth::ApplyConstraints()
{
    const size_t count = m_ConstrainCoefficients.size();
    if (count == 0 || m_ConstrainPositions.size() != count || m_ConstrainNormals.size() != count ||
        count != static_cast<size_t>(m_Body->m_nodes.size()))
        return;
    // Moves the particle onto the sphere's surface from the side it must stay on, and takes away
    // the velocity that carried it across.
    auto pushTo = [](btSoftBody::Node& node, const btVector3& centre, float radius, bool inside) {
        // With inside set the particle must stay within the radius, otherwise beyond it; one
        // already on the right side, or on the surface, is left alone.
        btVector3 away = node.m_x - centre;
        float distance = away.length();
        if (inside ? distance <= radius : distance >= radius)
            return;
        // A particle at the centre has no direction of its own, so up is used instead of dividing
        // by almost zero.
        btVector3 direction = distance > 1e-9F ? away / distance : btVector3(0, 1, 0);
        node.m_x = centre + direction * radius;
        // Just the part of the velocity along the direction is removed, and just when it leads
        // back across the surface, so sliding along the sphere is kept.
        float across = node.m_v.dot(direction);
        if (inside ? across > 0.0F : across < 0.0F)
            node.m_v -= direction * across;
    };
    for (size_t i = 0; i < count; ++i)
    {
        btSoftBody::Node& node = m_Body->m_nodes[static_cast<int>(i)];
        const ClothConstrainCoefficient& c = m_ConstrainCoefficients[i];
        const btVector3& p = m_ConstrainPositions[i];
        const btVector3& n = m_ConstrainNormals[i];
        // Keeps the particle out of a sphere behind the constrain position; a radius of 0 or less
        // turns this off. With p at the origin, n up, distance 0.5 and radius 2, the centre is at
        // height -2.5 and the top at -0.5, so the particle can sink 0.5 straight down.
        if (c.collisionSphereRadius > 0.0F)
            pushTo(node, p - n * (c.collisionSphereDistance + c.collisionSphereRadius), c.collisionSphereRadius, false);
        // Runs second, so the maximum distance wins where the two spheres disagree. A negative
        // distance turns it off and 0 puts the particle exactly on p. With distance 3 and bias 1
        // the centre lies 3 behind p, so p is on the surface and the particle cannot go in front
        // of it.
        if (c.maxDistance >= 0.0F)
            pushTo(node, p - n * (c.maxDistanceBias * c.maxDistance), c.maxDistance, true);
    }
}

// Gravity and tearing flags are read when their methods run; ApplySettings handles those that map
// to library settings. Turning tearing on here reserves no room, so Tear is then held to the
// capacity the particle array already has.
void KitCloth::SetFlags(uint32_t flags)
{
    m_Desc.flags = flags;
    ApplySettings();
}

// As in the other setters, a rejected value is logged and the old one stays in force.
void KitCloth::SetBendingStiffness(float stiffness)
{
    if (!InUnitRange(stiffness))
    {
        VORTA_ERROR("Physics kit: a cloth's bending stiffness must lie in 0..1.");
        return;
    }
    m_Desc.bendingStiffness = stiffness;
    ApplySettings();
}

void KitCloth::SetStretchingStiffness(float stiffness)
{
    if (!IsFinite(stiffness) || !(stiffness > 0.0F) || stiffness > 1.0F)
    {
        VORTA_ERROR("Physics kit: a cloth's stretching stiffness must lie above 0 and up to 1.");
        return;
    }
    m_Desc.stretchingStiffness = stiffness;
    ApplySettings();
}

void KitCloth::SetDampingCoefficient(float damping)
{
    if (!InUnitRange(damping))
    {
        VORTA_ERROR("Physics kit: a cloth's damping must lie in 0..1.");
        return;
    }
    m_Desc.dampingCoefficient = damping;
    ApplySettings();
}

void KitCloth::SetFriction(float friction)
{
    if (!InUnitRange(friction))
    {
        VORTA_ERROR("Physics kit: a cloth's friction must lie in 0..1.");
        return;
    }
    m_Desc.friction = friction;
    ApplySettings();
}

// An open cloth stores the pressure too, but ApplySettings hands the library 0 for it.
void KitCloth::SetPressure(float pressure)
{
    if (!IsFinite(pressure) || pressure < 0.0F)
    {
        VORTA_ERROR("Physics kit: a cloth's pressure must be finite and 0 or more.");
        return;
    }
    m_Desc.pressure = pressure;
    ApplySettings();
}

// The thickness is the collision margin and also the radius of the probe with which AttachToShape
// and DetachFromShape look for touching particles.
void KitCloth::SetThickness(float thickness)
{
    if (!IsFinite(thickness) || !(thickness > 0.0F))
    {
        VORTA_ERROR("Physics kit: a cloth's thickness must be finite and above 0.");
        return;
    }
    m_Desc.thickness = thickness;
    ApplySettings();
}

void KitCloth::SetSelfCollisionThickness(float thickness)
{
    if (!IsPositiveFinite(thickness))
    {
        VORTA_ERROR("Physics kit: a cloth's self-collision thickness must be finite and above 0.");
        return;
    }
    m_Desc.selfCollisionThickness = thickness;
}

void KitCloth::SetTearFactor(float factor)
{
    // At exactly 1 the slightest stretch would cut an edge in Tear, and below 1 an edge at rest
    // would be cut. Tear reads the stored factor directly, so no settings need applying.
    if (!IsFinite(factor) || !(factor > 1.0F))
    {
        VORTA_ERROR("Physics kit: a cloth's tear factor must be finite and above 1.");
        return;
    }
    m_Desc.tearFactor = factor;
}

void KitCloth::SetAttachmentTearFactor(float factor)
{
    if (!IsFinite(factor) || !(factor > 1.0F))
    {
        VORTA_ERROR("Physics kit: a cloth's attachment tear factor must be finite and above 1.");
        return;
    }
    m_Desc.attachmentTearFactor = factor;
}

void KitCloth::SetCollisionResponseCoefficient(float coefficient)
{
    if (!IsFinite(coefficient) || coefficient < 0.0F)
    {
        VORTA_ERROR("Physics kit: a cloth's collision response must be finite and 0 or more.");
        return;
    }
    m_Desc.collisionResponseCoefficient = coefficient;
}

void KitCloth::SetAttachmentResponseCoefficient(float coefficient)
{
    if (!InUnitRange(coefficient))
    {
        VORTA_ERROR("Physics kit: a cloth's attachment response must lie in 0..1.");
        return;
    }
    m_Desc.attachmentResponseCoefficient = coefficient;
    ApplySettings();
}

// When the caller supplies position or normal arrays, their size is the limit, so that the torn
// cloth still fits. Otherwise tearing may double the mesh: 100 points allow 200 particles.
uint32_t KitCloth::ParticleLimit() const
{
    const ClothMeshData& data = m_Desc.meshData;
    if (data.positions != nullptr || data.normals != nullptr)
        return data.maxVertices;
    return 2 * static_cast<uint32_t>(m_Desc.mesh->GetPointCount());
}

// Cuts edges stretched past the tear factor at their midpoint. The particle count is bounded by
// ParticleLimit, by the 65536 values that the 16-bit indices in WriteMeshData can hold, and by the
// array's capacity.
void KitCloth::Tear()
{
    if ((m_Desc.flags & kClothTearable) == 0)
        return;
    // The particles stay where they are: a cut never moves them to a larger array under the
    // anchors and links that point at them.
    const uint32_t limit = std::min<uint32_t>({ParticleLimit(), 0x10000, static_cast<uint32_t>(m_Body->m_nodes.capacity())});
    const btScalar factor = m_Desc.tearFactor;
    bool torn = false;
    // Only the edges there were before this step's cuts; a cut appends links.
    const int links = m_Body->m_links.size();
    for (int i = 0; i < links; ++i)
    {
        // A cut adds two particles, so room for both is needed: with a limit of 200, a cut is made
        // at 198 particles but not at 199.
        if (GetParticleCount() + 2 > limit)
            break;
        const btSoftBody::Link& link = m_Body->m_links[i];
        // Bending links are not edges of the surface and are passed over. With a factor of 1.5 and
        // a rest length of 0.2, an edge is cut once it is longer than 0.3.
        if (link.m_bbending != 0 || link.m_rl <= 0.0F || (link.m_n[0]->m_x - link.m_n[1]->m_x).length() <= factor * link.m_rl)
            continue;
        // The ends are turned into indices before the cut, because cutLink appends links and may
        // move the array that the link reference points into.
        const int first = static_cast<int>(link.m_n[0] - &m_Body->m_nodes[0]);
        const int second = static_cast<int>(link.m_n[1] - &m_Body->m_nodes[0]);
        if (!m_Body->cutLink(first, second, 0.5F))
            continue;
        torn = true;
        // The two new particles share the mass of the ends they came from.
        const float mass = 0.25F * (m_Masses[first] + m_Masses[second]);
        for (int end : {first, second})
        {
            // These lists grow before setMass is called, since FreeMass reads the pin mark and
            // mass at the new index. The parent is the end the particle is recorded against, which
            // may itself come from an earlier cut.
            m_Masses.push_back(mass);
            m_Pinned.push_back(0);
            m_Parents.push_back(static_cast<uint32_t>(end));
            // Both particles exist by now: going from 100 to 102, the first end is matched with
            // index 100 and the second with 101. Their mass from cutLink is a placeholder that
            // setMass replaces.
            const int added = m_Body->m_nodes.size() - (end == first ? 2 : 1);
            m_Body->setMass(added, FreeMass(static_cast<uint32_t>(added)));
        }
    }
    if (!torn)
        return;
    // A cut opens the surface, so the ApplySettings call that follows must see this to switch the
    // pressure off.
    m_Closed = false;
    ApplySettings();
    // The halves of a cut edge rest at the length they have now, not at the whole edge's.
    const btSoftBody::Node* firstNew = &m_Body->m_nodes[0] + m_Desc.mesh->GetPointCount();
    // Particles past the mesh's own point count came from cuts, so comparing addresses within the
    // one array finds the links that touch them.
    for (int i = 0; i < m_Body->m_links.size(); ++i)
    {
        btSoftBody::Link& link = m_Body->m_links[i];
        if (link.m_n[0] >= firstNew || link.m_n[1] >= firstNew)
        {
            link.m_rl = (link.m_n[0]->m_x - link.m_n[1]->m_x).length();
            // The solver works with the squared rest length, so it has to change together with
            // m_rl.
            link.m_c1 = link.m_rl * link.m_rl;
        }
    }
    // Refreshes the link constants that depend on particle masses and stiffness, after the new
    // particles have received their masses.
    m_Body->updateLinkConstants();
}

// Each output is optional and is cut off at the size the caller gave; the counters report what was
// really written.
void KitCloth::WriteMeshData() const
{
    const ClothMeshData& data = m_Desc.meshData;
    const uint32_t particles = std::min(GetParticleCount(), data.maxVertices);
    for (uint32_t i = 0; i < particles; ++i)
    {
        const btSoftBody::Node& node = m_Body->m_nodes[static_cast<int>(i)];
        if (data.positions != nullptr)
            data.positions[i] = FromBt(node.m_x);
        if (data.normals != nullptr)
            data.normals[i] = FromBt(node.m_n);
    }
    if (data.numVertices != nullptr)
        *data.numVertices = data.positions != nullptr || data.normals != nullptr ? particles : 0;
    uint32_t written = 0;
    if (data.indices != nullptr)
    {
        const btSoftBody::Node* first = &m_Body->m_nodes[0];
        // Whole triangles are written or none: with room for 10 indices, three triangles go out
        // and the count is 9.
        for (int f = 0; f < m_Body->m_faces.size() && written + 3 <= data.maxIndices; ++f)
            for (int corner = 0; corner < 3; ++corner)
                data.indices[written++] = static_cast<uint16_t>(m_Body->m_faces[f].m_n[corner] - first);
    }
    if (data.numIndices != nullptr)
        *data.numIndices = written;
    uint32_t parents = 0;
    if (data.parentIndices != nullptr)
    {
        parents = std::min(GetParticleCount(), data.maxParentIndices);
        // An original particle names itself and one added by a cut names its recorded end, so a
        // caller can carry over per-vertex data such as texture coordinates.
        for (uint32_t i = 0; i < parents; ++i)
            data.parentIndices[i] = static_cast<uint16_t>(m_Parents[i]);
    }
    if (data.numParentIndices != nullptr)
        *data.numParentIndices = parents;
}

void KitCloth::SetExternalAcceleration(const Vector3f& acceleration)
{
    if (!IsFinite(acceleration))
    {
        VORTA_ERROR("Physics kit: a cloth's acceleration must be finite.");
        return;
    }
    m_Desc.externalAcceleration = acceleration;
}

void KitCloth::AttachVertexToGlobalPosition(uint32_t vertex, const Vector3f& position)
{
    if (vertex >= GetParticleCount() || !IsFinite(position))
    {
        VORTA_ERROR("Physics kit: there is no cloth particle %u, or the position is not finite.", vertex);
        return;
    }
    // The particle is placed at rest and then held. The pin mark is needed as well as the zero
    // mass, because ApplySettings recomputes masses through FreeMass and would otherwise release
    // it.
    btSoftBody::Node& node = m_Body->m_nodes[vertex];
    node.m_x = ToBt(position);
    node.m_q = node.m_x;
    node.m_v.setZero();
    m_Pinned[vertex] = 1;
    m_Body->setMass(static_cast<int>(vertex), 0.0F);
}

// Returns the mass to give the library, where 0 means an immovable particle. Masses go through
// here so that the static flag and the pins are respected, while m_Masses keeps the real value for
// later.
float KitCloth::FreeMass(uint32_t vertex) const
{
    return (m_Desc.flags & kClothStatic) != 0 || m_Pinned[vertex] != 0 ? 0.0F : m_Masses[vertex];
}

void KitCloth::FreeVertex(uint32_t vertex)
{
    if (vertex >= GetParticleCount())
    {
        VORTA_ERROR("Physics kit: there is no cloth particle %u.", vertex);
        return;
    }
    // On a static cloth the particle remains held even without its pin, as FreeMass still gives 0.
    m_Pinned[vertex] = 0;
    m_Body->setMass(static_cast<int>(vertex), FreeMass(vertex));
}

void KitCloth::AttachToShape(Shape& shape, uint32_t)
{
    auto& kitShape = static_cast<KitShape&>(shape);
    if (&kitShape.m_Actor.m_Scene != &m_Scene || !kitShape.IsCollidable())
    {
        VORTA_ERROR("Physics kit: a cloth attaches to a solid shape of its own scene.");
        return;
    }
    // A sphere as large as the cloth's thickness is tested at each particle, so particles that
    // merely come close to the shape are attached too.
    btSphereShape probe(m_Desc.thickness);
    btRigidBody* body = kitShape.m_Actor.m_Body.get();
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
    {
        btSoftBody::Node& node = m_Body->m_nodes[i];
        if (!m_Scene.Overlaps(probe, btTransform(btQuaternion::getIdentity(), node.m_x), kitShape))
            continue;
        // A simulated body gets an anchor in its own space, so the particle follows it: with an
        // unrotated body at height 1 and a particle at 1.5, the pivot is 0.5 up. The true argument
        // turns off collision between cloth and body. For other shapes the particle is pinned
        // where it is.
        if (body != nullptr && kitShape.m_Actor.IsSimulatedBody())
            m_Body->appendAnchor(i, body, body->getCenterOfMassTransform().inverse() * node.m_x, true, 1.0F);
        else
        {
            m_Pinned[i] = 1;
            m_Body->setMass(i, 0.0F);
        }
        // One entry is added per held particle, so a shape can appear many times; removal erases
        // every occurrence.
        m_Pins.push_back(&kitShape);
    }
    WakeUp(kDefaultWakeCounter);
}

void KitCloth::DetachFromShape(Shape& shape)
{
    auto& kitShape = static_cast<KitShape&>(shape);
    btRigidBody* body = kitShape.m_Actor.m_Body.get();
    if (body != nullptr)
    {
        // Walks backwards because removeAtIndex moves the last anchor into the gap; that one has
        // already been checked, so none is missed.
        for (int i = m_Body->m_anchors.size() - 1; i >= 0; --i)
        {
            if (m_Body->m_anchors[i].m_body == body)
            {
                // The attach mark makes the library skip rigid contacts for the particle, so it
                // must be cleared along with the anchor.
                m_Body->m_anchors[i].m_node->m_battach = 0;
                m_Body->m_anchors.removeAtIndex(i);
            }
        }
    }
    btSphereShape probe(m_Desc.thickness);
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
    {
        // Pinned particles are found by repeating the overlap test of AttachToShape, using where
        // the shape and the particles are now.
        if (m_Body->m_nodes[i].m_im == 0.0F &&
            m_Scene.Overlaps(probe, btTransform(btQuaternion::getIdentity(), m_Body->m_nodes[i].m_x), kitShape))
            FreeVertex(static_cast<uint32_t>(i));
    }
    m_Pins.erase(std::remove(m_Pins.begin(), m_Pins.end(), &kitShape), m_Pins.end());
}

// Anchors hold a bare pointer to the rigid body, so they have to be gone before that body is
// destroyed. Pinned particles stay pinned, since just the anchors and the pin records are removed.
void KitCloth::DropAnchorsOf(const KitActor& actor)
{
    if (actor.m_Body)
    {
        for (int i = m_Body->m_anchors.size() - 1; i >= 0; --i)
        {
            if (m_Body->m_anchors[i].m_body == actor.m_Body.get())
            {
                m_Body->m_anchors[i].m_node->m_battach = 0;
                m_Body->m_anchors.removeAtIndex(i);
            }
        }
    }
    m_Pins.erase(std::remove_if(m_Pins.begin(), m_Pins.end(),
                                [&](const KitShape* shape) { return &shape->m_Actor == &actor; }),
                 m_Pins.end());
}

void KitCloth::AddForceAtPosition(const Vector3f& position, const Vector3f& force, float radius, int mode)
{
    if (!IsFinite(position) || !IsFinite(force) || !IsFinite(radius) || radius < 0.0F)
    {
        VORTA_ERROR("Physics kit: a force on a cloth needs a finite position, force and radius.");
        return;
    }
    btVector3 centre = ToBt(position);
    btVector3 f = ToBt(force);
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
    {
        btSoftBody::Node& node = m_Body->m_nodes[i];
        // Each particle in range receives the full value, with no falloff. A radius of 0 reaches
        // just particles exactly at the position. Held ones are skipped, which also protects the
        // division by m_im below.
        if (node.m_im == 0.0F || (node.m_x - centre).length() > radius)
            continue;
        // Forces and accelerations wait in the accumulator for the next step, while the other two
        // change the velocity at once. For a mass of 0.5 (m_im 2) and a value of 10, the four
        // modes add 10 and 5 to the force, or 20 and 10 to the velocity.
        switch (mode)
        {
        case kForce:
            node.m_f += f;
            break;
        case kAcceleration:
            node.m_f += f / node.m_im;
            break;
        case kImpulse:
            node.m_v += f * node.m_im;
            break;
        case kVelocityChange:
            node.m_v += f;
            break;
        default:
            break;
        }
    }
    WakeUp(kDefaultWakeCounter);
}

void KitCloth::WakeUp(float)
{
    // The forced form is used because the plain setter ignores the request in some activation
    // states. Resetting the timer gives the cloth a full idle period before it may sleep again.
    m_Body->forceActivationState(ACTIVE_TAG);
    m_Body->setDeactivationTime(0.0F);
}

void KitCloth::PutToSleep()
{
    // Without this, the old velocities would carry on when the cloth wakes.
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        m_Body->m_nodes[i].m_v.setZero();
    m_Body->forceActivationState(ISLAND_SLEEPING);
}

bool KitCloth::IsSleeping() const
{
    return m_Body->getActivationState() == ISLAND_SLEEPING;
}

// Returns null on a refused description, before anything is allocated. The cloth stays in the
// scene's list and must be given back through ReleaseCloth, not deleted by the caller.
Cloth* KitScene::CreateCloth(const ClothDesc& desc)
{
    if (!m_ClothScene)
    {
        VORTA_ERROR("Physics kit: this scene was not made for cloth.");
        return nullptr;
    }
    if (!IsUsableClothDesc(desc))
        return nullptr;
    const auto& mesh = *static_cast<const KitClothMesh*>(desc.mesh);
    btTransform pose = ToBt(desc.globalPose);
    std::vector<btScalar> points;
    // The pose is baked into the points, because the particles live in world space.
    for (const Vector3f& point : mesh.m_Points)
    {
        btVector3 world = pose * ToBt(point);
        points.insert(points.end(), {world.x(), world.y(), world.z()});
    }
    std::vector<int> triangles(mesh.m_Indices.begin(), mesh.m_Indices.end());
    auto& world = *static_cast<btSoftRigidDynamicsWorld*>(m_World.get());
    btSoftBody* body = btSoftBodyHelpers::CreateFromTriMesh(world.getWorldInfo(), points.data(), triangles.data(),
                                                           static_cast<int>(triangles.size() / 3), false);
    // Bending from links across each pair of neighbouring triangles, with their own stiffness.
    btSoftBody::Material* bending = body->appendMaterial();
    bending->m_kLST = desc.bendingStiffness;
    body->generateBendingConstraints(2, bending);
    // Density is mass per area, measured after the pose is applied: two triangles forming a 1 by 1
    // square at density 0.2 weigh 0.2. The small floor keeps the mass above zero for a mesh
    // without area, and the true argument shares it out by triangle area.
    float area = 0.0F;
    for (int f = 0; f < body->m_faces.size(); ++f)
    {
        const btSoftBody::Face& face = body->m_faces[f];
        area += 0.5F * (face.m_n[1]->m_x - face.m_n[0]->m_x).cross(face.m_n[2]->m_x - face.m_n[0]->m_x).length();
    }
    body->setTotalMass(std::max(1e-6F, desc.density * area), true);
    auto* cloth = new KitCloth(*this, desc, body);
    // Closed: every edge is shared by exactly two triangles.
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    // The smaller index goes first, so both triangles count the same edge whichever way they run
    // along it. A tetrahedron has six edges used twice and is closed; a two-triangle square has
    // four used once and is open.
    for (size_t t = 0; t + 2 < mesh.m_Indices.size(); t += 3)
        for (int k = 0; k < 3; ++k)
        {
            const uint32_t a = mesh.m_Indices[t + k], b = mesh.m_Indices[t + (k + 1) % 3];
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
    // A mesh without triangles has no edges and counts as open.
    cloth->m_Closed = !edges.empty();
    for (const auto& [edge, uses] : edges)
        cloth->m_Closed = cloth->m_Closed && uses == 2;
    // The masses are recorded before ApplySettings runs, since it reads these lists and would set
    // the body's masses to 0 for a static cloth.
    for (int i = 0; i < body->m_nodes.size(); ++i)
        cloth->m_Masses.push_back(body->getMass(i));
    cloth->m_Pinned.assign(cloth->m_Masses.size(), 0);
    for (uint32_t i = 0; i < cloth->m_Masses.size(); ++i)
        cloth->m_Parents.push_back(i);
    if ((desc.flags & kClothTearable) != 0)
    {
        // Room for every particle tearing may add, made before anything points at the particles
        // from outside the body (anchors).
        body->pointersToIndices();
        body->m_nodes.reserve(static_cast<int>(cloth->ParticleLimit()));
        body->indicesToPointers();
    }
    body->setUserPointer(nullptr);
    body->setUserIndex(desc.collisionGroup);
    // Needs m_Closed, the masses and the pin marks filled in, so it comes after them and before
    // the world sees the body.
    cloth->ApplySettings();
    world.addSoftBody(body);
    m_Cloths.push_back(cloth);
    return cloth;
}

void KitScene::ReleaseCloth(Cloth& cloth)
{
    // The cloth is looked up by address and must be in the list, so one from another scene is
    // refused rather than deleted.
    auto found = std::find(m_Cloths.begin(), m_Cloths.end(), static_cast<KitCloth*>(&cloth));
    if (found == m_Cloths.end())
    {
        VORTA_ERROR("Physics kit: the cloth to release is not in this scene.");
        return;
    }
    KitCloth* released = *found;
    // Taken off the list before deletion so that the scene holds no dangling pointer; the
    // destructor then removes the body from the world.
    m_Cloths.erase(found);
    delete released;
}
} // namespace Bullet
} // namespace PhysicsKit
