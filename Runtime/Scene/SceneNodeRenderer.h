#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Prefetch.h"

#include <cstdint>

// What render loops read of a renderer without following its pointer.
struct TransformInfo
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    float invScale = 1.0F;
    // The device's TransformType bits.
    uint32_t transformType = 0;
};

// What the culling scene needs of a renderer. The renderer keeps the handle of its node (-1
// while it has none); the scene writes it when it adds, moves or removes the node.
class BaseRenderer;

class SceneNodeRenderer
{
public:
    virtual ~SceneNodeRenderer() = default;

    // The renderer as the render loops draw it; null for nodes that are not drawable renderers.
    // (The loops ask this of every visible node every frame: cheaper than a dynamic cast.)
    virtual BaseRenderer* AsBaseRenderer() { return nullptr; }

    virtual AABB GetWorldBounds() = 0;
    virtual int GetLayer() const = 0;
    // Some component of the renderer's game object handles "OnWillRenderObject".
    virtual bool NeedsWillRenderObject() const { return false; }
    // Its LOD group's entry (0: none) and the LODs it belongs to (0: not LOD-controlled).
    virtual void GetLODData(int& groupIndex, uint32_t& lodMask) const
    {
        groupIndex = 0;
        lodMask = 0;
    }
    // Brought up to date first when the transform or bounds changed.
    virtual const TransformInfo& GetTransformInfo() = 0;

    // Visibility changes and the will-render call, made while the scene defers removals.
    virtual void RendererBecameVisible() {}
    virtual void RendererBecameInvisible() {}
    virtual void SendWillRenderObject() {}

    // Starts bringing into the cache what the frame's culling and drawing read through the
    // renderer (its material list, its mesh), for a loop that asked for the renderer itself
    // (PrefetchSceneNodeRenderer) some entries before. Changes nothing.
    virtual void PrefetchDependents() const {}
    // The part of PrefetchDependents the render lists read (the material list), for a loop that
    // reads nothing else through the renderer. Changes nothing.
    virtual void PrefetchMaterialList() const {}
    // Like PrefetchDependents, for a bounds refresh only (GetWorldBounds): the few lines outside
    // the renderer that it reads, such as its mesh's bounds.
    virtual void PrefetchBoundsDependents() const {}

    int GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(int handle) { m_SceneHandle = handle; }

private:
    int m_SceneHandle = -1;
};

// How many entries ahead the loops over renderers ask for them: far enough for a load from
// memory to arrive, near enough for the lines to stay in the cache until used.
constexpr size_t kRendererPrefetchDistance = 16;

// Starts bringing a renderer's object into the cache (see PrefetchAround): a renderer component
// keeps its object's own fields just before this part and its drawing state in the few hundred
// bytes after it.
VORTA_PREFETCH_INLINE void PrefetchSceneNodeRenderer(const SceneNodeRenderer* renderer)
{
    // This runs for every renderer of every pass.
    PrefetchAroundFixed<64, 400>(renderer);
}

// For entry i of a loop over count renderers: asks for the renderer kRendererPrefetchDistance
// entries ahead, and for the dependents of the one half as far ahead (asked for itself earlier).
// rendererAt(index) gives the renderer of an entry, or null for an entry without one.
template <typename RendererAt>
VORTA_PREFETCH_INLINE void PrefetchRenderersAhead(size_t i, size_t count, RendererAt&& rendererAt)
{
    if (i + kRendererPrefetchDistance < count)
        PrefetchSceneNodeRenderer(rendererAt(i + kRendererPrefetchDistance));
    if (i + kRendererPrefetchDistance / 2 < count)
        if (const SceneNodeRenderer* renderer = rendererAt(i + kRendererPrefetchDistance / 2))
            renderer->PrefetchDependents();
}
