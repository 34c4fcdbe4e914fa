#include "Runtime/Scene/GameObjectBounds.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/Renderer.h"

bool CalculateLocalAABB(Vorta::GameObject& gameObject, AABB& outBounds)
{
    auto* renderer = static_cast<Renderer*>(gameObject.FindComponentDerived(Renderer::kClassID));
    if (renderer != nullptr && gameObject.IsActive() && renderer->GetVisibilitySwitch())
    {
        outBounds = renderer->GetTransformInfo().localAABB;
        return true;
    }
    auto* filter = static_cast<MeshFilter*>(gameObject.FindComponentDerived(MeshFilter::kClassID));
    if (Mesh* mesh = filter != nullptr ? filter->GetSharedMesh() : nullptr)
    {
        outBounds = mesh->GetBounds();
        return true;
    }
    outBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return false;
}
