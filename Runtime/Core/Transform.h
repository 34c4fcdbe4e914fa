#pragma once

#include "Runtime/Core/Component.h"
#include "Runtime/Core/LabelAllocator.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/PPtr.h"

#include <cstdint>
#include <string>
#include <vector>

// Places a game object in the position hierarchy. Main thread only.
class Transform : public Vorta::Component
{
public:
    static constexpr int kClassID = 4;

    enum SetParentOption
    {
        kWorldPositionStays = 1,
        kDisableNotification = 8,
    };

    enum ChangeBits
    {
        kPositionChanged = 1,
        kRotationChanged = 2,
        kScaleChanged = 8,
        kParentChanged = 0x20,
    };

    using ChildContainer = std::vector<LazyPPtr<Transform>, LabelAllocator<LazyPPtr<Transform>, kMemDynamicArray>>;

    Transform(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }

    Transform* GetParent() const { return m_Father.Resolve(); }
    Transform* GetChild(size_t index) const;
    size_t GetChildrenCount() const { return m_Children.size(); }
    ChildContainer& GetChildrenInternal() { return m_Children; }
    void SetFatherInstanceIDInternal(int instanceID) { m_Father.SetInstanceID(instanceID); }
    bool SetParent(Transform* newParent, int options = kWorldPositionStays);
    void RemoveFromParent();
    size_t FindChildSlot(const Transform* child) const;
    Transform* GetRoot();
    bool IsChildOf(const Transform* other) const;
    int GetDepth() const;
    void SendMessageToHierarchy(const MessageDescriptor& message, MessageData& data);

    void NotifyTransformChanged(int changeBits);
    void MarkHierarchyChanged();
    bool GetHasChanged() const { return m_HasChanged; }
    void SetHasChanged(bool changed) { m_HasChanged = changed; }

    uint32_t GetSupportedMessagesMask() override;
    void OnSupportedMessagesChanged(uint32_t mask) override;
    bool WantsChangeMessage() const { return m_WantsChangeMessage; }

    // Paths of game-object names separated by "/".
    Transform* FindByRelativePath(const char* path);
    static Transform* FindActiveByPath(const char* path);
    std::string BuildPathFromAncestor(const Transform* ancestor) const;
    static void AppendPathSegment(std::string& path, const std::string& name);

    static void RegisterClass();

protected:
    ~Transform() override = default;

private:
    bool m_CacheValid = false;
    bool m_HasChanged = false;
    bool m_WantsChangeMessage = false;
    mutable ChildContainer m_Children;
    mutable LazyPPtr<Transform> m_Father;
};
