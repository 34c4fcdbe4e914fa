/*
 * Sets described values on the engine's manager objects through a table that maps a class name and
 * a field name to a setter function. SetManagerFields looks up each field, confirms the manager's
 * C++ type with IsSettable and calls the setter, which checks the value and either applies it or
 * returns the reason for refusing it. That order matters, because the setters use the result of
 * their cast without testing it. NetworkPrefabGUID stands apart and derives a GUID from a prefab's
 * name.
 */
#include "Tools/DataBuilder/ManagerFieldWriter.h"
#include "Tools/DataBuilder/SerializedFieldWriter.h"

#include "Platform/Host/Md5.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Textures/LightmapSettings.h"

#include <cctype>
#include <cmath>
#include <string>

namespace
{
// Reason empty: set. Otherwise the reason the value was refused.
using FieldSetter = std::string (*)(Object& manager, const DescribedValue& value);

// One row of the table: className and fieldName together form the key, and `set` both checks and
// applies the value.
struct ManagerField
{
    const char* className;
    const char* fieldName;
    FieldSetter set;
};

// Tested ahead of any use of value.number, so that a string or a list is refused instead of being
// read as a number.
bool IsNumber(const DescribedValue& value)
{
    return value.kind == DescribedValue::kNumber;
}

// Gives null when the manager is of another C++ class. The setters dereference the result
// directly, so IsSettable has to have accepted the manager first.
template <class T>
T* As(Object& manager)
{
    return dynamic_cast<T*>(&manager);
}

std::string SetFixedDeltaTime(Object& manager, const DescribedValue& value)
{
    if (!IsNumber(value) || value.number <= 0.0)
        return "expects a positive number of seconds";
    // The time manager has the last word: a value that passes the check above can still be turned
    // down by it.
    return As<TimeManager>(manager)->SetFixedDeltaTime(static_cast<float>(value.number)) ? "" : "was refused";
}

std::string SetTimeScale(Object& manager, const DescribedValue& value)
{
    // Zero is accepted. The limit comes from TimeManager, while the message spells it out as 100,
    // so the two have to change together.
    if (!IsNumber(value) || value.number < 0.0 || value.number > TimeManager::kMaximumTimeScale)
        return "expects a number from 0 to 100";
    return As<TimeManager>(manager)->SetTimeScale(static_cast<float>(value.number)) ? "" : "was refused";
}

std::string SetNetworkDebugLevel(Object& manager, const DescribedValue& value)
{
    // The floor comparison refuses fractions and NaN, which is unequal even to itself; the bound
    // of 1e6 refuses infinities and keeps the cast to int in range.
    if (!IsNumber(value) || value.number != std::floor(value.number) || std::fabs(value.number) > 1e6)
        return "expects a whole number (0 errors only, 1 with notes, 2 with full detail)";
    As<NetworkManager>(manager)->SetDebugLevel(static_cast<int>(value.number));
    return "";
}

std::string SetNetworkSendRate(Object& manager, const DescribedValue& value)
{
    // The negated comparison refuses NaN along with zero and negative numbers, and the upper bound
    // refuses infinity.
    if (!IsNumber(value) || !(value.number > 0.0) || value.number > 1e6)
        return "expects a positive number of sends a second";
    As<NetworkManager>(manager)->SetSendRate(static_cast<float>(value.number));
    return "";
}

// Works like SetFixedDeltaTime: a check here for a positive number, then the time manager's own
// answer.
std::string SetMaximumDeltaTime(Object& manager, const DescribedValue& value)
{
    if (!IsNumber(value) || value.number <= 0.0)
        return "expects a positive number of seconds";
    return As<TimeManager>(manager)->SetMaximumAllowedTimestep(static_cast<float>(value.number)) ? ""
                                                                                                   : "was refused";
}

std::string SetCurrentQuality(Object& manager, const DescribedValue& value)
{
    auto* settings = As<QualitySettings>(manager);
    // The range depends on the levels this manager holds at the moment: with 6 levels, 0 to 5 are
    // accepted.
    const int count = settings->GetLevelCount();
    if (!IsNumber(value) || std::floor(value.number) != value.number || value.number < 0 || value.number >= count)
        return "expects a quality level from 0 to " + std::to_string(count - 1);
    settings->SetCurrentLevel(static_cast<int>(value.number), false);
    return "";
}

// Any string is taken, the empty one included, and written straight to the settings' member.
std::string SetCompanyName(Object& manager, const DescribedValue& value)
{
    if (value.kind != DescribedValue::kString)
        return "expects a string";
    As<PlayerSettings>(manager)->companyName = value.text;
    return "";
}

// Same rule as for the company name: only the kind of the value is checked.
std::string SetProductName(Object& manager, const DescribedValue& value)
{
    if (value.kind != DescribedValue::kString)
        return "expects a string";
    As<PlayerSettings>(manager)->productName = value.text;
    return "";
}

// A colour is a list of three or four numbers from 0 to 1 (alpha 1 when left out).
bool ReadColor(const DescribedValue& value, ColorRGBAf& out)
{
    if (value.kind != DescribedValue::kList || value.elements.size() < 3 || value.elements.size() > 4)
        return false;
    // The fourth channel starts at 1 and is overwritten only by a fourth element: [1, 0.5, 0]
    // gives 1, 0.5, 0, 1.
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < value.elements.size(); ++i)
    {
        const DescribedValue& element = value.elements[i];
        if (!IsNumber(element) || element.number < 0.0 || element.number > 1.0)
            return false;
        channels[i] = static_cast<float>(element.number);
    }
    // Written only after every element has passed, so a refused list leaves the caller's colour
    // alone.
    out = ColorRGBAf(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// The member function is a template argument because a table row holds a plain function pointer,
// which can carry no data; each colour field thus gets a function of its own.
template <void (RenderSettings::*Set)(const ColorRGBAf&)>
std::string SetRenderColor(Object& manager, const DescribedValue& value)
{
    ColorRGBAf color;
    if (!ReadColor(value, color))
        return "expects a colour: a list of 3 or 4 numbers from 0 to 1";
    (As<RenderSettings>(manager)->*Set)(color);
    return "";
}

// Built like SetRenderColor, for settings that have a lower limit of 0 and no upper one here.
template <void (RenderSettings::*Set)(float)>
std::string SetRenderDistance(Object& manager, const DescribedValue& value)
{
    if (!IsNumber(value) || value.number < 0.0)
        return "expects a number of 0 or more";
    (As<RenderSettings>(manager)->*Set)(static_cast<float>(value.number));
    return "";
}

std::string SetFog(Object& manager, const DescribedValue& value)
{
    // Only the two exact values pass: 0.5 is refused, not taken as on.
    if (!IsNumber(value) || (value.number != 0.0 && value.number != 1.0))
        return "expects 0 (off) or 1 (on)";
    As<RenderSettings>(manager)->SetUseFog(value.number != 0.0);
    return "";
}

std::string SetFogMode(Object& manager, const DescribedValue& value)
{
    // The modes are compared as doubles before the cast, so 2.5 is refused instead of being cut
    // down to 2.
    if (!IsNumber(value) || (value.number != static_cast<double>(kFogLinear) && value.number != static_cast<double>(kFogExp) &&
                               value.number != static_cast<double>(kFogExp2)))
        return "expects 1 (linear), 2 (exponential) or 3 (exponential squared)";
    As<RenderSettings>(manager)->SetFogMode(static_cast<int>(value.number));
    return "";
}

std::string SetFogDensity(Object& manager, const DescribedValue& value)
{
    // Both ends belong to the range, so 0 and 1 are accepted.
    if (!IsNumber(value) || value.number < 0.0 || value.number > 1.0)
        return "expects a number from 0 to 1";
    As<RenderSettings>(manager)->SetFogDensity(static_cast<float>(value.number));
    return "";
}

std::string SetLightmapsMode(Object& manager, const DescribedValue& value)
{
    // The upper limit is the enum's kRNMMode, whereas the message states it as 3; a mode added
    // after it needs both changed.
    if (!IsNumber(value) || std::floor(value.number) != value.number || value.number < 0 ||
        value.number > static_cast<double>(kRNMMode))
        return "expects a lightmaps mode from 0 to 3";
    As<LightmapSettings>(manager)->SetLightmapsMode(static_cast<int>(value.number));
    return "";
}

// The sorting layers in draw order, by name: "Default" (the layer renderers are in unless they
// name another) where it is listed, otherwise first. Each other layer gets its own ID.
std::string SetSortingLayers(Object& manager, const DescribedValue& value)
{
    if (value.kind != DescribedValue::kList)
        return "expects a list of sorting-layer names";
    // Starts from what the manager holds, so that applying the data below replaces the sorting
    // layers and keeps the rest, such as the layer names.
    TagManager::StoredData data = As<TagManager>(manager)->CollectStoredData();
    data.sortingLayers.clear();
    // Counting starts at 1 because ID 0 is kept for "Default".
    uint32_t nextID = 1;
    for (const DescribedValue& element : value.elements)
    {
        if (element.kind != DescribedValue::kString || element.text.empty())
            return "expects a list of sorting-layer names (non-empty strings)";
        // Compares with the entries accepted so far, which also catches "Default" listed twice and
        // so keeps ID 0 unique.
        for (const TagManager::SortingLayerEntry& entry : data.sortingLayers)
            if (entry.name == element.text)
                return "names the sorting layer \"" + element.text + "\" twice";
        const bool isDefault = element.text == "Default";
        // The counter moves on only for other names, so "Default" leaves no gap: ["Back",
        // "Default", "Front"] gets the IDs 1, 0 and 2.
        const uint32_t id = isDefault ? 0 : nextID++;
        data.sortingLayers.push_back({element.text, id, id});
    }
    // Reached only when the whole list has passed; until then the changes are in the local copy,
    // and a refusal leaves the manager as it was.
    As<TagManager>(manager)->ApplyStoredData(data);
    return "";
}

std::string SetGravity(Object& manager, const DescribedValue& value)
{
    if (value.kind != DescribedValue::kList || value.elements.size() != 3)
        return "expects [x, y, z]";
    float g[3];
    for (size_t i = 0; i < 3; ++i)
    {
        const DescribedValue& element = value.elements[i];
        // The bound of 1e30 lies well inside the range of a float, so the cast below cannot
        // overflow to infinity.
        if (!IsNumber(element) || !std::isfinite(element.number) || std::fabs(element.number) > 1e30)
            return "expects [x, y, z]";
        g[i] = static_cast<float>(element.number);
    }
    // Gravity is set in one call after all three numbers have passed, never with only some of them
    // replaced.
    As<PhysicsManager>(manager)->SetGravity(Vector3f(g[0], g[1], g[2]));
    return "";
}

// The audio manager's stored settings, each in the range the player can use.
template <void (AudioManager::*Set)(float)>
std::string SetAudioFloat(Object& manager, const DescribedValue& value, double low, double high, const char* what)
{
    // `what` is the caller's complete message for its own range, so the limits and the text passed
    // in have to agree. Both limits are included.
    if (!IsNumber(value) || !std::isfinite(value.number) || value.number < low || value.number > high)
        return what;
    (As<AudioManager>(manager)->*Set)(static_cast<float>(value.number));
    return "";
}

// This and the next two wrappers fix the range and the message, since SetAudioFloat takes more
// parameters than a table row's function pointer allows.
std::string SetAudioVolume(Object& manager, const DescribedValue& value)
{
    return SetAudioFloat<&AudioManager::SetStoredVolume>(manager, value, 0.0, 1.0, "expects a volume from 0 to 1");
}

std::string SetAudioRolloffScale(Object& manager, const DescribedValue& value)
{
    return SetAudioFloat<&AudioManager::SetRolloffScale>(manager, value, 0.0, 1e6, "expects a scale from 0");
}

std::string SetAudioDopplerFactor(Object& manager, const DescribedValue& value)
{
    return SetAudioFloat<&AudioManager::SetDopplerFactor>(manager, value, 0.0, 1e6, "expects a factor from 0");
}

std::string SetAudioSpeakerMode(Object& manager, const DescribedValue& value)
{
    // Whole numbers only, so the cast below loses nothing: 7 passes, while 6.5 and 8 are refused.
    if (!IsNumber(value) || value.number != std::floor(value.number) || value.number < 0 || value.number > 7)
        return "expects a speaker mode from 0 to 7";
    As<AudioManager>(manager)->SetStoredSpeakerMode(static_cast<int>(value.number));
    return "";
}

std::string SetAudioDSPBufferSize(Object& manager, const DescribedValue& value)
{
    // Zero is let through apart from the range: 0, 64 and 4096 pass and 32 is refused. Any whole
    // number between the limits will do, for example 1000; it need not be a power of two.
    if (!IsNumber(value) || value.number != std::floor(value.number) ||
        (value.number != 0 && (value.number < 64 || value.number > 4096)))
        return "expects 0 (the kit's default) or a buffer length from 64 to 4096 samples";
    As<AudioManager>(manager)->SetStoredDSPBufferSize(static_cast<int>(value.number));
    return "";
}

std::string SetAudioDisabled(Object& manager, const DescribedValue& value)
{
    // The value is tested as a number although the message speaks of true and false, so a
    // described boolean has to arrive here as 1 or 0.
    if (!IsNumber(value) || (value.number != 0 && value.number != 1))
        return "expects true or false";
    As<AudioManager>(manager)->SetDisableAudio(value.number != 0);
    return "";
}

// A user layer's name (layers 8 to 31; the built-in ones keep theirs). An empty name clears it;
// two layers never share a name, so a name finds one layer.
template <int Layer>
std::string SetUserLayer(Object& manager, const DescribedValue& value)
{
    if (value.kind != DescribedValue::kString)
        return "expects a layer name (a string; empty clears the layer)";
    // A copy of all stored data, so the other layers' names and the sorting layers survive when it
    // is applied again.
    TagManager::StoredData data = As<TagManager>(manager)->CollectStoredData();
    // Registers the built-in layers' names with the ones set so far, so the check sees them all.
    As<TagManager>(manager)->ApplyStoredData(data);
    // Both the stored name and the one LayerToString gives are compared, since a layer's name may
    // be known from either. The layer itself is skipped, so giving it its present name again is
    // accepted, and an empty name skips the check because several layers may be unnamed.
    if (!value.text.empty())
        for (int i = 0; i < kLayerCount; ++i)
            if (i != Layer && (data.layers[i] == value.text || LayerToString(i) == value.text))
                return "names \"" + value.text + "\", the name of layer " + std::to_string(i);
    data.layers[Layer] = value.text;
    // The second call is the one that brings in the new name; after a refusal above, the layer
    // still has its old one.
    As<TagManager>(manager)->ApplyStoredData(data);
    return "";
}

// The built-in layers 0 to 7 keep the names the engine gives them.
std::string RefuseBuiltinLayer(Object&, const DescribedValue&)
{
    // The built-in layers have table rows only to give this reason; without them the user would
    // read that the field does not exist.
    return "is a built-in layer, whose name is fixed: name a user layer (\"User Layer 8\" to \"User Layer 31\")";
}

bool ReadLayerNumber(const DescribedValue& value, int& layer)
{
    // A number that passes is a valid index into arrays of kLayerCount elements, which the
    // collision matrix relies on. On failure `layer` is left unchanged.
    if (!IsNumber(value) || value.number != std::floor(value.number) || value.number < 0 || value.number >= kLayerCount)
        return false;
    layer = static_cast<int>(value.number);
    return true;
}

// Which layers meet which, from every layer meeting every other: a list of
// {"layer": n, "meets": [...]} (n meets only those) or {"layer": n, "ignores": [...]} (n meets all
// but those), applied in order; a pair meets both ways or neither.
std::string SetLayerCollisionMatrix(Object& manager, const DescribedValue& value)
{
    const std::string shape = "expects a list of {\"layer\": n, \"meets\": [layers]} or {\"layer\": n, \"ignores\": "
                              "[layers]} (layers 0 to 31)";
    if (value.kind != DescribedValue::kList)
        return shape;
    // The matrix is built here in full and handed to the physics manager only at the end, so a bad
    // entry changes nothing. It starts with every pair meeting and does not look at what the
    // manager held before.
    bool meets[kLayerCount][kLayerCount];
    for (auto& row : meets)
        for (bool& cell : row)
            cell = true;
    for (size_t e = 0; e < value.elements.size(); ++e)
    {
        const DescribedValue& entry = value.elements[e];
        const std::string at = "entry " + std::to_string(e) + ": ";
        if (entry.kind != DescribedValue::kObject)
            return at + shape;
        const auto layerField = entry.fields.find("layer");
        const auto meetsField = entry.fields.find("meets");
        const auto ignoresField = entry.fields.find("ignores");
        int layer = 0;
        if (layerField == entry.fields.end() || !ReadLayerNumber(layerField->second, layer))
            return at + "\"layer\" expects a layer from 0 to 31";
        // The two absence tests are equal when both keys are there or neither is, so exactly one
        // must be present; the size of 2 then rules out any further key.
        if ((meetsField == entry.fields.end()) == (ignoresField == entry.fields.end()) || entry.fields.size() != 2)
            return at + "expects \"layer\" and one of \"meets\" or \"ignores\"";
        const bool only = meetsField != entry.fields.end();
        const DescribedValue& listed = only ? meetsField->second : ignoresField->second;
        if (listed.kind != DescribedValue::kList)
            return at + shape;
        // A set of flags, so the order of the listed layers and repeats among them make no
        // difference.
        bool named[kLayerCount] = {};
        for (const DescribedValue& other : listed.elements)
        {
            int otherLayer = 0;
            if (!ReadLayerNumber(other, otherLayer))
                return at + "\"" + (only ? "meets" : "ignores") + "\" expects layers from 0 to 31";
            named[otherLayer] = true;
        }
        for (int other = 0; other < kLayerCount; ++other)
        {
            // The layer's own number counts too: {"layer": 8, "meets": [0]} stops layer 8 from
            // meeting itself, as 8 is not in the list.
            const bool meet = only ? named[other] : !named[other];
            // Each entry rewrites the layer's whole row and column, so a later one wins: after
            // {"layer": 8, "meets": [0]}, an entry {"layer": 9, "ignores": []} makes 8 and 9 meet
            // again.
            meets[layer][other] = meet;
            meets[other][layer] = meet;
        }
    }
    auto* physics = As<PhysicsManager>(manager);
    // The matrix is symmetric, so starting at b = a visits each pair once, a layer with itself
    // included. Pairs that meet are passed as well, which clears an ignore set earlier.
    for (int a = 0; a < kLayerCount; ++a)
        for (int b = a; b < kLayerCount; ++b)
            physics->IgnoreLayerCollision(a, b, !meets[a][b]);
    return "";
}

std::string SetDefaultScreenOrientation(Object& manager, const DescribedValue& value)
{
    // Fractions are refused before the cast: for 1.5 the floor is 1, which differs.
    if (!IsNumber(value) || value.number != std::floor(value.number) || value.number < 0 || value.number > 4)
        return "expects 0 (portrait), 1 (portrait upside down), 2 (landscape right), 3 (landscape left) or 4 "
               "(auto-rotation)";
    As<PlayerSettings>(manager)->defaultScreenOrientation = static_cast<int>(value.number);
    return "";
}

// Whether the player posts its once-per-installation hardware report (when it is given an endpoint).
std::string SetEnableHardwareStatistics(Object& manager, const DescribedValue& value)
{
    if (!IsNumber(value) || (value.number != 0 && value.number != 1))
        return "expects true or false";
    // Stored as a bool in the player settings; the check above has left only 0 and 1.
    As<PlayerSettings>(manager)->enableHWStatistics = value.number != 0;
    return "";
}

// A navigation layer: {"name": text, "cost": number}, each only where the layer's edit type lets
// it change (the built-in layers keep their names; "Not Walkable" keeps its cost too).
template <unsigned Layer>
std::string SetNavMeshLayer(Object& manager, const DescribedValue& value)
{
    if (value.kind != DescribedValue::kObject)
        return "expects {\"name\": text, \"cost\": number}";
    auto* layers = As<NavMeshLayers>(manager);
    // The edit type is a set of bits that says, separately, whether this layer's name and cost may
    // change.
    const int editType = layers->GetLayer(Layer).editType;
    // Fields are applied as they are met, so when a later one is refused, an earlier one stays
    // set. An empty object changes nothing and is accepted.
    for (const auto& [key, field] : value.fields)
    {
        if (key == "name")
        {
            if (field.kind != DescribedValue::kString)
                return "name: expects a layer name";
            // Tested after the kind of the value, so a name that is no string is reported as such
            // even for a fixed layer.
            if ((editType & NavMeshLayers::kEditableName) == 0)
                return "name: is a built-in layer's, which is fixed";
            layers->SetLayerName(Layer, field.text);
        }
        else if (key == "cost")
        {
            // Zero is refused as well as negative numbers, so a cost cannot be used to make a
            // layer free.
            if (!IsNumber(field) || !std::isfinite(field.number) || field.number <= 0)
                return "cost: expects a positive number";
            if ((editType & NavMeshLayers::kEditableCost) == 0)
                return "cost: is fixed for this layer";
            layers->SetLayerCost(Layer, static_cast<float>(field.number));
        }
        else
            return key + ": a navigation layer has only \"name\" and \"cost\"";
    }
    return "";
}

// `#n` turns the number into text, so the field's name and the template argument come from the
// same number and cannot drift apart.
#define VORTA_NAV_BUILTIN_LAYER(n) {"NavMeshLayers", "Built-in Layer " #n, SetNavMeshLayer<n>}
// Navigation user layers are numbered from 0 after the built-in ones: "User Layer 2" is layer
// kBuiltinLayerCount + 2.
#define VORTA_NAV_USER_LAYER(n) {"NavMeshLayers", "User Layer " #n, SetNavMeshLayer<NavMeshLayers::kBuiltinLayerCount + n>}
// Here the number in the name is the layer's own: "User Layer 8" of the TagManager is layer 8,
// while the NavMeshLayers field of that name is another layer.
#define VORTA_USER_LAYER(n) {"TagManager", "User Layer " #n, SetUserLayer<n>}
#define VORTA_BUILTIN_LAYER(n) {"TagManager", "Builtin Layer " #n, RefuseBuiltinLayer}
// Rows are found by class and field name, so their order affects only the list of settable fields
// in error messages. A row for a new class also needs a branch in IsSettable, or its fields are
// refused.
const ManagerField kManagerFields[] = {
    {"RenderSettings", "fog", SetFog},
    {"RenderSettings", "fogMode", SetFogMode},
    {"RenderSettings", "fogColor", SetRenderColor<&RenderSettings::SetFogColor>},
    {"RenderSettings", "fogDensity", SetFogDensity},
    {"RenderSettings", "linearFogStart", SetRenderDistance<&RenderSettings::SetLinearFogStart>},
    {"RenderSettings", "linearFogEnd", SetRenderDistance<&RenderSettings::SetLinearFogEnd>},
    {"RenderSettings", "ambientLight", SetRenderColor<&RenderSettings::SetAmbientLight>},
    {"LightmapSettings", "lightmapsMode", SetLightmapsMode},
    {"TimeManager", "fixedDeltaTime", SetFixedDeltaTime},
    {"TimeManager", "timeScale", SetTimeScale},
    {"TimeManager", "maximumDeltaTime", SetMaximumDeltaTime},
    {"QualitySettings", "currentQuality", SetCurrentQuality},
    {"PlayerSettings", "companyName", SetCompanyName},
    {"PlayerSettings", "productName", SetProductName},
    {"PlayerSettings", "defaultScreenOrientation", SetDefaultScreenOrientation},
    {"TagManager", "sortingLayers", SetSortingLayers},
    VORTA_BUILTIN_LAYER(0), VORTA_BUILTIN_LAYER(1), VORTA_BUILTIN_LAYER(2), VORTA_BUILTIN_LAYER(3), VORTA_BUILTIN_LAYER(4), VORTA_BUILTIN_LAYER(5), VORTA_BUILTIN_LAYER(6), VORTA_BUILTIN_LAYER(7), VORTA_USER_LAYER(8), VORTA_USER_LAYER(9), VORTA_USER_LAYER(10), VORTA_USER_LAYER(11), VORTA_USER_LAYER(12), VORTA_USER_LAYER(13), VORTA_USER_LAYER(14), VORTA_USER_LAYER(15), VORTA_USER_LAYER(16), VORTA_USER_LAYER(17), VORTA_USER_LAYER(18), VORTA_USER_LAYER(19), VORTA_USER_LAYER(20), VORTA_USER_LAYER(21), VORTA_USER_LAYER(22), VORTA_USER_LAYER(23), VORTA_USER_LAYER(24), VORTA_USER_LAYER(25), VORTA_USER_LAYER(26), VORTA_USER_LAYER(27), VORTA_USER_LAYER(28), VORTA_USER_LAYER(29), VORTA_USER_LAYER(30), VORTA_USER_LAYER(31),
    VORTA_NAV_BUILTIN_LAYER(0), VORTA_NAV_BUILTIN_LAYER(1), VORTA_NAV_BUILTIN_LAYER(2), VORTA_NAV_USER_LAYER(0), VORTA_NAV_USER_LAYER(1), VORTA_NAV_USER_LAYER(2), VORTA_NAV_USER_LAYER(3), VORTA_NAV_USER_LAYER(4), VORTA_NAV_USER_LAYER(5), VORTA_NAV_USER_LAYER(6), VORTA_NAV_USER_LAYER(7), VORTA_NAV_USER_LAYER(8), VORTA_NAV_USER_LAYER(9), VORTA_NAV_USER_LAYER(10), VORTA_NAV_USER_LAYER(11), VORTA_NAV_USER_LAYER(12), VORTA_NAV_USER_LAYER(13), VORTA_NAV_USER_LAYER(14), VORTA_NAV_USER_LAYER(15), VORTA_NAV_USER_LAYER(16), VORTA_NAV_USER_LAYER(17), VORTA_NAV_USER_LAYER(18), VORTA_NAV_USER_LAYER(19), VORTA_NAV_USER_LAYER(20), VORTA_NAV_USER_LAYER(21), VORTA_NAV_USER_LAYER(22), VORTA_NAV_USER_LAYER(23), VORTA_NAV_USER_LAYER(24), VORTA_NAV_USER_LAYER(25), VORTA_NAV_USER_LAYER(26), VORTA_NAV_USER_LAYER(27), VORTA_NAV_USER_LAYER(28),
    {"PhysicsManager", "gravity", SetGravity},
    {"PhysicsManager", "m_LayerCollisionMatrix", SetLayerCollisionMatrix},
    {"NetworkManager", "m_DebugLevel", SetNetworkDebugLevel},
    {"NetworkManager", "m_Sendrate", SetNetworkSendRate},
    {"AudioManager", "volume", SetAudioVolume},
    {"AudioManager", "rolloffScale", SetAudioRolloffScale},
    {"AudioManager", "dopplerFactor", SetAudioDopplerFactor},
    {"AudioManager", "speakerMode", SetAudioSpeakerMode},
    {"AudioManager", "dspBufferSize", SetAudioDSPBufferSize},
    {"AudioManager", "disableAudio", SetAudioDisabled},
    {"PlayerSettings", "enableHWStatistics", SetEnableHardwareStatistics},
};
#undef VORTA_USER_LAYER
#undef VORTA_BUILTIN_LAYER
#undef VORTA_NAV_USER_LAYER
#undef VORTA_NAV_BUILTIN_LAYER

// The manager's C++ class is the one the setters expect (not the core's stand-in).
bool IsSettable(Object& manager, const char* className)
{
    // Made a std::string so that the comparisons below look at the text and not at the pointers.
    const std::string name = className;
    if (name == "TimeManager")
        return As<TimeManager>(manager) != nullptr;
    if (name == "QualitySettings")
        return As<QualitySettings>(manager) != nullptr;
    if (name == "PlayerSettings")
        return As<PlayerSettings>(manager) != nullptr;
    if (name == "RenderSettings")
        return As<RenderSettings>(manager) != nullptr;
    if (name == "LightmapSettings")
        return As<LightmapSettings>(manager) != nullptr;
    if (name == "TagManager")
        return As<TagManager>(manager) != nullptr;
    if (name == "PhysicsManager")
        return As<PhysicsManager>(manager) != nullptr;
    if (name == "AudioManager")
        return As<AudioManager>(manager) != nullptr;
    if (name == "NetworkManager")
        return As<NetworkManager>(manager) != nullptr;
    if (name == "NavMeshLayers")
        return As<NavMeshLayers>(manager) != nullptr;
    // A class with no branch above counts as not settable, even if the table has rows for it.
    return false;
}

// Builds the list for the error message in table order; LightmapSettings gives "lightmapsMode" in
// quotes, and a class without rows gives the word none.
std::string SettableFieldsOf(const std::string& className)
{
    std::string names;
    for (const ManagerField& field : kManagerFields)
        if (className == field.className)
            names += std::string(names.empty() ? "" : ", ") + "\"" + field.fieldName + "\"";
    return names.empty() ? std::string("none") : names;
}
} // namespace

// Looks at names only and does not test the manager's C++ type, so SetManagerFields can still
// refuse a field for which this returns true.
bool IsManagerTableField(Object& manager, const std::string& fieldName)
{
    const std::string className = manager.GetClassName();
    for (const ManagerField& field : kManagerFields)
        if (className == field.className && fieldName == field.fieldName)
            return true;
    return false;
}

// Applies the fields one after another and stops at the first that fails; those set before it keep
// their new values.
bool SetManagerFields(Object& manager, const DescribedFields& fields, const std::string& where)
{
    const std::string className = manager.GetClassName();
    for (const auto& [name, value] : fields)
    {
        const ManagerField* found = nullptr;
        for (const ManagerField& field : kManagerFields)
            if (className == field.className && name == field.fieldName)
                found = &field;
        // The null test comes first because the second test reads the row. IsSettable then makes
        // sure that the setter's cast will succeed.
        if (found == nullptr || !IsSettable(manager, found->className))
        {
            // The suggestion is drawn from the manager's serialized fields, while the settable
            // list in the message comes from the table.
            const std::string nearest = NearestNames(name, SerializedFieldNames(manager));
            const std::string hint = nearest.empty() ? "" : " (nearest: " + nearest + ")";
            VORTA_ERROR("%s.fields.%s: %s has no field of that name the builder can set (settable: %s), nor does it "
                        "serialize one%s",
                        where.c_str(), name.c_str(), className.c_str(), SettableFieldsOf(className).c_str(),
                        hint.c_str());
            return false;
        }
        // An empty string means the value was applied; any other text is the reason and goes into
        // the message after the field's name.
        const std::string reason = found->set(manager, value);
        if (!reason.empty())
        {
            VORTA_ERROR("%s.fields.%s: %s", where.c_str(), name.c_str(), reason.c_str());
            return false;
        }
    }
    return true;
}

// The GUID depends on the name alone, so the same name gives the same GUID in every build, and
// names that differ only in the case of their letters share one.
GUID NetworkPrefabGUID(const std::string& prefabName)
{
    std::string lower = prefabName;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    uint8_t digest[16];
    ComputeMD5(lower.data(), lower.size(), digest);
    GUID guid;
    // Each word takes four digest bytes from last to first, so the first ends up lowest: 01 02 03
    // 04 becomes 0x04030201, whatever the machine's byte order.
    for (int word = 0; word < 4; ++word)
        for (int byte = 3; byte >= 0; --byte)
            guid.data[word] = (guid.data[word] << 8) | digest[word * 4 + byte];
    return guid;
}
