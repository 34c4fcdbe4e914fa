#pragma once

#include "Runtime/Core/Object.h"
#include "Runtime/Textures/Texture2D.h"

// A texture a terrain database makes and destroys with itself (the base map, the detail atlas).
// It is held by pointer only while it has no instance ID (made on the loading thread or not yet
// uploaded: then nothing else can reach it), by its ID once it has one. A texture destroyed first
// by someone else (an unload that destroys every object, a script) then reads as none: it is
// neither used nor destroyed a second time. Main thread, except while the texture has no ID.
class OwnedTexture
{
public:
    OwnedTexture() = default;
    OwnedTexture(const OwnedTexture&) = delete;
    OwnedTexture& operator=(const OwnedTexture&) = delete;
    ~OwnedTexture() { Destroy(); }

    // Null when there is none or it is gone.
    Texture2D* Get() const
    {
        if (m_InstanceID != 0)
            return ObjectCast<Texture2D>(Object::FindLoaded(m_InstanceID));
        return m_Unregistered;
    }

    // Destroys the texture held, then owns the one given (null for none).
    void Reset(Texture2D* texture)
    {
        Destroy();
        m_InstanceID = texture != nullptr ? texture->GetInstanceID() : 0;
        m_Unregistered = m_InstanceID == 0 ? texture : nullptr;
    }

    // Gives a texture without an instance ID a run-time one; the texture held after.
    Texture2D* Register()
    {
        Texture2D* texture = m_Unregistered;
        if (texture == nullptr)
            return Get();
        Object::AssignNewRuntimeInstanceID(texture);
        m_InstanceID = texture->GetInstanceID();
        m_Unregistered = nullptr;
        return texture;
    }

    bool HasInstanceID() const { return m_InstanceID != 0; }

    void Destroy()
    {
        Texture2D* texture = Get();
        m_InstanceID = 0;
        m_Unregistered = nullptr;
        if (texture != nullptr)
            DestroyObjectNow(texture);
    }

private:
    Texture2D* m_Unregistered = nullptr;
    int m_InstanceID = 0;
};
