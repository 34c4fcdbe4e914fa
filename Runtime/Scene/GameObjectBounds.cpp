/*
 * Finds a box around what a game object shows by trying sources in a fixed order and stopping at
 * the first that exists. A visible renderer comes first and a mesh filter's mesh second; the
 * world-space query alone then tries a sprite. The fallbacks ignore the active state and the
 * visibility switch, so a hidden object can still report a box. Each query writes its output even
 * when it returns false.
 */
#include "Runtime/Scene/GameObjectBounds.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Scene/SpriteRenderer.h"
#include "Runtime/Textures/Sprite.h"

namespace
{
const AABB kZeroBox(Vector3f(0, 0, 0), Vector3f(0, 0, 0));

// A renderer drawn on an active game object with its visibility switch on (not m_Enabled).
Renderer* VisibleRenderer(Vorta::GameObject& gameObject)
{
    auto* renderer = static_cast<Renderer*>(gameObject.FindComponentDerived(Renderer::kClassID));
    return renderer != nullptr && gameObject.IsActive() && renderer->GetVisibilitySwitch() ? renderer : nullptr;
}

Mesh* FilteredMesh(Vorta::GameObject& gameObject)
{
    auto* filter = static_cast<MeshFilter*>(gameObject.FindComponentDerived(MeshFilter::kClassID));
    return filter != nullptr ? filter->GetSharedMesh() : nullptr;
}

Matrix4x4f LocalToWorld(Vorta::GameObject& gameObject)
{
    // A default-constructed matrix is the identity, so an object without a transform keeps its
    // mesh or sprite box unchanged.
    Matrix4x4f matrix;
    if (Transform* transform = gameObject.GetTransform())
        transform->GetLocalToWorldMatrix(matrix);
    return matrix;
}
} // namespace

bool CalculateLocalAABB(Vorta::GameObject& gameObject, AABB& outBounds)
{
    if (Renderer* renderer = VisibleRenderer(gameObject))
    {
        // The transform information is refreshed first when it is dirty; a renderer drawn
        // through another transform (a static batch root) still gives the box in this object's
        // own space.
        const TransformInfo& info = renderer->GetTransformInfo();
        Transform* transform = gameObject.GetTransform();
        // info.localAABB lies in the space of info.worldMatrix, so the box goes out to world space
        // and back into this object's. With a batch root at the origin and an unrotated, unscaled
        // object at x = 10, a box centred on x = 10 comes out centred on 0.
        const Matrix4x4f toLocal = transform != nullptr ? transform->GetWorldToLocalMatrix() * info.worldMatrix
                                                        : info.worldMatrix;
        outBounds = TransformAABB(info.localAABB, toLocal);
        return true;
    }
    if (Mesh* mesh = FilteredMesh(gameObject))
    {
        outBounds = mesh->GetBounds();
        return true;
    }
    outBounds = kZeroBox;
    return false;
}

bool GetGameObjectWorldBounds(Vorta::GameObject& gameObject, AABB& outBounds)
{
    if (Renderer* renderer = VisibleRenderer(gameObject))
    {
        outBounds = renderer->GetWorldBounds();
        return true;
    }
    if (Mesh* mesh = FilteredMesh(gameObject))
    {
        outBounds = TransformAABB(mesh->GetBounds(), LocalToWorld(gameObject));
        return true;
    }
    auto* sprite = static_cast<SpriteRenderer*>(gameObject.FindComponentExact(SpriteRenderer::kClassID));
    if (const Sprite* shape = sprite != nullptr ? sprite->GetSprite().Deref() : nullptr)
    {
        outBounds = TransformAABB(shape->CalculateBounds(0, 0), LocalToWorld(gameObject));
        return true;
    }
    outBounds = kZeroBox;
    return false;
}

void GetGameObjectWorldBoundsOrZero(AABB& outBounds, Vorta::GameObject& gameObject)
{
    outBounds = kZeroBox;
    // The result can be dropped because the false path leaves a zero box as well.
    GetGameObjectWorldBounds(gameObject, outBounds);
}
