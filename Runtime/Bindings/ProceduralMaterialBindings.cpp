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
#include <mutex>
#include <string>
#include <vector>

// VortaEngine.ProceduralMaterial: the materials' inputs, cache and generated textures belong to
// the procedural front end, reached through its interface holder. Input values are read and
// written under the front end's input lock; the cache flags are not. Without the front end every
// member but the static isSupported says so in the log, reads give their defaults and writes
// change nothing. Absent inputs read as false, 0, zeros, -1 or null and take no writes.

namespace
{
struct Receiver
{
    Object* material = nullptr;
    IProceduralModule* module = nullptr;
    ProceduralMaterialState* state = nullptr;

    explicit operator bool() const { return state != nullptr; }
};

IProceduralModule* ModuleOrSay(const char* member)
{
    IProceduralModule* module = GetIProceduralModule();
    if (module == nullptr)
        VORTA_ERROR("ProceduralMaterial.%s: the procedural texture module is not part of this player", member);
    return module;
}

// The receiver's material and its state, or nothing (raised for a missing receiver, said in the
// log for a missing front end).
Receiver MaterialOf(MonoObject* self, const char* member)
{
    Object* material = ObjectOfClassOrRaise(&self, IProceduralModule::kProceduralMaterialClassID);
    IProceduralModule* module = material != nullptr ? ModuleOrSay(member) : nullptr;
    if (module == nullptr)
        return {};
    return {material, module, &module->GetMaterialState(*material)};
}

// The first input of that name (a null name names none).
ProceduralInput* FindInput(ProceduralMaterialState& state, MonoString* name, size_t* index = nullptr)
{
    if (name == nullptr)
        return nullptr;
    const std::string key = ScriptingStringToUTF8(name);
    for (size_t i = 0; i < state.inputs.size(); ++i)
        if (state.inputs[i].name == key)
        {
            if (index != nullptr)
                *index = i;
            return &state.inputs[i];
        }
    return nullptr;
}

// read(input) under the input lock, or `absent` when there is no such input.
template <typename Result, typename Read>
Result ReadInput(MonoObject* self, MonoString* name, const char* member, Result absent, Read read)
{
    const Receiver receiver = MaterialOf(self, member);
    if (!receiver)
        return absent;
    std::lock_guard<std::mutex> lock(receiver.module->GetInputLock());
    const ProceduralInput* input = FindInput(*receiver.state, name);
    return input != nullptr ? read(*input) : absent;
}

// write(state, index, input) under the input lock; when it reports a change the front end hears
// of it.
template <typename Write>
void WriteInput(MonoObject* self, MonoString* name, const char* member, Write write)
{
    const Receiver receiver = MaterialOf(self, member);
    if (!receiver)
        return;
    std::lock_guard<std::mutex> lock(receiver.module->GetInputLock());
    size_t index = 0;
    ProceduralInput* input = FindInput(*receiver.state, name, &index);
    if (input != nullptr && write(*receiver.state, index, *input))
        receiver.module->InputValueChanged(*receiver.material, index);
}

void SetValue(ProceduralInput& input, float x, float y, float z, float w)
{
    input.value[0] = x;
    input.value[1] = y;
    input.value[2] = z;
    input.value[3] = w;
}

// The level the front end works with for a cache budget: none, light, medium, heavy budgets give
// 1, 2 and 3 (the two largest share one), anything else 0.
int CacheLevelOf(int size)
{
    switch (size)
    {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
        case 3:
            return 3;
        default:
            return 0;
    }
}

constexpr int kNoCacheRecordLevel = 4;

// A copy of what a description shows, taken under the input lock.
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
    {
        std::lock_guard<std::mutex> lock(receiver.module->GetInputLock());
        for (const ProceduralInput& input : receiver.state->inputs)
        {
            Description description{input.name,    input.label,   input.group, input.type,
                                    uint8_t((input.flags & ProceduralInput::kHasRange) != 0 ? 1 : 0),
                                    input.minimum, input.maximum, input.step,  {}};
            for (const ProceduralInput::EnumItem& item : input.enumValues)
                description.enumOptions.push_back(item.text);
            descriptions.push_back(std::move(description));
        }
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
    WriteInput(self, name, "SetProceduralBoolean", [value](ProceduralMaterialState&, size_t, ProceduralInput& input) {
        SetValue(input, value != 0 ? 1.0F : 0.0F, 0.0F, 0.0F, 0.0F);
        return true;
    });
}

float ProceduralMaterial_GetProceduralFloat(MonoObject* self, MonoString* name)
{
    return ReadInput(self, name, "GetProceduralFloat", 0.0F, [](const ProceduralInput& input) { return input.value[0]; });
}

void ProceduralMaterial_SetProceduralFloat(MonoObject* self, MonoString* name, float value)
{
    WriteInput(self, name, "SetProceduralFloat", [value](ProceduralMaterialState&, size_t, ProceduralInput& input) {
        SetValue(input, value, 0.0F, 0.0F, 0.0F);
        return true;
    });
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
    WriteInput(self, name, "SetProceduralVector", [&v](ProceduralMaterialState&, size_t, ProceduralInput& input) {
        SetValue(input, v.x, v.y, v.z, v.w);
        return true;
    });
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
    WriteInput(self, name, "SetProceduralColor", [&c](ProceduralMaterialState&, size_t, ProceduralInput& input) {
        SetValue(input, c.r, c.g, c.b, c.a);
        return true;
    });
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
    WriteInput(self, name, "SetProceduralEnum", [index](ProceduralMaterialState&, size_t, ProceduralInput& input) {
        if (index < 0 || size_t(index) >= input.enumValues.size())
            return false;
        input.value[0] = static_cast<float>(input.enumValues[size_t(index)].value);
        return true;
    });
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
    WriteInput(self, name, "SetProceduralTexture", [id](ProceduralMaterialState& state, size_t index, ProceduralInput& input) {
        if (input.type != ProceduralInput::kTypeTexture)
            return false;
        size_t slot = 0;
        for (size_t i = 0; i < index; ++i)
            slot += state.inputs[i].type == ProceduralInput::kTypeTexture ? 1 : 0;
        if (state.textureSlots.size() <= slot)
            state.textureSlots.resize(slot + 1, 0);
        state.textureSlots[slot] = id;
        input.texture = id;
        return true;
    });
}

MonoBoolean ProceduralMaterial_IsProceduralPropertyCached(MonoObject* self, MonoString* name)
{
    const Receiver receiver = MaterialOf(self, "IsProceduralPropertyCached");
    const ProceduralInput* input = receiver ? FindInput(*receiver.state, name) : nullptr;
    return input != nullptr && (input->flags & ProceduralInput::kCached) != 0 ? 1 : 0;
}

void ProceduralMaterial_CacheProceduralProperty(MonoObject* self, MonoString* name, MonoBoolean value)
{
    const Receiver receiver = MaterialOf(self, "CacheProceduralProperty");
    if (ProceduralInput* input = receiver ? FindInput(*receiver.state, name) : nullptr)
        input->flags = value != 0 ? input->flags | ProceduralInput::kCached : input->flags & ~ProceduralInput::kCached;
}

void ProceduralMaterial_ClearCache(MonoObject* self)
{
    const Receiver receiver = MaterialOf(self, "ClearCache");
    if (!receiver)
        return;
    for (ProceduralInput& input : receiver.state->inputs)
        input.flags &= ~ProceduralInput::kCached;
    receiver.module->DropCachedOutputs(*receiver.material);
}

// The getter gives the level the setter derived, not the budget asked for.
int ProceduralMaterial_get_cacheSize(MonoObject* self)
{
    const Receiver receiver = MaterialOf(self, "cacheSize");
    if (!receiver)
        return 0;
    return receiver.state->cache ? receiver.state->cache->level : kNoCacheRecordLevel;
}

void ProceduralMaterial_set_cacheSize(MonoObject* self, int size)
{
    // The levels live in the material's kit-handle record: a material without one keeps nothing.
    const Receiver receiver = MaterialOf(self, "cacheSize");
    if (receiver && receiver.state->cache)
        receiver.state->cache = ProceduralMaterialState::Cache{size, CacheLevelOf(size)};
}

int ProceduralMaterial_get_animationUpdateRate(MonoObject* self)
{
    const Receiver receiver = MaterialOf(self, "animationUpdateRate");
    return receiver ? receiver.state->animationUpdateRate : 0;
}

void ProceduralMaterial_set_animationUpdateRate(MonoObject* self, int rate)
{
    if (const Receiver receiver = MaterialOf(self, "animationUpdateRate"))
        receiver.state->animationUpdateRate = rate;
}

void ProceduralMaterial_RebuildTextures(MonoObject* self)
{
    if (const Receiver receiver = MaterialOf(self, "RebuildTextures"))
        receiver.module->RebuildTextures(*receiver.material);
}

void ProceduralMaterial_RebuildTexturesImmediately(MonoObject* self)
{
    if (const Receiver receiver = MaterialOf(self, "RebuildTexturesImmediately"))
    {
        receiver.module->RebuildTextures(*receiver.material);
        receiver.module->ProcessNow(*receiver.material);
    }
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
    return receiver && ((receiver.state->flags & ProceduralMaterialState::kAnimated) != 0 ||
                        receiver.state->loadingBehavior != 0)
               ? 1
               : 0;
}

void ProceduralMaterial_set_isLoadTimeGenerated(MonoObject* self, MonoBoolean value)
{
    if (const Receiver receiver = MaterialOf(self, "isLoadTimeGenerated"))
        receiver.state->loadingBehavior = value != 0 ? 1 : 0;
}

int ProceduralMaterial_get_loadingBehavior(MonoObject* self)
{
    const Receiver receiver = MaterialOf(self, "loadingBehavior");
    return receiver ? receiver.state->loadingBehavior : 0;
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
    const std::vector<int32_t> textures = receiver.state->textures;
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
    const std::string key = ScriptingStringToUTF8(name);
    for (const int32_t id : receiver.state->textures)
    {
        Object* texture = id != 0 ? PPtr<Object>(id).Deref() : nullptr;
        if (texture != nullptr && texture->IsDerivedFromClass(IProceduralModule::kProceduralTextureClassID) &&
            key == texture->GetName())
            return GetManagedWrapperForObject(texture);
    }
    return nullptr;
}

MonoBoolean ProceduralMaterial_get_isReadable(MonoObject* self)
{
    const Receiver receiver = MaterialOf(self, "isReadable");
    return receiver && (receiver.state->flags & ProceduralMaterialState::kReadable) != 0 ? 1 : 0;
}

void ProceduralMaterial_set_isReadable(MonoObject* self, MonoBoolean value)
{
    if (const Receiver receiver = MaterialOf(self, "isReadable"))
        receiver.state->flags = value != 0 ? receiver.state->flags | ProceduralMaterialState::kReadable
                                           : receiver.state->flags & ~ProceduralMaterialState::kReadable;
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
