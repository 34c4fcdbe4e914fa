/*
 * Keeps type-name and field-name conversions in two tables behind one heap-allocated instance.
 * Create and Destroy run as start-up and shut-down callbacks and bound the time in which the
 * tables exist. Outside it, registration logs an error and does nothing, while clearing and lookup
 * act as if the tables were empty. Lookups return copies, so their results outlast later
 * registrations and clearing.
 */
#include "Runtime/Loading/SerializationRenames.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"

namespace
{
SerializationRenames* s_Renames = nullptr;

StartupShutdownRegistration s_Registration(SerializationRenames::Create, SerializationRenames::Destroy, 0);

// Each row maps a first name to a second one, and a first name may repeat. Conversions are not
// chained: looking up vector_set gives set, and not the vector that set itself maps to.
const char* const kBuiltinTypeNameConversions[][2] = {
    {"PPtr<TransformComponent>", "PPtr<Transform>"},
    {"PPtr<FileTexture>", "PPtr<Texture2D>"},
    {"PPtr<FileTexture>", "PPtr<Texture>"},
    {"PPtr<Animation>", "PPtr<AnimationClip>"},
    {"PPtr<GOComponent>", "PPtr<Component>"},
    {"PPtr<Script>", "PPtr<TextAsset>"},
    {"UniqueIdentifier", "GUID"},
    {"Vector3f", "Vector2f"},
    {"Vector3f", "Vector4f"},
    {"vector_set", "set"},
    {"vector_map", "map"},
    {"map", "vector"},
    {"set", "vector"},
    {"list", "vector"},
    {"deque", "vector"},
    {"dynamic_array", "vector"},
    {"TypelessData", "dynamic_array"},
    {"tricky_vector", "vector"},
    {"PPtr<DataTemplate>", "PPtr<Prefab>"},
    {"PPtr<EditorExtension>", "PPtr<Object>"},
    {"GUIStyle", "vector"},
    {"Generic Mono", "GUIStyle"},
    {"Generic Mono", "RectOffset"},
    {"Generic Mono", "GUIStyleState"},
    {"PPtr<$Texture2D>", "PPtr<Texture2D>"},
    {"PPtr<$Font>", "PPtr<Font>"},
    {"PPtr<AvatarBodyMask>", "PPtr<AvatarMask>"},
    {"PPtr<AnimationSet>", "PPtr<AnimatorOverrideController>"},
    {"AvatarSkeletonMaskElement", "TransformMaskElement"},
    {"HumanLayerConstant", "LayerConstant"},
    {"PPtr<AnimatorController>", "PPtr<RuntimeAnimatorController>"},
};
// Holds the table to the count stated in the header's comment; a new row needs both changed.
static_assert(sizeof(kBuiltinTypeNameConversions) / sizeof(kBuiltinTypeNameConversions[0]) == 31);
} // namespace

SerializationRenames* SerializationRenames::Get()
{
    return s_Renames;
}

void SerializationRenames::Create()
{
    if (s_Renames == nullptr)
        s_Renames = new SerializationRenames();
}

void SerializationRenames::Destroy()
{
    delete s_Renames;
    // Back to null, so that later registrations are refused and a new Create starts with empty
    // tables.
    s_Renames = nullptr;
}

void RegisterTypeNameConversion(const std::string& firstTypeName, const std::string& secondTypeName)
{
    VORTA_FAIL_COND(s_Renames == nullptr, "Type name conversion %s -> %s registered outside the engine's lifetime",
                    firstTypeName.c_str(), secondTypeName.c_str());
    // A multimap puts an equal key after those already there: Vector3f gives Vector2f, then
    // Vector4f. Registering the built-in pairs twice without clearing would list each twice.
    s_Renames->typeNames.emplace(firstTypeName, secondTypeName);
}

void RegisterFieldNameConversion(const std::string& typeName, const std::string& earlierFieldName,
                                 const std::string& currentFieldName)
{
    VORTA_FAIL_COND(s_Renames == nullptr, "Field name conversion %s.%s registered outside the engine's lifetime",
                    typeName.c_str(), currentFieldName.c_str());
    // Keyed by the current name, although the earlier one comes first in the parameters; the set
    // drops a repeated earlier name.
    s_Renames->fieldNames[{typeName, currentFieldName}].insert(earlierFieldName);
}

void RegisterBuiltinTypeNameConversions()
{
    for (const auto& pair : kBuiltinTypeNameConversions)
        RegisterTypeNameConversion(pair[0], pair[1]);
}

void ClearNameConversions()
{
    if (s_Renames == nullptr)
        return;
    // The instance itself stays, so registration keeps working after clearing.
    s_Renames->typeNames.clear();
    s_Renames->fieldNames.clear();
}

std::vector<std::string> FindTypeNameConversions(const std::string& firstTypeName)
{
    std::vector<std::string> names;
    if (s_Renames == nullptr)
        return names;
    auto range = s_Renames->typeNames.equal_range(firstTypeName);
    for (auto it = range.first; it != range.second; ++it)
        names.push_back(it->second);
    return names;
}

std::set<std::string> FindFieldNameConversions(const std::string& typeName, const std::string& currentFieldName)
{
    if (s_Renames == nullptr)
        return {};
    auto found = s_Renames->fieldNames.find({typeName, currentFieldName});
    return found != s_Renames->fieldNames.end() ? found->second : std::set<std::string>{};
}
