#include "Runtime/Textures/Texture.h"

#include <algorithm>

namespace
{
int s_MasterTextureLimit = 0;
}

void GLTextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, int(kTexFilterNearest), int(kTexFilterTrilinear));
    m_WrapMode = std::clamp(m_WrapMode, int(kTexWrapRepeat), int(kTexWrapClamp));
}

void Texture::RegisterClass()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "Texture", sizeof(Texture), nullptr, true);
}

void Texture::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void Texture::Reset()
{
    NamedObject::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

void Texture::CheckConsistency()
{
    NamedObject::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
    for (TextureUser* user : m_Users)
        user->OnTextureSamplerChanged(bias);
}

Texture::~Texture()
{
    // Users drop their reference, so no environment keeps a pointer to a destroyed texture.
    std::vector<TextureUser*> users;
    users.swap(m_Users);
    for (TextureUser* user : users)
    {
        user->m_TextureUserIndex = -1;
        user->OnTextureDestroyed();
    }
}

void Texture::AddUser(TextureUser* user)
{
    if (user == nullptr || user->m_TextureUserIndex != -1)
        return;
    user->m_TextureUserIndex = int(m_Users.size());
    m_Users.push_back(user);
}

void Texture::RemoveUser(TextureUser* user)
{
    if (user == nullptr)
        return;
    const int index = user->m_TextureUserIndex;
    if (index < 0 || index >= int(m_Users.size()) || m_Users[index] != user)
        return;
    m_Users[index] = m_Users.back();
    m_Users[index]->m_TextureUserIndex = index;
    m_Users.pop_back();
    user->m_TextureUserIndex = -1;
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetUsageMode(int mode)
{
    if (m_LightmapFormat == mode)
        return;
    m_LightmapFormat = mode;
    ApplySettings();
}

void Texture::SetStoredColorSpace(int space)
{
    if (m_ColorSpace == space)
        return;
    m_ColorSpace = space;
    ApplySettings();
}

int Texture::GetMasterTextureLimit()
{
    return s_MasterTextureLimit;
}

void Texture::SetMasterTextureLimit(int limit)
{
    s_MasterTextureLimit = limit;
}
