#include "Runtime/Bindings/ProceduralMaterialBindings.h"

#include "Runtime/Bindings/ObjectReferenceBindingSupport.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Textures/IProceduralModule.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstring>
#include <string>
#include <vector>

// VortaEngine.ProceduralMaterial: the materials' inputs, cache and generated textures belong to
// the procedural texture system, reached through its interface holder. Every value written goes
// to the system (which stores it when it applies it); reads see only stored values. Without the
// system every member but the static isSupported says so in the log, reads give their defaults
// and writes change nothing. Absent inputs read as false, 0, zeros, -1 or null and take no writes.

namespace
{
struct Receiver
{
    Object* material = nullptr;
    IProceduralModule* module = nullptr;

    explicit operator bool() const { return module != nullptr; }
};

IProceduralModule* ModuleOrSay(const char* member)
{
    IProceduralModule* module = GetIProceduralModule();
    if (module == nullptr)
        VORTA_ERROR("ProceduralMaterial.%s: the procedural texture module is not part of this player", member);
    return module;
}

// The receiver's material and the module, or nothing (raised for a missing receiver, said in the
// log for a missing module).
Receiver MaterialOf(MonoObject* self, const char* member)
{
    Object* material = ObjectOfClassOrRaise(&self, IProceduralModule::kProceduralMaterialClassID);
    IProceduralModule* module = material != nullptr ? ModuleOrSay(member) : nullptr;
    if (module == nullptr)
        return {};
    return {material, module};
}

// A null name names no input.
std::string NameOf(MonoString* name)
{
    return name != nullptr ? ScriptingStringToUTF8(name) : std::string();
}

// read(input) of the first input of that name, or `absent` when there is none.
template <typename Result, typename Read>
Result ReadInput(MonoObject* self, MonoString* name, const char* member, Result absent, Read read)
{
    const Receiver receiver = MaterialOf(self, member);
    ProceduralInput input;
    if (!receiver || name == nullptr || !receiver.module->GetInput(*receiver.material, NameOf(name), input))
        return absent;
    return read(input);
}

void WriteValue(MonoObject* self, MonoString* name, const char* member, float x, float y, float z, float w)
{
    const Receiver receiver = MaterialOf(self, member);
    if (!receiver || name == nullptr)
        return;
    const float value[4] = {x, y, z, w};
    receiver.module->SetInputValue(*receiver.material, NameOf(name), value);
}

// A copy of what a description shows.
struct Description
{
    std::string name;
    std::string label;
    std::string group;
    int32_t type = 0;
    uint8_t hasRange = 0;
    float minimum = 0.0F;
    float maximum = 0.0F;
    float step = 0.0F;
    std::vector<std::string> enumOptions;
};

void SetField(MonoObject* object, MonoClass* klass, const char* field, void* value)
{
    if (MonoClassField* handle = mono_class_get_field_from_name(klass, field))
        mono_field_set_value(object, handle, value);
}
} // namespace

MonoArray* ProceduralMaterial_GetProceduralPropertyDescriptions(MonoObject* self)
{
    const Receiver receiver = MaterialOf(self, "GetProceduralPropertyDescriptions");
    if (!receiver)
        return nullptr;
    std::vector<Description> descriptions;
    for (const ProceduralInput& input : receiver.module->GetInputs(*receiver.material))
    {
        Description description{input.name,    input.label,   input.group, input.type,
                                uint8_t((input.flags & ProceduralInput::kHasRange) != 0 ? 1 : 0),
                                input.minimum, input.maximum, input.step,  {}};
        for (const ProceduralInput::EnumItem& item : input.enumValues)
            description.enumOptions.push_back(item.text);
        descriptions.push_back(std::move(description));
    }
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().proceduralPropertyDescription : nullptr;
    if (klass == nullptr)
    {
        VORTA_ERROR("ProceduralMaterial.GetProceduralPropertyDescriptions: the engine assembly has no "
                    "ProceduralPropertyDescription class");
        return nullptr;
    }
    MonoArray* array = mono_array_new(mono_domain_get(), klass, descriptions.size());
    for (size_t i = 0; array != nullptr && i < descriptions.size(); ++i)
    {
        Description& description = descriptions[i];
        // Filled field by field; the record's constructor does nothing and is not run.
        MonoObject* object = mono_object_new(mono_domain_get(), klass);
        if (object == nullptr)
            continue;
        SetField(object, klass, "name", NewScriptingStringFromStdString(description.name));
        SetField(object, klass, "label", NewScriptingStringFromStdString(description.label));
        SetField(object, klass, "group", NewScriptingStringFromStdString(description.group));
        SetField(object, klass, "type", &description.type);
        SetField(object, klass, "hasRange", &description.hasRange);
        SetField(object, klass, "minimum", &description.minimum);
        SetField(object, klass, "maximum", &description.maximum);
        SetField(object, klass, "step", &description.step);
        SetField(object, klass, "enumOptions", StringVectorToScriptingArray(description.enumOptions));
        SetScriptingArrayElement(array, i, object);
    }
    return array;
}

MonoBoolean ProceduralMaterial_HasProceduralProperty(MonoObject* self, MonoString* name)
{
    return ReadInput<MonoBoolean>(self, name, "HasProceduralProperty", 0, [](const ProceduralInput&) { return 1; });
}

MonoBoolean ProceduralMaterial_GetProceduralBoolean(MonoObject* self, MonoString* name)
{
    return ReadInput<MonoBoolean>(self, name, "GetProceduralBoolean", 0,
                                  [](const ProceduralInput& input) { return input.value[0] > 0.5F ? 1 : 0; });
}

void ProceduralMaterial_SetProceduralBoolean(MonoObject* self, MonoString* name, MonoBoolean value)
{
    WriteValue(self, name, "SetProceduralBoolean", value != 0 ? 1.0F : 0.0F, 0.0F, 0.0F, 0.0F);
}

float ProceduralMaterial_GetProceduralFloat(MonoObject* self, MonoString* name)
{
    return ReadInput(self, name, "GetProceduralFloat", 0.0F, [](const ProceduralInput& input) { return input.value[0]; });
}

void ProceduralMaterial_SetProceduralFloat(MonoObject* self, MonoString* name, float value)
{
    WriteValue(self, name, "SetProceduralFloat", value, 0.0F, 0.0F, 0.0F);
}

Vector4f ProceduralMaterial_GetProceduralVector(MonoObject* self, MonoString* name)
{
    return ReadInput(self, name, "GetProceduralVector", Vector4f(), [](const ProceduralInput& input) {
        return Vector4f(input.value[0], input.value[1], input.value[2], input.value[3]);
    });
}

void ProceduralMaterial_INTERNAL_CALL_SetProceduralVector(MonoObject* self, MonoString* name, const Vector4f* value)
{
    const Vector4f v = value != nullptr ? *value : Vector4f();
    WriteValue(self, name, "SetProceduralVector", v.x, v.y, v.z, v.w);
}

ColorRGBAf ProceduralMaterial_GetProceduralColor(MonoObject* self, MonoString* name)
{
    return ReadInput(self, name, "GetProceduralColor", ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F), [](const ProceduralInput& input) {
        return ColorRGBAf(input.value[0], input.value[1], input.value[2], input.value[3]);
    });
}

void ProceduralMaterial_INTERNAL_CALL_SetProceduralColor(MonoObject* self, MonoString* name, const ColorRGBAf* value)
{
    const ColorRGBAf c = value != nullptr ? *value : ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F);
    WriteValue(self, name, "SetProceduralColor", c.r, c.g, c.b, c.a);
}

int ProceduralMaterial_GetProceduralEnum(MonoObject* self, MonoString* name)
{
    return ReadInput(self, name, "GetProceduralEnum", -1, [](const ProceduralInput& input) {
        const int current = static_cast<int>(input.value[0]);
        for (size_t i = 0; i < input.enumValues.size(); ++i)
            if (input.enumValues[i].value == current)
                return static_cast<int>(i);
        return -1;
    });
}

void ProceduralMaterial_SetProceduralEnum(MonoObject* self, MonoString* name, int index)
{
    const Receiver receiver = MaterialOf(self, "SetProceduralEnum");
    if (receiver && name != nullptr)
        receiver.module->SetEnumInput(*receiver.material, NameOf(name), index);
}

// Scripts give texture inputs a Texture2D and read one back: only a Texture2D is handed out, so
// the managed result always has the type the script expects.
MonoObject* ProceduralMaterial_GetProceduralTexture(MonoObject* self, MonoString* name)
{
    const int32_t texture = ReadInput(self, name, "GetProceduralTexture", int32_t(0), [](const ProceduralInput& input) {
        return input.internalType == ProceduralInput::kInternalTypeImage ? input.texture : int32_t(0);
    });
    return ManagedObjectOfClass(texture, Texture2D::kClassID);
}

void ProceduralMaterial_SetProceduralTexture(MonoObject* self, MonoString* name, MonoObject* texture)
{
    const Object* native = ScriptingObjectToNative<Object>(&texture);
    const int32_t id = native != nullptr && native->IsDerivedFromClass(Texture2D::kClassID) ? native->GetInstanceID() : 0;
    const Receiver receiver = MaterialOf(self, "SetProceduralTexture");
    if (receiver && name != nullptr)
        receiver.module->SetTextureInput(*receiver.material, NameOf(name), id);
}

MonoBoolean ProceduralMaterial_IsProceduralPropertyCached(MonoObject* self, MonoString* name)
{
    const Receiver receiver = MaterialOf(self, "IsProceduralPropertyCached");
    return receiver && name != nullptr && receiver.module->IsInputCached(*receiver.material, NameOf(name)) ? 1 : 0;
}

void ProceduralMaterial_CacheProceduralProperty(MonoObject* self, MonoString* name, MonoBoolean value)
{
    const Receiver receiver = MaterialOf(self, "CacheProceduralProperty");
    if (receiver && name != nullptr)
        receiver.module->SetInputCached(*receiver.material, NameOf(name), value != 0);
}

void ProceduralMaterial_ClearCache(MonoObject* self)
{
    if (const Receiver receiver = MaterialOf(self, "ClearCache"))
        receiver.module->ClearCache(*receiver.material);
}

// The getter gives the working level the setter derived, not the code asked for.
int ProceduralMaterial_get_cacheSize(MonoObject* self)
{
    const Receiver receiver = MaterialOf(self, "cacheSize");
    return receiver ? receiver.module->GetCacheSize(*receiver.material) : 0;
}

void ProceduralMaterial_set_cacheSize(MonoObject* self, int size)
{
    if (const Receiver receiver = MaterialOf(self, "cacheSize"))
        receiver.module->SetCacheSize(*receiver.material, size);
}

int ProceduralMaterial_get_animationUpdateRate(MonoObject* self)
{
    const Receiver receiver = MaterialOf(self, "animationUpdateRate");
    return receiver ? receiver.module->GetAnimationUpdateRate(*receiver.material) : 0;
}

void ProceduralMaterial_set_animationUpdateRate(MonoObject* self, int rate)
{
    if (const Receiver receiver = MaterialOf(self, "animationUpdateRate"))
        receiver.module->SetAnimationUpdateRate(*receiver.material, rate);
}

void ProceduralMaterial_RebuildTextures(MonoObject* self)
{
    if (const Receiver receiver = MaterialOf(self, "RebuildTextures"))
        receiver.module->RebuildTextures(*receiver.material);
}

void ProceduralMaterial_RebuildTexturesImmediately(MonoObject* self)
{
    if (const Receiver receiver = MaterialOf(self, "RebuildTexturesImmediately"))
        receiver.module->RebuildTexturesImmediately(*receiver.material);
}

MonoBoolean ProceduralMaterial_get_isProcessing(MonoObject* self)
{
    const Receiver receiver = MaterialOf(self, "isProcessing");
    return receiver && receiver.module->IsProcessing(*receiver.material) ? 1 : 0;
}

void ProceduralMaterial_StopRebuilds()
{
    if (IProceduralModule* module = ModuleOrSay("StopRebuilds"))
        module->StopRebuilds();
}

MonoBoolean ProceduralMaterial_get_isLoadTimeGenerated(MonoObject* self)
{
    const Receiver receiver = MaterialOf(self, "isLoadTimeGenerated");
    return receiver && ((receiver.module->GetMaterialFlags(*receiver.material) & IProceduralModule::kMaterialAnimated) != 0 ||
                        receiver.module->GetLoadingBehavior(*receiver.material) != 0)
               ? 1
               : 0;
}

void ProceduralMaterial_set_isLoadTimeGenerated(MonoObject* self, MonoBoolean value)
{
    if (const Receiver receiver = MaterialOf(self, "isLoadTimeGenerated"))
        receiver.module->SetLoadingBehavior(*receiver.material, value != 0 ? 1 : 0);
}

int ProceduralMaterial_get_loadingBehavior(MonoObject* self)
{
    const Receiver receiver = MaterialOf(self, "loadingBehavior");
    return receiver ? receiver.module->GetLoadingBehavior(*receiver.material) : 0;
}

MonoBoolean ProceduralMaterial_get_isSupported()
{
    return 1;
}

int ProceduralMaterial_get_substanceProcessorUsage()
{
    IProceduralModule* module = ModuleOrSay("substanceProcessorUsage");
    return module != nullptr ? module->GetProcessorUsage() : 0;
}

void ProceduralMaterial_set_substanceProcessorUsage(int usage)
{
    if (IProceduralModule* module = ModuleOrSay("substanceProcessorUsage"))
        module->SetProcessorUsage(usage);
}

MonoString* ProceduralMaterial_get_preset(MonoObject* self)
{
    const Receiver receiver = MaterialOf(self, "preset");
    return receiver ? NewScriptingStringFromStdString(receiver.module->GetPresetText(*receiver.material)) : nullptr;
}

void ProceduralMaterial_set_preset(MonoObject* self, MonoString* preset)
{
    const Receiver receiver = MaterialOf(self, "preset");
    if (receiver && !receiver.module->SetPresetText(*receiver.material, preset != nullptr ? ScriptingStringToUTF8(preset) : ""))
        VORTA_ERROR("ProceduralMaterial.preset: the preset of '%s' was not accepted (it needs format version 1.0); "
                    "the inputs are unchanged",
                    receiver.material->GetName());
}

MonoArray* ProceduralMaterial_GetGeneratedTextures(MonoObject* self)
{
    const Receiver receiver = MaterialOf(self, "GetGeneratedTextures");
    if (!receiver)
        return nullptr;
    const std::vector<int32_t> textures = receiver.module->GetGeneratedTextures(*receiver.material);
    MonoArray* array = mono_array_new(mono_domain_get(), ClassIDToScriptingClass(Texture::kClassID), textures.size());
    for (size_t i = 0; array != nullptr && i < textures.size(); ++i)
        SetScriptingArrayElement(array, i, ManagedObjectOfClass(textures[i], Texture::kClassID));
    return array;
}

MonoObject* ProceduralMaterial_GetGeneratedTexture(MonoObject* self, MonoString* name)
{
    const Receiver receiver = MaterialOf(self, "GetGeneratedTexture");
    if (!receiver || name == nullptr)
        return nullptr;
    Object* texture = receiver.module->GetGeneratedTexture(*receiver.material, NameOf(name));
    return texture != nullptr ? GetManagedWrapperForObject(texture) : nullptr;
}

MonoBoolean ProceduralMaterial_get_isReadable(MonoObject* self)
{
    const Receiver receiver = MaterialOf(self, "isReadable");
    return receiver && (receiver.module->GetMaterialFlags(*receiver.material) & IProceduralModule::kMaterialReadable) != 0 ? 1 : 0;
}

void ProceduralMaterial_set_isReadable(MonoObject* self, MonoBoolean value)
{
    if (const Receiver receiver = MaterialOf(self, "isReadable"))
        receiver.module->SetReadable(*receiver.material, value != 0);
}

void RegisterProceduralMaterialBindings()
{
    struct Entry
    {
        const char* name;
        const void* function;
    };
#define VORTA_PROCEDURAL_MATERIAL(MEMBER) \
    Entry{"VortaEngine.ProceduralMaterial::" #MEMBER, reinterpret_cast<const void*>(&ProceduralMaterial_##MEMBER)}
    const Entry entries[] = {
        VORTA_PROCEDURAL_MATERIAL(GetProceduralPropertyDescriptions),
        VORTA_PROCEDURAL_MATERIAL(HasProceduralProperty),
        VORTA_PROCEDURAL_MATERIAL(GetProceduralBoolean),
        VORTA_PROCEDURAL_MATERIAL(SetProceduralBoolean),
        VORTA_PROCEDURAL_MATERIAL(GetProceduralFloat),
        VORTA_PROCEDURAL_MATERIAL(SetProceduralFloat),
        VORTA_PROCEDURAL_MATERIAL(GetProceduralVector),
        VORTA_PROCEDURAL_MATERIAL(INTERNAL_CALL_SetProceduralVector),
        VORTA_PROCEDURAL_MATERIAL(GetProceduralColor),
        VORTA_PROCEDURAL_MATERIAL(INTERNAL_CALL_SetProceduralColor),
        VORTA_PROCEDURAL_MATERIAL(GetProceduralEnum),
        VORTA_PROCEDURAL_MATERIAL(SetProceduralEnum),
        VORTA_PROCEDURAL_MATERIAL(GetProceduralTexture),
        VORTA_PROCEDURAL_MATERIAL(SetProceduralTexture),
        VORTA_PROCEDURAL_MATERIAL(IsProceduralPropertyCached),
        VORTA_PROCEDURAL_MATERIAL(CacheProceduralProperty),
        VORTA_PROCEDURAL_MATERIAL(ClearCache),
        VORTA_PROCEDURAL_MATERIAL(get_cacheSize),
        VORTA_PROCEDURAL_MATERIAL(set_cacheSize),
        VORTA_PROCEDURAL_MATERIAL(get_animationUpdateRate),
        VORTA_PROCEDURAL_MATERIAL(set_animationUpdateRate),
        VORTA_PROCEDURAL_MATERIAL(RebuildTextures),
        VORTA_PROCEDURAL_MATERIAL(RebuildTexturesImmediately),
        VORTA_PROCEDURAL_MATERIAL(get_isProcessing),
        VORTA_PROCEDURAL_MATERIAL(StopRebuilds),
        VORTA_PROCEDURAL_MATERIAL(get_isLoadTimeGenerated),
        VORTA_PROCEDURAL_MATERIAL(set_isLoadTimeGenerated),
        VORTA_PROCEDURAL_MATERIAL(get_loadingBehavior),
        VORTA_PROCEDURAL_MATERIAL(get_isSupported),
        VORTA_PROCEDURAL_MATERIAL(get_substanceProcessorUsage),
        VORTA_PROCEDURAL_MATERIAL(set_substanceProcessorUsage),
        VORTA_PROCEDURAL_MATERIAL(get_preset),
        VORTA_PROCEDURAL_MATERIAL(set_preset),
        VORTA_PROCEDURAL_MATERIAL(GetGeneratedTextures),
        VORTA_PROCEDURAL_MATERIAL(GetGeneratedTexture),
        VORTA_PROCEDURAL_MATERIAL(get_isReadable),
        VORTA_PROCEDURAL_MATERIAL(set_isReadable),
    };
#undef VORTA_PROCEDURAL_MATERIAL
    for (const Entry& entry : entries)
        mono_add_internal_call(entry.name, entry.function);
}
