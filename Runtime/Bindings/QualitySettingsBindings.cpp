/*
 * Binds a managed settings class to native code by registering one function pointer for each
 * script-visible method. Reads go through CurrentLevel() and pick one field by a pointer to
 * member; writes go through the manager's own setter, so that setter gets to see each change. Two
 * small families of templates stamp out these accessors, and hand-written functions cover level
 * switching and the values kept elsewhere: the frame queue on the graphics device and the desired
 * colour space in the player settings. The functions hold no state of their own and fetch the
 * manager afresh on every call.
 */
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <algorithm>
#include <string>
#include <vector>

// VortaEngine.QualitySettings over the project's quality levels: the current index and the
// current level's values. Without the manager the getters read a default level and the setters
// do nothing.

namespace
{
using InternalCalls::Add;

// Hands back a reference, so both arms of the conditional must be lvalues of this type; an arm
// returned by value would make a temporary and leave the caller with a dangling reference. The
// getters read one field at once and do not keep the reference, which matters because the current
// level can change between calls.
const QualitySetting& CurrentLevel()
{
    // Built on the first call and kept until the program ends, so a reference to it stays valid.
    static const QualitySetting kDefault;
    QualitySettings* settings = GetQualitySettingsPtr();
    // The count is tested before GetCurrent() is called, so a manager with an empty level list
    // also gives the default.
    return settings != nullptr && settings->GetLevelCount() > 0 ? settings->GetCurrent() : kDefault;
}

// With no manager an empty list goes through the same conversion, so one path makes the result in
// both cases.
MonoArray* QualitySettings_get_names()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    return StringVectorToScriptingArray(settings != nullptr ? settings->GetLevelNames() : std::vector<std::string>());
}

// Answers 0 without a manager, the same number as the first level's index, so a script cannot tell
// the two apart. Also registered as get_currentLevel.
int QualitySettings_GetQualityLevel()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrentLevel() : 0;
}

// The index is passed on as it came; any range check is up to the manager. The flag arrives as an
// integer, and the comparison makes every non-zero value true.
void QualitySettings_SetQualityLevel(int index, MonoBoolean applyExpensiveChanges)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetCurrentLevel(index, applyExpensiveChanges != 0);
}

// The property form has no flag to pass, so it always asks for the expensive changes too.
void QualitySettings_set_currentLevel(int index)
{
    QualitySettings_SetQualityLevel(index, 1);
}

// Holds no limit of its own: what happens at the last level is decided by the manager, as it is
// for DecreaseLevel at the first.
void QualitySettings_IncreaseLevel(MonoBoolean applyExpensiveChanges)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->IncreaseLevel(applyExpensiveChanges != 0);
}

void QualitySettings_DecreaseLevel(MonoBoolean applyExpensiveChanges)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->DecreaseLevel(applyExpensiveChanges != 0);
}

// The field is a template argument and not a parameter, so each instantiation is an ordinary
// function without arguments whose address can be registered.
template <class T, T QualitySetting::*Field>
T GetField()
{
    return CurrentLevel().*Field;
}

// Flags have their own template because they cross to managed code as MonoBoolean, here strictly 1
// or 0.
template <bool QualitySetting::*Field>
MonoBoolean GetFlagField()
{
    return CurrentLevel().*Field ? 1 : 0;
}

// T must be exactly the setter's parameter type, since a pointer to member does not convert
// between signatures; a mismatch fails to compile.
template <class T, void (QualitySettings::*Setter)(T)>
void SetField(T value)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        (settings->*Setter)(value);
}

// SetField<bool> would take a C++ bool from the runtime, so this wrapper receives the MonoBoolean
// and converts it first.
void QualitySettings_set_softVegetation(MonoBoolean enabled)
{
    SetField<bool, &QualitySettings::SetSoftVegetation>(enabled != 0);
}

int QualitySettings_get_maxQueuedFrames()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? device->GetMaxQueuedFrames() : 0;
}

// Clamped to -1..10 before it reaches the device: 25 becomes 10, -7 becomes -1 and 3 stays 3.
void QualitySettings_set_maxQueuedFrames(int frames)
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetMaxQueuedFrames(std::clamp(frames, -1, 10));
}

// Read straight from the player settings, not from a quality level, so switching levels here does
// not go through it.
int QualitySettings_get_desiredColorSpace()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->m_ActiveColorSpace : 0;
}

// Asked of a separate function, not of the player settings field that the desired colour space is
// read from.
int QualitySettings_get_activeColorSpace()
{
    return GetActiveColorSpace();
}
} // namespace

// Each string names a managed method and each pointer is its body. The cast drops the signature,
// so the compiler cannot check parameters or return type against the managed declaration; change
// both sides together.
void RegisterQualitySettingsBindings()
{
    Add("VortaEngine.QualitySettings::get_names", reinterpret_cast<const void*>(&QualitySettings_get_names));
    Add("VortaEngine.QualitySettings::GetQualityLevel", reinterpret_cast<const void*>(&QualitySettings_GetQualityLevel));
    Add("VortaEngine.QualitySettings::SetQualityLevel", reinterpret_cast<const void*>(&QualitySettings_SetQualityLevel));
    Add("VortaEngine.QualitySettings::get_currentLevel", reinterpret_cast<const void*>(&QualitySettings_GetQualityLevel));
    Add("VortaEngine.QualitySettings::set_currentLevel", reinterpret_cast<const void*>(&QualitySettings_set_currentLevel));
    Add("VortaEngine.QualitySettings::IncreaseLevel", reinterpret_cast<const void*>(&QualitySettings_IncreaseLevel));
    Add("VortaEngine.QualitySettings::DecreaseLevel", reinterpret_cast<const void*>(&QualitySettings_DecreaseLevel));
    Add("VortaEngine.QualitySettings::get_pixelLightCount",
        reinterpret_cast<const void*>(&GetField<int, &QualitySetting::pixelLightCount>));
    Add("VortaEngine.QualitySettings::set_pixelLightCount",
        reinterpret_cast<const void*>(&SetField<int, &QualitySettings::SetPixelLightCount>));
    Add("VortaEngine.QualitySettings::get_shadowProjection",
        reinterpret_cast<const void*>(&GetField<int, &QualitySetting::shadowProjection>));
    Add("VortaEngine.QualitySettings::set_shadowProjection",
        reinterpret_cast<const void*>(&SetField<int, &QualitySettings::SetShadowProjection>));
    Add("VortaEngine.QualitySettings::get_shadowCascades",
        reinterpret_cast<const void*>(&GetField<int, &QualitySetting::shadowCascades>));
    Add("VortaEngine.QualitySettings::set_shadowCascades",
        reinterpret_cast<const void*>(&SetField<int, &QualitySettings::SetShadowCascades>));
    Add("VortaEngine.QualitySettings::get_shadowDistance",
        reinterpret_cast<const void*>(&GetField<float, &QualitySetting::shadowDistance>));
    Add("VortaEngine.QualitySettings::set_shadowDistance",
        reinterpret_cast<const void*>(&SetField<float, &QualitySettings::SetShadowDistance>));
    // The script name and the native field differ here: masterTextureLimit reads and writes
    // textureQuality.
    Add("VortaEngine.QualitySettings::get_masterTextureLimit",
        reinterpret_cast<const void*>(&GetField<int, &QualitySetting::textureQuality>));
    Add("VortaEngine.QualitySettings::set_masterTextureLimit",
        reinterpret_cast<const void*>(&SetField<int, &QualitySettings::SetTextureQuality>));
    Add("VortaEngine.QualitySettings::get_anisotropicFiltering",
        reinterpret_cast<const void*>(&GetField<int, &QualitySetting::anisotropicTextures>));
    Add("VortaEngine.QualitySettings::set_anisotropicFiltering",
        reinterpret_cast<const void*>(&SetField<int, &QualitySettings::SetAnisotropicTextures>));
    Add("VortaEngine.QualitySettings::get_lodBias", reinterpret_cast<const void*>(&GetField<float, &QualitySetting::lodBias>));
    Add("VortaEngine.QualitySettings::set_lodBias", reinterpret_cast<const void*>(&SetField<float, &QualitySettings::SetLODBias>));
    Add("VortaEngine.QualitySettings::get_maximumLODLevel",
        reinterpret_cast<const void*>(&GetField<int, &QualitySetting::maximumLODLevel>));
    Add("VortaEngine.QualitySettings::set_maximumLODLevel",
        reinterpret_cast<const void*>(&SetField<int, &QualitySettings::SetMaximumLODLevel>));
    Add("VortaEngine.QualitySettings::get_particleRaycastBudget",
        reinterpret_cast<const void*>(&GetField<int, &QualitySetting::particleRaycastBudget>));
    Add("VortaEngine.QualitySettings::set_particleRaycastBudget",
        reinterpret_cast<const void*>(&SetField<int, &QualitySettings::SetParticleRaycastBudget>));
    Add("VortaEngine.QualitySettings::get_softVegetation",
        reinterpret_cast<const void*>(&GetFlagField<&QualitySetting::softVegetation>));
    Add("VortaEngine.QualitySettings::set_softVegetation", reinterpret_cast<const void*>(&QualitySettings_set_softVegetation));
    Add("VortaEngine.QualitySettings::get_maxQueuedFrames", reinterpret_cast<const void*>(&QualitySettings_get_maxQueuedFrames));
    Add("VortaEngine.QualitySettings::set_maxQueuedFrames", reinterpret_cast<const void*>(&QualitySettings_set_maxQueuedFrames));
    Add("VortaEngine.QualitySettings::get_vSyncCount", reinterpret_cast<const void*>(&GetField<int, &QualitySetting::vSyncCount>));
    Add("VortaEngine.QualitySettings::set_vSyncCount",
        reinterpret_cast<const void*>(&SetField<int, &QualitySettings::SetVSyncCount>));
    Add("VortaEngine.QualitySettings::get_antiAliasing",
        reinterpret_cast<const void*>(&GetField<int, &QualitySetting::antiAliasing>));
    Add("VortaEngine.QualitySettings::set_antiAliasing",
        reinterpret_cast<const void*>(&SetField<int, &QualitySettings::SetAntiAliasing>));
    // Both colour spaces are registered with getters only, so scripts cannot assign them through
    // this table.
    Add("VortaEngine.QualitySettings::get_desiredColorSpace",
        reinterpret_cast<const void*>(&QualitySettings_get_desiredColorSpace));
    Add("VortaEngine.QualitySettings::get_activeColorSpace", reinterpret_cast<const void*>(&QualitySettings_get_activeColorSpace));
    Add("VortaEngine.QualitySettings::get_blendWeights",
        reinterpret_cast<const void*>(&GetField<int, &QualitySetting::blendWeights>));
    Add("VortaEngine.QualitySettings::set_blendWeights",
        reinterpret_cast<const void*>(&SetField<int, &QualitySettings::SetBlendWeights>));
}
