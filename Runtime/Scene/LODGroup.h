#pragma once

#include "Runtime/Core/Component.h"
#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"

#include <cstdint>
#include <vector>

class Renderer;
class Transform;

// One renderer of a level as it is stored.
struct LODRenderer
{
    static const char* GetTypeString() { return "LODRenderer"; }

    PPtr<Renderer> renderer;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
    }
};

// One stored level: drawn while the group's height relative to the view is at least
// screenRelativeHeight, with these renderers.
struct LODLevel
{
    static const char* GetTypeString() { return "LOD"; }

    float screenRelativeHeight = 0.0F;
    std::vector<LODRenderer> renderers;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(renderers, "renderers");
    }
};

// Levels of detail for a game object: up to kMaximumLODs levels, highest detail first. While its
// game object is active the group is registered with the LOD group manager: an enabled group owns
// an entry there (index >= 1), a disabled one has index 0 (its renderers are never drawn), and an
// inactive or destroyed group has index -1 (its renderers are drawn as if it did not exist). The
// renderers of its levels are claimed by it (a renderer belongs to one group at most) and their
// scene nodes carry the group's entry and the levels they belong to. Main thread only.
class LODGroup : public Vorta::Component
{
public:
    static constexpr int kClassID = 205;
    static constexpr int kMaximumLODs = 8;

    LODGroup(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    // Takes the place of the core's stand-in for class 205.
    static void EnrolClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int deactivateMode) override;

    // Three empty levels at heights 0.6, 0.3 and 0.1.
    void SmartReset();

    // Each store re-registers a registered group.
    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetLocalReferencePoint(const Vector3f& point);
    float GetSize() const { return m_Size; }
    void SetSize(float size);
    void SetLODs(const std::vector<LODLevel>& lods);
    float GetScreenRelativeTransitionHeight() const { return m_ScreenRelativeTransitionHeight; }
    void SetScreenRelativeTransitionHeight(float height);

    bool IsEnabled() const { return m_Enabled; }
    // Nothing for the value it has; else re-registers while the game object is active.
    void SetEnabled(bool enabled);

    int GetLODCount() const { return static_cast<int>(m_LODs.size()); }
    // The index must be below GetLODCount.
    const LODLevel& GetLOD(int index) const { return m_LODs[static_cast<size_t>(index)]; }

    // Fits the reference point and the size to the local bounds of every level's renderers.
    void RecalculateBounds();
    // Warns for an index beyond the levels or a group the manager does not hold; a negative
    // index (or one of 32 or more) removes the forcing.
    void ForceLOD(int index);

    // -1 unregistered, 0 registered while disabled, else the manager's entry.
    int GetLODGroupIndex() const { return m_LODGroupIndex; }
    // The manager moved this group's entry: the group and its renderers' nodes take the index.
    void SetLODGroupIndex(int index);

    // The largest absolute component of the transform's lossy scale (1 without a transform).
    float GetWorldSpaceScale() const;
    Vector3f GetWorldReferencePoint() const;
    float GetWorldSize() const { return m_Size * GetWorldSpaceScale(); }

    void OnTransformChanged(int changeMask);

    // The renderer's entry and the levels whose lists hold it.
    void GetRendererLODData(const Renderer& renderer, int& groupIndex, uint32_t& lodMask) const;
    // A claimed renderer is going away.
    void RemoveRenderer(Renderer& renderer);
    const std::vector<Renderer*>& GetCachedRenderers() const { return m_CachedRenderers; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Vorta::Component::Transfer(transfer);
        transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint");
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_ScreenRelativeTransitionHeight, "m_ScreenRelativeTransitionHeight");
        transfer.Transfer(m_LODs, "m_LODs");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
    }

protected:
    ~LODGroup() override;

private:
    void Register();
    void Unregister();
    void Reregister();
    void SetRenderersLODData();
    void ClearRenderersLODData();
    bool IsGameObjectActive() const;
    Transform* GetOwnTransform() const;

    Vector3f m_LocalReferencePoint = Vector3f(0.0F, 0.0F, 0.0F);
    float m_Size = 1.0F;
    std::vector<LODLevel> m_LODs;
    int m_LODGroupIndex = -1;
    bool m_Enabled = true;
    float m_ScreenRelativeTransitionHeight = 0.0F;
    // The renderers this group claimed, in claiming order (a removal swaps in the last).
    std::vector<Renderer*> m_CachedRenderers;
};
