/*
 * Turns 2D collider components into Box2D fixtures and keeps them in step with the component's
 * data and transform. Changes mostly lead to Create, which calls Build: FindBody picks the body
 * and the space to build in, the subclass's MakeShapes fills a list of shapes, Cleanup removes the
 * old fixtures and CreateFixtures attaches the new ones. A collider without a usable Rigidbody2D
 * on itself or an ancestor goes on the shared ground body in world coordinates, and m_OnGround
 * records that. Fixtures point back to their collider, and a rigid body's Box2D body points back
 * to its Rigidbody2D, through Box2D user data.
 */
#include "Runtime/Physics2D/Collider2D.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/ShapeChecks2D.h"
#include "Runtime/Scene/GameObjectBounds.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMinimumSize = 0.0001F;
constexpr float kMaximumRadius = 1e6F;
// A squared distance: points closer than about 0.0071 units to the last kept point are merged into
// it.
constexpr float kEdgeWeldSquared = 5.0249997e-05F;

Transform* TransformOf(const Vorta::Component& component)
{
    Vorta::GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

bool IsFinite(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// NaN needs its own test because std::clamp would hand it back unchanged. Negative values and zero
// become 0.0001, and infinity becomes 1e6.
float LimitRadius(float radius)
{
    return std::isnan(radius) ? kMinimumSize : std::clamp(radius, kMinimumSize, kMaximumRadius);
}

bool LocalBoundsOf(const Vorta::Component& component, AABB& outBounds)
{
    Vorta::GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr && CalculateLocalAABB(*gameObject, outBounds);
}
} // namespace

// Scale is applied before the matrix, which carries none itself. With scale (2, 1) the point (0.5,
// 0) becomes (1, 0) and is then rotated and moved into the body's space. The resulting z is
// dropped.
Vector2f ColliderShapeSpace2D::ToBody(float x, float y) const
{
    const Vector3f p = matrix.MultiplyPoint3(Vector3f(x * scale.x, y * scale.y, 0.0F));
    return Vector2f(p.x, p.y);
}

// The direction of the matrix's x axis in the xy plane, in radians. A quarter turn about z has the
// elements 1 and 0 here and gives half pi.
float ColliderShapeSpace2D::Angle() const
{
    return std::atan2(matrix.Get(1, 0), matrix.Get(0, 0));
}

// Fixtures hold a raw pointer to this collider in their user data, which is why they are torn down
// along with it.
Collider2D::~Collider2D()
{
    Cleanup();
}

// Registered as an abstract base without a factory function; the concrete colliders pass
// ProduceObject instead.
void Collider2D::RegisterClass()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClass();
    Object::RegisterClassType(kClassID, Behaviour::kClassID, "Collider2D", sizeof(Collider2D), nullptr, true);
}

void Collider2D::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

// Handlers are kept by class ID, so each concrete collider class calls this from its
// InitializeClass with its own ID. The message's integer is the change mask that TransformChanged
// tests.
void Collider2D::RegisterTransformHandler(int classID)
{
    GetMessageDispatchTable().RegisterClassHandler(
        classID, kOnTransformChanged,
        [](Object* o, int, MessageData& data) { static_cast<Collider2D*>(o)->TransformChanged(data.GetInt()); },
        kMessageParameterInt);
}

bool Collider2D::IsActiveAndEnabled()
{
    Vorta::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->IsActive() && GetEnabled();
}

void Collider2D::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // The behaviour's awake has just built the fixtures when it enabled the collider, and a
    // component added from code is awoken twice: fixtures built from the same data stay, so a
    // new collider's are made once.
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && gameObject->IsActive())
        Build(nullptr, true);
}

// Does nothing when fixtures already exist, so enabling does not rebuild them.
void Collider2D::AddToManager()
{
    if (m_Fixtures.empty())
        Create(nullptr);
}

void Collider2D::RemoveFromManager()
{
    Cleanup();
}

void Collider2D::Deactivate(int deactivateMode)
{
    Behaviour::Deactivate(deactivateMode);
    // Cleanup comes first: it marks the collider dead in the listener while fixtures exist, and
    // then EraseCollider removes it from there.
    Cleanup();
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->EraseCollider(this);
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    // The sensor flag is copied into fixtures when they are made, so a live collider is rebuilt.
    // An inactive or disabled one just stores the flag, and its next build reads it.
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void Collider2D::SetMaterial(PPtr<PhysicsMaterial2D> material)
{
    m_Material = material;
}

// The ground body has no Rigidbody2D to report, and without fixtures there is no body to ask.
// Otherwise the first fixture can answer for the rest, because CreateFixtures puts them on one
// body.
Rigidbody2D* Collider2D::GetAttachedRigidbody() const
{
    if (m_OnGround || m_Fixtures.empty())
        return nullptr;
    return reinterpret_cast<Rigidbody2D*>(m_Fixtures.front()->GetBody()->GetUserData().pointer);
}

float Collider2D::GetDepth()
{
    Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->GetPosition().z : 0.0F;
}

// The point is in world coordinates, as Box2D applies the body's transform itself. Box2D's edge
// shapes contain no points, so an edge collider answers false everywhere.
bool Collider2D::OverlapPoint(const Vector2f& point)
{
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive() || !IsFinite(point))
        return false;
    for (b2Fixture* fixture : m_Fixtures)
        if (fixture->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    return false;
}

// The excluded body is passed over in the search, so the collider moves to the next usable body
// above it or to the ground body.
void Collider2D::RecreateOrCleanup(const Rigidbody2D* excluded)
{
    if (IsActiveAndEnabled())
        Create(excluded);
    else
        Cleanup();
}

// Looks for a usable body on the collider's own object, then up through the ancestors, and finally
// takes the ground body. It fills in the matrix that leads from the collider's unscaled space to
// the chosen body's space.
bool Collider2D::FindBody(const Rigidbody2D* excluded, ColliderShapeSpace2D& space)
{
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = TransformOf(*this);
    if (gameObject == nullptr || transform == nullptr)
        return false;
    space.scale = transform->GetLossyScale();
    auto usable = [excluded](Vorta::GameObject* owner) -> Rigidbody2D* {
        auto* body = static_cast<Rigidbody2D*>(owner->FindComponentExact(Rigidbody2D::kClassID));
        // A body counts only if it is not excluded, its game object is active and its Box2D body
        // already exists. Otherwise the search goes on upwards.
        return body != nullptr && body != excluded && owner->IsActive() && body->GetBody() != nullptr ? body : nullptr;
    };
    if (Rigidbody2D* own = usable(gameObject))
    {
        space.rigidbody = own;
        space.body = own->GetBody();
        // Collider and body share one transform here, so only the scale is left to apply.
        space.matrix.SetIdentity();
        return true;
    }
    for (Transform* parent = transform->GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        Vorta::GameObject* owner = parent->GetGameObject();
        if (owner == nullptr)
            continue;
        if (Rigidbody2D* body = usable(owner))
        {
            space.rigidbody = body;
            space.body = body->GetBody();
            // Goes from the collider to the world and from there into the body's space, both
            // without scale. With no rotation, a body at x = 10 and a collider at x = 12 give an
            // offset of 2.
            space.matrix = parent->GetWorldToLocalMatrixNoScale() * transform->GetLocalToWorldMatrixNoScale();
            return true;
        }
    }
    space.body = GetPhysics2DGroundBody();
    // The shapes get world coordinates here, which is why TransformChanged has to rebuild them
    // whenever the object moves.
    space.matrix = transform->GetLocalToWorldMatrixNoScale();
    space.onGround = true;
    return space.body != nullptr;
}

void Collider2D::Create(const Rigidbody2D* excluded)
{
    Build(excluded, false);
}

// New shapes are made before the old fixtures are touched, so that with keepCurrent the two can be
// compared and matching fixtures left in place. When building is not possible the list stays empty
// and the method ends at Cleanup.
void Collider2D::Build(const Rigidbody2D* excluded, bool keepCurrent)
{
    b2World* world = GetPhysics2DWorld();
    ColliderShapeSpace2D space;
    std::vector<std::unique_ptr<b2Shape>> shapes;
    // Box2D does not allow fixtures to be created while the world is locked, as it is during a
    // step. FindBody comes last, so space is filled in only once the other conditions hold.
    const bool buildable = world != nullptr && !world->IsLocked() && IsActiveAndEnabled() && FindBody(excluded, space);
    if (buildable)
        MakeShapes(space, shapes);
    if (keepCurrent && buildable && FixturesMatch(space, shapes))
    {
        CacheLocalPose();
        return;
    }
    Cleanup();
    // Shapes exist only if FindBody succeeded, so space is valid here. An empty list, for example
    // from a degenerate outline, leaves the collider without fixtures.
    if (!shapes.empty())
        CreateFixtures(space, shapes);
}

void Collider2D::GetFixtureMaterial(float& friction, float& restitution) const
{
    friction = 0.4F;
    restitution = 0.0F;
    PhysicsMaterial2D* material = m_Material;
    if (material == nullptr)
        if (Physics2DSettings* settings = GetPhysics2DSettings())
            material = settings->GetDefaultMaterial();
    if (material != nullptr)
    {
        friction = material->GetFriction();
        restitution = material->GetBounciness();
    }
}

float Collider2D::FixtureDensity(const ColliderShapeSpace2D& space, const b2Shape& shape) const
{
    // A shape so far from the body's origin, for its size, that Box2D could not centre its
    // inertia carries no mass.
    return space.rigidbody != nullptr && !ShapeMassIsSafe(shape) ? 0.0F : 1.0F;
}

// Compares by index, which works because CreateFixtures stores fixtures in the order of their
// shapes. The floats are compared exactly: unchanged data runs through the same calculation and
// gives equal values. Two empty lists do not count as a match.
bool Collider2D::FixturesMatch(const ColliderShapeSpace2D& space, const std::vector<std::unique_ptr<b2Shape>>& shapes)
{
    if (m_Fixtures.size() != shapes.size() || m_Fixtures.empty() || m_OnGround != space.onGround ||
        m_Fixtures.front()->GetBody() != space.body)
        return false;
    float friction, restitution;
    GetFixtureMaterial(friction, restitution);
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        const b2Fixture* fixture = m_Fixtures[i];
        if (fixture->GetFriction() != friction || fixture->GetRestitution() != restitution ||
            fixture->IsSensor() != m_IsTrigger || fixture->GetDensity() != FixtureDensity(space, *shapes[i]) ||
            !SameShape(*fixture->GetShape(), *shapes[i]))
            return false;
    }
    return true;
}

void Collider2D::CreateFixtures(const ColliderShapeSpace2D& space, std::vector<std::unique_ptr<b2Shape>>& shapes)
{
    b2FixtureDef def;
    GetFixtureMaterial(def.friction, def.restitution);
    def.isSensor = m_IsTrigger;
    // The way back from a Box2D fixture to its collider.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    def.filter.categoryBits = 1;
    def.filter.maskBits = 0xFFFF;
    def.filter.groupIndex = 0;
    m_Fixtures.reserve(m_Fixtures.size() + shapes.size());
    for (std::unique_ptr<b2Shape>& shape : shapes)
    {
        def.shape = shape.get();
        def.density = FixtureDensity(space, *shape);
        // Box2D clones the shape, so the caller's list may be destroyed afterwards.
        m_Fixtures.push_back(space.body->CreateFixture(&def));
    }
    m_OnGround = space.onGround;
    if (space.rigidbody != nullptr)
        space.rigidbody->UpdateMass();
    CacheLocalPose();
}

// Remembers the local pose the fixtures were built for. TransformChanged compares against it to
// tell a collider that moved on its body from one that was carried along.
void Collider2D::CacheLocalPose()
{
    if (Transform* transform = TransformOf(*this))
    {
        m_CachedLocalPosition = transform->GetLocalPosition();
        m_CachedLocalRotation = transform->GetLocalRotation();
        m_CacheValid = true;
    }
}

void Collider2D::Cleanup()
{
    if (!m_Fixtures.empty())
    {
        // Body and Rigidbody2D are read before the fixtures are destroyed, since the first fixture
        // is the way to reach them.
        b2Body* body = m_Fixtures.front()->GetBody();
        auto* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
        if (GetPhysics2DWorld() != nullptr && !GetPhysics2DWorld()->IsLocked())
            for (b2Fixture* fixture : m_Fixtures)
                body->DestroyFixture(fixture);
        m_Fixtures.clear();
        if (rigidbody != nullptr && !m_OnGround)
            rigidbody->UpdateMass();
        if (CollisionListener2D* listener = GetCollisionListener2D())
            listener->MarkColliderDead(this);
    }
    // Reset last, because the mass update above still needs to know whether the fixtures were on
    // the ground body.
    m_OnGround = false;
}

// Rebuilds only when the change affects the fixtures. The tests run from parent to scale to
// position and rotation, and the first one that calls for a rebuild ends the method.
void Collider2D::TransformChanged(int changeMask)
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (manager == nullptr || !manager->IsTransformMessageEnabled())
        return;
    // A new parent matters here only if it leads to a different rigid body. If the body is the
    // same, the other bits of the mask are still examined below.
    if ((changeMask & Transform::kParentChanged) != 0 &&
        GetAttachedRigidbody() != FindAttachedRigidbody2D(GetGameObject(), nullptr))
    {
        Create(nullptr);
        return;
    }
    // The scale is baked into the shape's coordinates, so the fixtures cannot follow it without a
    // rebuild.
    if ((changeMask & Transform::kScaleChanged) != 0)
    {
        Create(nullptr);
        return;
    }
    if ((changeMask & (Transform::kPositionChanged | Transform::kRotationChanged)) == 0)
        return;
    // Shapes in world coordinates move by being rebuilt; a collider left without shapes (its
    // outline degenerate where it was) tries again where it is now.
    if (m_OnGround || m_Fixtures.empty())
    {
        Create(nullptr);
        return;
    }
    Vorta::GameObject* gameObject = GetGameObject();
    // With a Rigidbody2D on the same object the shapes are stored relative to that very transform,
    // so moving it leaves them valid.
    if (gameObject != nullptr && gameObject->FindComponentExact(Rigidbody2D::kClassID) != nullptr)
        return;
    Transform* transform = TransformOf(*this);
    // When just the body above moved, the local pose still equals the cached one and the fixtures
    // travel with the body. A changed local pose means the collider shifted on its body.
    if (!m_CacheValid || transform == nullptr || !(transform->GetLocalPosition() == m_CachedLocalPosition) ||
        !(transform->GetLocalRotation() == m_CachedLocalRotation))
        Create(nullptr);
}

// Box

void BoxCollider2D::RegisterClass()
{
    if (Object::FindClassInfo(Collider2D::kClassID) == nullptr)
        Collider2D::RegisterClass();
    Object::RegisterClassType(kClassID, Collider2D::kClassID, "BoxCollider2D", sizeof(BoxCollider2D),
                              ProduceObject<BoxCollider2D>, false);
    ::RegisterTransferFunctions<BoxCollider2D>();
}

void BoxCollider2D::InitializeClass()
{
    RegisterTransformHandler(kClassID);
}

void BoxCollider2D::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void BoxCollider2D::Reset()
{
    Collider2D::Reset();
    m_Size = Vector2f(1, 1);
    m_Center = Vector2f(0, 0);
}

void BoxCollider2D::FitToBounds()
{
    AABB bounds;
    const bool found = LocalBoundsOf(*this, bounds);
    // The bounds give half sizes, hence the doubling. The value is used only when bounds were
    // found; otherwise the box becomes 1 by 1 at the origin.
    const Vector3f size = bounds.GetExtent() * 2.0F;
    SetSize(found ? Vector2f(size.x, size.y) : Vector2f(1, 1));
    SetCenter(found ? Vector2f(bounds.GetCenter().x, bounds.GetCenter().y) : Vector2f(0, 0));
}

// One component that is not finite resets the whole size to 1 by 1, while finite ones are limited
// separately: (-3, 2) becomes (0.0001, 2). This corrects the fields only and does not rebuild.
void BoxCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    if (!IsFinite(m_Size))
        m_Size = Vector2f(1, 1);
    else
        m_Size = Vector2f(std::max(m_Size.x, kMinimumSize), std::max(m_Size.y, kMinimumSize));
    if (!IsFinite(m_Center))
        m_Center = Vector2f(0, 0);
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    if (!IsFinite(size))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Invalid size assigned to 2D box collider: it must be finite.");
        return;
    }
    // Limited before the comparison, so assigning 0 again to a box already at the minimum causes
    // no rebuild.
    const Vector2f limited(std::max(size.x, kMinimumSize), std::max(size.y, kMinimumSize));
    if (limited == m_Size)
        return;
    m_Size = limited;
    Create(nullptr);
}

void BoxCollider2D::SetCenter(const Vector2f& center)
{
    if (!IsFinite(center))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Invalid center assigned to 2D box collider: it must be finite.");
        return;
    }
    if (center == m_Center)
        return;
    m_Center = center;
    Create(nullptr);
}

void BoxCollider2D::MakeShapes(const ColliderShapeSpace2D& space, std::vector<std::unique_ptr<b2Shape>>& shapes)
{
    const Vector2f center = space.ToBody(m_Center.x, m_Center.y);
    const float angle = space.Angle();
    // SetAsBox wants half sizes: width 2 at scale -3 gives 3. The absolute value keeps mirrored
    // boxes valid, and the minimum is applied before halving.
    const float hx = std::max(kMinimumSize, std::fabs(m_Size.x * space.scale.x)) * 0.5F;
    const float hy = std::max(kMinimumSize, std::fabs(m_Size.y * space.scale.y)) * 0.5F;
    if (!IsFinite(center) || !std::isfinite(angle) || !std::isfinite(hx) || !std::isfinite(hy))
        return;
    auto box = std::make_unique<b2PolygonShape>();
    // The centre is already in body space, so only the rotation is left for Box2D to apply to the
    // corners.
    box->SetAsBox(hx, hy, b2Vec2(center.x, center.y), angle);
    for (int i = 0; i < box->m_count; ++i)
        if (!PointWithinWorld(box->m_vertices[i].x, box->m_vertices[i].y))
        {
            // Box2D's distance and impact solvers overflow on such coordinates and then assert.
            VORTA_ERROR_OBJECT(GetInstanceID(),
                               "2D box collider is too large or too far from its body (corner at (%g, %g)): "
                               "its corners must lie within %.0f units. It has no shape.",
                               box->m_vertices[i].x, box->m_vertices[i].y, kWorldExtent);
            return;
        }
    // A box whose corners are in range can still be refused for its area, this time without a
    // message. Box2D needs a usable area to compute a polygon's mass.
    if (!PolygonAreaIsValid(box->m_vertices, box->m_count))
        return;
    shapes.push_back(std::move(box));
}

// Circle

void CircleCollider2D::RegisterClass()
{
    if (Object::FindClassInfo(Collider2D::kClassID) == nullptr)
        Collider2D::RegisterClass();
    Object::RegisterClassType(kClassID, Collider2D::kClassID, "CircleCollider2D", sizeof(CircleCollider2D),
                              ProduceObject<CircleCollider2D>, false);
    ::RegisterTransferFunctions<CircleCollider2D>();
}

void CircleCollider2D::InitializeClass()
{
    RegisterTransformHandler(kClassID);
}

void CircleCollider2D::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void CircleCollider2D::Reset()
{
    Collider2D::Reset();
    m_Radius = 0.5F;
    m_Center = Vector2f(0, 0);
}

void CircleCollider2D::FitToBounds()
{
    AABB bounds;
    const bool found = LocalBoundsOf(*this, bounds);
    const Vector3f& extent = bounds.GetExtent();
    // The larger half size is used, so bounds with half sizes 1 and 2 give radius 2.
    SetRadius(found ? std::max(extent.x, extent.y) : 0.5F);
    SetCenter(found ? Vector2f(bounds.GetCenter().x, bounds.GetCenter().y) : Vector2f(0, 0));
}

void CircleCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    m_Radius = LimitRadius(m_Radius);
    if (!IsFinite(m_Center))
        m_Center = Vector2f(0, 0);
}

void CircleCollider2D::SetRadius(float radius)
{
    const float limited = LimitRadius(radius);
    if (limited == m_Radius)
        return;
    m_Radius = limited;
    // The radius is limited to a valid range and does not decide whether a circle has a shape, so
    // without fixtures there is nothing to rebuild. The next build reads the new value.
    if (!GetFixtures().empty())
        Create(nullptr);
}

void CircleCollider2D::SetCenter(const Vector2f& center)
{
    if (!IsFinite(center))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Invalid center assigned to 2D circle collider: it must be finite.");
        return;
    }
    if (center == m_Center)
        return;
    m_Center = center;
    Create(nullptr);
}

void CircleCollider2D::MakeShapes(const ColliderShapeSpace2D& space, std::vector<std::unique_ptr<b2Shape>>& shapes)
{
    const Vector2f center = space.ToBody(m_Center.x, m_Center.y);
    // A circle cannot be stretched, so the larger scale axis counts: scale (2, -3) with radius 0.5
    // gives 1.5. The limit is applied again because scaling can leave the permitted range.
    const float radius = LimitRadius(std::max(std::fabs(space.scale.x), std::fabs(space.scale.y)) * m_Radius);
    if (!IsFinite(center))
        return;
    if (!PointWithinWorld(center.x, center.y))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(),
                           "2D circle collider is too far from its body (centre at (%g, %g)): its centre must lie "
                           "within %.0f units. It has no shape.",
                           center.x, center.y, kWorldExtent);
        return;
    }
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_p.Set(center.x, center.y);
    circle->m_radius = radius;
    shapes.push_back(std::move(circle));
}

// Edge

EdgeCollider2D::EdgeCollider2D(MemLabelId label, int mode) : Collider2D(label, mode)
{
    m_Points = {Vector2f(-0.5F, 0.0F), Vector2f(0.5F, 0.0F)};
}

void EdgeCollider2D::RegisterClass()
{
    if (Object::FindClassInfo(Collider2D::kClassID) == nullptr)
        Collider2D::RegisterClass();
    Object::RegisterClassType(kClassID, Collider2D::kClassID, "EdgeCollider2D", sizeof(EdgeCollider2D),
                              ProduceObject<EdgeCollider2D>, false);
    ::RegisterTransferFunctions<EdgeCollider2D>();
}

void EdgeCollider2D::InitializeClass()
{
    RegisterTransformHandler(kClassID);
}

void EdgeCollider2D::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void EdgeCollider2D::Reset()
{
    Collider2D::Reset();
    m_Points = {Vector2f(-0.5F, 0.0F), Vector2f(0.5F, 0.0F)};
}

void EdgeCollider2D::FitToBounds()
{
    AABB bounds;
    if (!LocalBoundsOf(*this, bounds))
        return;
    const Vector3f& centre = bounds.GetCenter();
    const float extent = bounds.GetExtent().x;
    // A narrower object keeps the two default points.
    if (!(extent >= kEdgeWeldSquared))
    {
        m_Points = {Vector2f(-0.5F, 0.0F), Vector2f(0.5F, 0.0F)};
        return;
    }
    const Vector2f points[] = {Vector2f(centre.x - extent, centre.y), Vector2f(centre.x + extent, centre.y)};
    SetPoints(points, 2);
}

// Every point is checked before the first is stored, so a refused call leaves the old outline and
// its fixtures as they were. At least two points are needed.
bool EdgeCollider2D::SetPoints(const Vector2f* points, size_t count)
{
    if (points == nullptr || count < 2)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!IsFinite(points[i]))
            return false;
    m_Points.assign(points, points + count);
    Create(nullptr);
    return true;
}

void EdgeCollider2D::MakeShapes(const ColliderShapeSpace2D& space, std::vector<std::unique_ptr<b2Shape>>& shapes)
{
    if (m_Points.size() < 2)
        return;
    std::vector<b2Vec2> kept;
    kept.reserve(m_Points.size());
    for (const Vector2f& point : m_Points)
    {
        const Vector2f p = space.ToBody(point.x, point.y);
        // One point that is not finite or lies outside the world drops the entire outline, without
        // a message. No shape has been added yet at this stage, so none is left half built.
        if (!IsFinite(p) || !PointWithinWorld(p.x, p.y))
            return;
        const b2Vec2 v(p.x, p.y);
        // Measured from the last kept point, not from the previous input point, so a run of tiny
        // steps still advances. Of x = 0, 0.005 and 0.01 the middle one is dropped and the third
        // kept, giving one edge.
        if (kept.empty() || b2DistanceSquared(v, kept.back()) > kEdgeWeldSquared)
            kept.push_back(v);
    }
    // Each segment is its own two-sided edge, so the chain collides from both sides.
    for (size_t i = 1; i < kept.size(); ++i)
    {
        auto edge = std::make_unique<b2EdgeShape>();
        edge->SetTwoSided(kept[i - 1], kept[i]);
        shapes.push_back(std::move(edge));
    }
}
