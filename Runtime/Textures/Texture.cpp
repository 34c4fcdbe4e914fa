/*
 * Holds what textures have in common: a device ID, sampler settings, a list of users and the class
 * registration. Setters store a changed value and pass it on through ApplySettings, where the
 * texture's anisotropy level is fitted to process-wide limits before it reaches the device.
 * Changing those limits reapplies the settings of the loaded textures, while changing the master
 * texture limit can reload them. A registry maps uploaded device IDs back to textures without
 * owning them. Users are linked both ways, by the texture's list and by an index kept in each
 * user, and both sides must change together.
 */
#include "Runtime/Textures/Texture.h"

#include "Runtime/Core/ClassStandIns.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/ModuleInterfaces.h"

#include <algorithm>
#include <map>
#include <vector>

namespace
{
int s_MasterTextureLimit = 0;
Texture::ProceduralMaterialReload s_ProceduralMaterialReload = nullptr;

// The mode, forcedMinimum and maximum are the configuration; userMinimum and userMaximum are the
// range derived from them that Apply reads. The initial 1 to 16 is what kAnisoEnable gives with a
// maximum of 16.
struct AnisoState
{
    int mode = kAnisoEnable;
    int forcedMinimum = 9;
    int maximum = 16;
    int userMinimum = 1;
    int userMaximum = 16;
};
AnisoState s_Aniso;

// Device texture ID to the texture that uploaded under it (main thread).
std::map<TextureID, Texture*>& Registry()
{
    // Built on first use, so it does not depend on the order in which other static objects are
    // initialised.
    static std::map<TextureID, Texture*> registry;
    return registry;
}

// A snapshot of plain pointers: it is valid only while none of the listed textures is destroyed.
std::vector<Texture*> LoadedTextures()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfTypeArray(Texture::kClassID, &objects, 0);
    std::vector<Texture*> textures;
    for (Object* object : objects)
        if (Texture* texture = ObjectCast<Texture>(object))
            textures.push_back(texture);
    return textures;
}
} // namespace

void GLTextureSettings::Apply(TextureID texture, int dimension, bool hasMipMap, int colorSpace) const
{
    (void)colorSpace;
    if (!IsGfxDevicePresent())
        return;
    int aniso = 1;
    // Level 0 or nearest filtering switches anisotropy off, even when it is forced. Otherwise the
    // level is brought into the user range: with 9 to 16, level 1 becomes 9 and 12 stays; with 1
    // to 1, level 8 becomes 1.
    if (m_Aniso != 0 && m_FilterMode != kTexFilterNearest)
        aniso = m_Aniso < s_Aniso.userMinimum ? s_Aniso.userMinimum : std::min(m_Aniso, s_Aniso.userMaximum);
    GetGfxDevice().SetTextureParams(texture, dimension, m_FilterMode, m_WrapMode, aniso, hasMipMap);
}

Texture::Texture(MemLabelId label, int mode) : NamedObject(label, mode)
{
    // An ID is assigned even without a device, so the texture has one in either case.
    m_TextureID = IsGfxDevicePresent() ? GetGfxDevice().CreateTextureID() : GfxDevice::NextTextureID();
}

Texture::~Texture()
{
    // Users drop their reference, so no environment keeps a pointer to a destroyed texture.
    std::vector<TextureUser*> users;
    // Emptying the member first means that callbacks cannot disturb the loop. With the index at
    // -1, a user that calls RemoveUser from its callback returns early.
    users.swap(m_Users);
    for (TextureUser* user : users)
    {
        user->m_TextureUserIndex = -1;
        user->OnTextureDestroyed();
    }
    // The mapping goes before the ID is freed, so a lookup cannot lead to this texture through a
    // released ID.
    UnregisterID(m_TextureID, this);
    if (IsGfxDevicePresent())
        GetGfxDevice().FreeTextureID(m_TextureID);
    m_TextureID = 0;
}

void Texture::RegisterUploadedID(TextureID texture)
{
    // An existing entry for the ID is kept: emplace does not replace it.
    Registry().emplace(texture, this);
}

void Texture::UnregisterID(TextureID texture, const Texture* owner)
{
    const auto found = Registry().find(texture);
    // The owner check stops one texture from removing an ID that is registered to another.
    if (found != Registry().end() && found->second == owner)
        Registry().erase(found);
}

Texture* Texture::FindTextureByID(TextureID texture)
{
    const auto found = Registry().find(texture);
    return found == Registry().end() ? nullptr : found->second;
}

int Texture::GetUploadColorSpace() const
{
    // The stored colour space counts only while the active one is 1; otherwise 0 is reported.
    return GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(m_TextureID, GetDimension(), HasMipMap(), GetUploadColorSpace());
}

uintptr_t Texture::GetNativeTexturePtr() const
{
    return IsGfxDevicePresent() ? GetGfxDevice().GetNativeTexturePointer(m_TextureID) : 0;
}

int Texture::GetNativeTextureID() const
{
    return IsGfxDevicePresent() ? GetGfxDevice().GetNativeTextureID(m_TextureID) : 0;
}

void GLTextureSettings::CheckConsistency()
{
    // Only the filter and wrap modes are forced into range here. The anisotropy level is limited
    // later, in Apply, and the stored level stays as it was.
    m_FilterMode = std::clamp(m_FilterMode, int(kTexFilterNearest), int(kTexFilterTrilinear));
    m_WrapMode = std::clamp(m_WrapMode, int(kTexWrapRepeat), int(kTexWrapClamp));
}

namespace
{
// A procedural texture while no procedural module provides the class: a real texture of no
// pixels, so that the texture's code acts on an object of a texture's size.
class ProceduralTextureStandIn final : public Texture
{
public:
    static constexpr int kClassID = 186;
    ProceduralTextureStandIn(MemLabelId label, int mode) : Texture(label, mode) {}
    int GetClassID() const override { return kClassID; }
    int GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return 0; }
    int GetDataHeight() const override { return 0; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }

protected:
    ~ProceduralTextureStandIn() override = default;
};

void RegisterProceduralTextureStandIn()
{
    // The base class must be known before a class that derives from it, and the check avoids
    // registering it twice.
    if (Object::FindClassInfo(Texture::kClassID) == nullptr)
        Texture::RegisterClass();
    Object::RegisterClassType(ProceduralTextureStandIn::kClassID, Texture::kClassID, "ProceduralTexture",
                              sizeof(ProceduralTextureStandIn), ProduceObject<ProceduralTextureStandIn>, false);
}
} // namespace

void Texture::RegisterClass()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "Texture", sizeof(Texture), nullptr, true);
}

void Texture::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
    ReplaceStandInClassCallbacks(ProceduralTextureStandIn::kClassID, RegisterProceduralTextureStandIn, nullptr, nullptr,
                                 nullptr);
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
    // Walks m_Users directly, unlike the destructor, so OnTextureSamplerChanged must not add or
    // remove users of this texture.
    for (TextureUser* user : m_Users)
        user->OnTextureSamplerChanged(bias);
}


void Texture::AddUser(TextureUser* user)
{
    // An index of -1 marks a user that is on no list. A user can therefore be on one texture at a
    // time and must be removed before it joins another.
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
    // Comparing the pointer catches a user of another texture whose index happens to be in range
    // here.
    if (index < 0 || index >= int(m_Users.size()) || m_Users[index] != user)
        return;
    // Fills the gap with the last user, so removal takes constant time but changes the order.
    // Removing A from A, B, C leaves C, B, with C's index now 0.
    m_Users[index] = m_Users.back();
    m_Users[index]->m_TextureUserIndex = index;
    m_Users.pop_back();
    // Must come last: when the user is itself the final entry, the move above writes its old index
    // back.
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

void Texture::SetMasterTextureLimit(int limit, bool reloadAll)
{
    if (limit == s_MasterTextureLimit)
        return;
    // Stored before the reload, so that uploads asking for the limit get the new one. Without
    // reloadAll, loaded textures are left as they are.
    s_MasterTextureLimit = limit;
    if (reloadAll)
        ReloadAllTextures(true, true, false);
}

void Texture::ReloadAllTextures(bool unload, bool upload, bool forceUnload)
{
    for (Texture* texture : LoadedTextures())
    {
        // Each texture is unloaded and uploaded again before the next one is touched. The
        // procedural callback follows at the end and is not told about forceUnload.
        if (unload)
            texture->UnloadFromGfxDevice(forceUnload);
        if (upload)
            texture->UploadToGfxDevice();
    }
    if (s_ProceduralMaterialReload != nullptr)
        s_ProceduralMaterialReload(unload, upload);
}

void Texture::SetProceduralMaterialReload(ProceduralMaterialReload reload)
{
    s_ProceduralMaterialReload = reload;
}

int Texture::GetAnisotropicFiltering()
{
    return s_Aniso.mode;
}

void Texture::SetAnisotropicFiltering(int mode, bool force)
{
    // The force argument lets SetAnisoLimits recompute the range when the numbers changed but the
    // mode did not.
    if (mode == s_Aniso.mode && !force)
        return;
    s_Aniso.mode = mode;
    if (mode == kAnisoForceEnable)
        SetUserAnisoLimits(s_Aniso.forcedMinimum, s_Aniso.maximum);
    else if (mode == kAnisoEnable)
        SetUserAnisoLimits(1, s_Aniso.maximum);
    else
        SetUserAnisoLimits(1, 1);
    // SetUserAnisoLimits only stores the range, so the textures need this pass, after the new
    // range is in place, to pick it up.
    for (Texture* texture : LoadedTextures())
        texture->ApplySettings();
}

void Texture::SetAnisoLimits(int forcedMinimum, int maximum)
{
    // -1 selects the default. In kAnisoEnable mode, (-1, 8) stores 9 and 8 and gives a range of 1
    // to 8, so a level of 12 is applied as 8.
    if (forcedMinimum == -1)
        forcedMinimum = 9;
    if (maximum == -1)
        maximum = 16;
    if (forcedMinimum == s_Aniso.forcedMinimum && maximum == s_Aniso.maximum)
        return;
    s_Aniso.forcedMinimum = forcedMinimum;
    s_Aniso.maximum = maximum;
    SetAnisotropicFiltering(s_Aniso.mode, true);
}

void Texture::SetUserAnisoLimits(int minimum, int maximum)
{
    s_Aniso.userMinimum = minimum;
    s_Aniso.userMaximum = maximum;
    // Values out of range are reported but remain stored.
    if (minimum <= 0)
        VORTA_ERROR("gUserMinAniso < 1");
    if (maximum > 16)
        VORTA_ERROR("gUserMaxAniso > 16");
}

void Texture::GetUserAnisoLimits(int& minimum, int& maximum)
{
    minimum = s_Aniso.userMinimum;
    maximum = s_Aniso.userMaximum;
}
