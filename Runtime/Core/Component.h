#pragma once

#include "Runtime/Core/EditorExtension.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/SerializeTraits.h"

#include <cstdint>

namespace Vorta
{
class GameObject;

// The base of everything attached to a game object. The owner is reached through a lazily
// resolved reference; a detached component has none.
class Component : public EditorExtension
{
public:
    static constexpr int kClassID = 2;

    Component(MemLabelId label, int mode) : EditorExtension(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    // The owner's name, or the class name while detached.
    const char* GetName() const override;
    void SetName(const char* name) override;

    virtual uint32_t GetSupportedMessagesMask() { return 0; }
    virtual void OnSupportedMessagesChanged(uint32_t mask) {}
    virtual void PrepareForDestroy() {}
    virtual void Deactivate(int deactivateMode) {}

    // Resolved once, then read inline: the per-frame passes ask it of every behaviour.
    GameObject* GetGameObject() const
    {
        return m_GameObject.IsResolved() ? reinterpret_cast<GameObject*>(m_GameObject.GetWord()) : ResolveGameObject();
    }
    bool IsAttached() const { return GetGameObject() != nullptr; }
    // Only the game object's attachment code and loaders set the owner.
    void SetGameObjectInternal(GameObject* gameObject);
    void SetGameObjectInstanceID(int instanceID);
    int GetGameObjectInstanceID() const;

    // Nothing happens while detached.
    void SendMessageToGameObject(const MessageDescriptor& message, MessageData& data);

    // Copying through memory leaves the owner alone.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        EditorExtension::Transfer(transfer);
        if (!transfer.IsCopyThroughMemory())
            transfer.Transfer(m_GameObject, "m_GameObject", 0x10000 | kStrongPPtrMetaFlag | 1);
    }

    static void RegisterClass();

protected:
    ~Component() override = default;

private:
    GameObject* ResolveGameObject() const;

    mutable LazyPPtr<GameObject> m_GameObject;
};
} // namespace Vorta
