/*
 * Applies a scene description's named values to a component. SetComponentFields looks each name up
 * in kFields, where a row ties a class and a field name to a setter; the setter checks the value's
 * kind and range, casts the component and stores the result, giving back an empty string or the
 * reason for refusal. Names with no row but known as serialized fields are gathered and written
 * together at the end. Assets are named in the description and turned into IDs through findAsset,
 * with 0 meaning not found.
 */
#include "Tools/DataBuilder/ComponentFieldWriter.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Scene/TextMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Reason empty: set. Otherwise why the value was refused.
using FieldSetter = std::string (*)(Object& component, const DescribedValue& value, const AssetByName& findAsset);

// One row of kFields. It covers classID and the classes derived from it. The setter casts the
// component without a check, so it must cast to this class or one of its bases; a row with another
// class would write into the wrong object layout.
struct ComponentField
{
    int classID;
    const char* fieldName;
    FieldSetter set;
};

bool Number(const DescribedValue& value, float& out)
{
    // Tested as a double before the cast, since converting a value outside float's range is
    // undefined: 1e39 is refused, as are NaN and the infinities. Precision may still be lost;
    // 16777217 becomes 16777216.
    if (value.kind != DescribedValue::kNumber || !std::isfinite(value.number) ||
        std::fabs(value.number) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(value.number);
    return true;
}

bool Numbers(const DescribedValue& value, size_t count, float* out)
{
    // The length must match exactly, so [1, 1, 1] is no colour of four parts. On a refusal out may
    // be partly filled, and callers use it only after true.
    if (value.kind != DescribedValue::kList || value.elements.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!Number(value.elements[i], out[i]))
            return false;
    return true;
}

bool Flag(const DescribedValue& value, bool& out)
{
    // A flag is a number here, 1 for true and 0 for false, so 0.5 or 2 is refused and not taken as
    // true.
    if (value.kind != DescribedValue::kNumber || (value.number != 0.0 && value.number != 1.0))
        return false;
    out = value.number != 0.0;
    return true;
}

// The Camera setter is a template argument, so each table row gets a function of the plain
// FieldSetter form without a wrapper written by hand. No range is tested here; a finite number is
// passed on as it is.
template <void (Camera::*Setter)(float)>
std::string CameraFloat(Object& component, const DescribedValue& value, const AssetByName&)
{
    float number = 0.0F;
    if (!Number(value, number))
        return "expects a number";
    (static_cast<Camera&>(component).*Setter)(number);
    return "";
}

std::string CameraOrthographic(Object& component, const DescribedValue& value, const AssetByName&)
{
    bool flag = false;
    if (!Flag(value, flag))
        return "expects true or false";
    static_cast<Camera&>(component).SetOrthographic(flag);
    return "";
}

std::string CameraClearFlags(Object& component, const DescribedValue& value, const AssetByName&)
{
    // Equality with its floor makes a number whole: 2.5 is refused. NaN differs from itself and
    // fails the same test; the infinities pass it but fail the limits.
    if (value.kind != DescribedValue::kNumber || std::floor(value.number) != value.number || value.number < 1 ||
        value.number > 4)
        return "expects 1 (skybox), 2 (solid colour), 3 (depth only) or 4 (nothing)";
    static_cast<Camera&>(component).SetClearFlags(static_cast<int>(value.number));
    return "";
}

std::string CameraBackground(Object& component, const DescribedValue& value, const AssetByName&)
{
    float c[4];
    if (!Numbers(value, 4, c))
        return "expects [r, g, b, a]";
    static_cast<Camera&>(component).SetBackgroundColor(ColorRGBAf{c[0], c[1], c[2], c[3]});
    return "";
}

std::string CameraRect(Object& component, const DescribedValue& value, const AssetByName&)
{
    float r[4];
    if (!Numbers(value, 4, r))
        return "expects [x, y, width, height]";
    static_cast<Camera&>(component).SetNormalizedViewportRect(Rectf{r[0], r[1], r[2], r[3]});
    return "";
}

std::string CameraCullingMask(Object& component, const DescribedValue& value, const AssetByName&)
{
    // Checked on the double and not through Number: a float has 24 bits of precision and would
    // turn 4294967295 into 4294967296, one past what uint32_t holds.
    if (value.kind != DescribedValue::kNumber || std::floor(value.number) != value.number || value.number < 0 ||
        value.number > 4294967295.0)
        return "expects a layer mask from 0 to 4294967295";
    static_cast<Camera&>(component).SetCullingMask(static_cast<uint32_t>(value.number));
    return "";
}

std::string FilterMesh(Object& component, const DescribedValue& value, const AssetByName& findAsset)
{
    // null takes the mesh away by setting ID 0. This is also findAsset's answer for an unknown
    // name, so that case has to be caught below or a misspelt mesh would silently become an empty
    // one.
    if (value.kind == DescribedValue::kNullReference)
    {
        static_cast<MeshFilter&>(component).SetSharedMesh(0);
        return "";
    }
    if (value.kind != DescribedValue::kString)
        return "expects the name of a mesh of this scene";
    const int mesh = findAsset(Mesh::kClassID, value.text);
    if (mesh == 0)
        return "names no mesh of this scene (\"" + value.text + "\")";
    static_cast<MeshFilter&>(component).SetSharedMesh(mesh);
    return "";
}

std::string RendererSortingOrder(Object& component, const DescribedValue& value, const AssetByName&)
{
    // The limits are those of int16_t; they come before the cast because converting a value
    // outside them has no defined result.
    if (value.kind != DescribedValue::kNumber || std::floor(value.number) != value.number || value.number < -32768 ||
        value.number > 32767)
        return "expects a whole number from -32768 to 32767";
    static_cast<Renderer&>(component).SetSortingOrder(static_cast<int16_t>(value.number));
    return "";
}

// The renderer's materials, one per sub-mesh, by name; null stands for an empty slot.
std::string RendererMaterials(Object& component, const DescribedValue& value, const AssetByName& findAsset)
{
    if (value.kind != DescribedValue::kList)
        return "expects a list of names of materials of this scene";
    // The IDs are collected first and the renderer is changed only when every name is resolved, so
    // a bad entry leaves its materials as they were.
    std::vector<int> materials;
    for (const DescribedValue& element : value.elements)
    {
        if (element.kind == DescribedValue::kNullReference)
        {
            // A null keeps its place in the list: ["a", null, "b"] gives three slots, with b still
            // on sub-mesh 2.
            materials.push_back(0);
            continue;
        }
        if (element.kind != DescribedValue::kString)
            return "expects a list of names of materials of this scene";
        const int material = findAsset(Material::kClassID, element.text);
        if (material == 0)
            return "names no material of this scene (\"" + element.text + "\")";
        materials.push_back(material);
    }
    auto& renderer = static_cast<Renderer&>(component);
    // The slots are made before they are filled by index. An empty list sets the count to 0.
    renderer.SetMaterialCount(static_cast<int>(materials.size()));
    for (size_t i = 0; i < materials.size(); ++i)
        renderer.SetMaterial(materials[i], static_cast<int>(i));
    return "";
}

// A sorting layer of the project's tag manager, by name.
std::string RendererSortingLayer(Object& component, const DescribedValue& value, const AssetByName&)
{
    if (value.kind != DescribedValue::kString)
        return "expects the name of a sorting layer";
    // The name is compared with the project's list here so that an unknown layer gets an error.
    // Without a tag manager listed stays false and every name is refused, so the manager has to be
    // there before this field is set.
    bool listed = false;
    if (const TagManager* tags = GetTagManagerPtr())
        for (const TagManager::SortingLayerEntry& entry : tags->GetSortingLayers())
            listed = listed || entry.name == value.text;
    if (!listed)
        return "names no sorting layer of the project's TagManager (\"" + value.text + "\")";
    static_cast<Renderer&>(component).SetSortingLayerName(value.text);
    return "";
}

// The setter belongs to BaseRenderer, but the component is cast to Renderer, the class of the
// table rows; the call then converts to the base by itself.
template <void (BaseRenderer::*Setter)(bool)>
std::string RendererFlag(Object& component, const DescribedValue& value, const AssetByName&)
{
    bool flag = false;
    if (!Flag(value, flag))
        return "expects true or false";
    (static_cast<Renderer&>(component).*Setter)(flag);
    return "";
}

std::string TextMeshText(Object& component, const DescribedValue& value, const AssetByName&)
{
    if (value.kind != DescribedValue::kString)
        return "expects a string";
    static_cast<TextMesh&>(component).SetText(value.text);
    return "";
}

std::string TextMeshFont(Object& component, const DescribedValue& value, const AssetByName& findAsset)
{
    if (value.kind != DescribedValue::kString)
        return "expects the name of a font of this scene";
    const int font = findAsset(Font::kClassID, value.text);
    if (font == 0)
        return "names no font of this scene (\"" + value.text + "\")";
    static_cast<TextMesh&>(component).SetFont(font);
    return "";
}

template <void (TextMesh::*Setter)(float)>
std::string TextMeshFloat(Object& component, const DescribedValue& value, const AssetByName&)
{
    float number = 0.0F;
    if (!Number(value, number))
        return "expects a number";
    (static_cast<TextMesh&>(component).*Setter)(number);
    return "";
}

// A whole number from 0 to `Limit`.
template <class Value, void (TextMesh::*Setter)(Value), int Limit>
std::string TextMeshWhole(Object& component, const DescribedValue& value, const AssetByName&)
{
    // Limit comes from the table row and must fit both Value and a float's exact whole numbers (up
    // to 16777216). With the anchor's limit of 8, 8 passes while 8.5, 9 and -1 are refused.
    float number = 0.0F;
    if (!Number(value, number) || number < 0 || number > Limit || number != std::floor(number))
        return "expects a whole number from 0 to " + std::to_string(Limit);
    (static_cast<TextMesh&>(component).*Setter)(static_cast<Value>(number));
    return "";
}

std::string TextMeshRichText(Object& component, const DescribedValue& value, const AssetByName&)
{
    bool flag = false;
    if (!Flag(value, flag))
        return "expects true or false";
    static_cast<TextMesh&>(component).SetRichText(flag);
    return "";
}

std::string TextMeshColor(Object& component, const DescribedValue& value, const AssetByName&)
{
    float c[4];
    if (!Numbers(value, 4, c))
        return "expects [r, g, b, a]";
    // Clamps to 0 .. 1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1 gives
    // 255.5, cut to 255. Without the clamp 1.2 would give 306.5, which a byte cannot hold.
    auto byte = [](float v) { return static_cast<uint8_t>((v < 0 ? 0 : v > 1 ? 1 : v) * 255.0F + 0.5F); };
    static_cast<TextMesh&>(component).SetColor(ColorRGBA32(byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3])));
    return "";
}

ParticleSystem& SystemOf(Object& component)
{
    return static_cast<ParticleSystem&>(component);
}

// A number stored through an accessor of the particle system.
template <float& (*Field)(ParticleSystem&)>
std::string SystemNumber(Object& component, const DescribedValue& value, const AssetByName&)
{
    // Field returns a reference into the system, so the number is stored in place, with no setter
    // of the class called and no range tested: what the description says is what the system gets.
    float number = 0.0F;
    if (!Number(value, number))
        return "expects a number";
    Field(SystemOf(component)) = number;
    return "";
}

template <bool& (*Field)(ParticleSystem&)>
std::string SystemFlag(Object& component, const DescribedValue& value, const AssetByName&)
{
    bool flag = false;
    if (!Flag(value, flag))
        return "expects true or false";
    Field(SystemOf(component)) = flag;
    return "";
}

// A constant curve of the particle system.
template <MinMaxCurve& (*Curve)(ParticleSystem&)>
std::string SystemCurve(Object& component, const DescribedValue& value, const AssetByName&)
{
    float number = 0.0F;
    if (!Number(value, number))
        return "expects a number";
    MinMaxCurve& curve = Curve(SystemOf(component));
    // The state is set too, since the curve may hold another kind from before; the number then
    // stands as a constant.
    curve.minMaxState = kMMCScalar;
    curve.SetScalar(number);
    return "";
}

// A whole number from Low to High through an accessor.
template <int32_t& (*Field)(ParticleSystem&), int Low, int High>
std::string SystemWhole(Object& component, const DescribedValue& value, const AssetByName&)
{
    // Low and High come from the table row. The value passes through a float, so they should stay
    // within 16777216, up to which each whole number is exact; maxParticles ends at 1000000.
    float number = 0.0F;
    if (!Number(value, number) || number < Low || number > High || number != std::floor(number))
        return "expects a whole number from " + std::to_string(Low) + " to " + std::to_string(High);
    Field(SystemOf(component)) = static_cast<int32_t>(number);
    return "";
}

std::string SystemSeed(Object& component, const DescribedValue& value, const AssetByName&)
{
    float number = 0.0F;
    if (!Number(value, number) || number < 0 || number > 4294967295.0F || number != std::floor(number))
        return "expects a whole number from 0 to 4294967295";
    SystemOf(component).GetSettings().randomSeed = static_cast<uint32_t>(number);
    return "";
}

std::string SystemStartColor(Object& component, const DescribedValue& value, const AssetByName&)
{
    float c[4];
    if (!Numbers(value, 4, c))
        return "expects [r, g, b, a]";
    auto byte = [](float v) { return static_cast<uint8_t>((v < 0 ? 0 : v > 1 ? 1 : v) * 255.0F + 0.5F); };
    MinMaxGradient& color = SystemOf(component).GetInitialModule().startColor;
    // The state is set along with the colour, as the gradient may have been of another kind; apart
    // from these two members it is left as it was.
    color.minMaxState = kMMGColor;
    color.maxColor = ColorRGBA32(byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3]));
    return "";
}

// Up to four [time, count] pairs.
std::string SystemBursts(Object& component, const DescribedValue& value, const AssetByName&)
{
    // The limit is tested before the loop because i indexes the module's time and cnt arrays
    // directly.
    if (value.kind != DescribedValue::kList || value.elements.size() > 4)
        return "expects up to four [time, count] pairs";
    EmissionModule& emission = SystemOf(component).GetEmissionModule();
    for (size_t i = 0; i < value.elements.size(); ++i)
    {
        float pair[2];
        if (!Numbers(value.elements[i], 2, pair) || pair[0] < 0 || pair[1] < 0 || pair[1] > 65535 ||
            pair[1] != std::floor(pair[1]))
            return "expects up to four [time, count] pairs (a time of 0 or more, a count from 0 to 65535)";
        // [[0, 30], [1.5, 10]] fills times 0 and 1.5 and counts 30 and 10, and m_BurstCount
        // becomes 2. The count was held to 65535 so that it fits the 16-bit cast.
        emission.time[i] = pair[0];
        emission.cnt[i] = static_cast<uint16_t>(pair[1]);
    }
    // Entries past the count keep their old values, so this number alone says how many are in use;
    // an empty list gives 0.
    emission.m_BurstCount = static_cast<uint8_t>(value.elements.size());
    return "";
}

// These accessors exist because a template argument must be a function and cannot be a path
// through several modules. Each returns a reference into the system, so the setter templates above
// can write in place; its return type decides which template takes it: float& for SystemNumber,
// bool& for SystemFlag, int32_t& for SystemWhole, MinMaxCurve& for SystemCurve.
float& SystemDuration(ParticleSystem& s) { return s.GetSettings().lengthInSec; }
float& SystemStartDelay(ParticleSystem& s) { return s.GetSettings().startDelay; }
float& SystemSpeed(ParticleSystem& s) { return s.GetSettings().speed; }
float& SystemGravity(ParticleSystem& s) { return s.GetInitialModule().gravityModifier; }
float& SystemShapeRadius(ParticleSystem& s) { return s.GetShapeModule().radius; }
float& SystemShapeAngle(ParticleSystem& s) { return s.GetShapeModule().angle; }
bool& SystemLooping(ParticleSystem& s) { return s.GetSettings().looping; }
bool& SystemPrewarm(ParticleSystem& s) { return s.GetSettings().prewarm; }
bool& SystemPlayOnAwake(ParticleSystem& s) { return s.GetSettings().playOnAwake; }
bool& SystemMoveWithTransform(ParticleSystem& s) { return s.GetSettings().moveWithTransform; }
bool& SystemShapeEnabled(ParticleSystem& s) { return s.GetShapeModule().enabled; }
int32_t& SystemMaxParticles(ParticleSystem& s) { return s.GetInitialModule().maxNumParticles; }
int32_t& SystemShapeType(ParticleSystem& s) { return s.GetShapeModule().type; }
MinMaxCurve& SystemLifetime(ParticleSystem& s) { return s.GetInitialModule().startLifetime; }
MinMaxCurve& SystemStartSpeed(ParticleSystem& s) { return s.GetInitialModule().startSpeed; }
MinMaxCurve& SystemStartSize(ParticleSystem& s) { return s.GetInitialModule().startSize; }
MinMaxCurve& SystemStartRotation(ParticleSystem& s) { return s.GetInitialModule().startRotation; }
MinMaxCurve& SystemRate(ParticleSystem& s) { return s.GetEmissionModule().rate; }

template <void (ParticleSystemRenderer::*Setter)(float)>
std::string ParticleRendererFloat(Object& component, const DescribedValue& value, const AssetByName&)
{
    float number = 0.0F;
    if (!Number(value, number))
        return "expects a number";
    (static_cast<ParticleSystemRenderer&>(component).*Setter)(number);
    return "";
}

template <void (ParticleSystemRenderer::*Setter)(int), int High>
std::string ParticleRendererMode(Object& component, const DescribedValue& value, const AssetByName&)
{
    float number = 0.0F;
    // High is the last mode number accepted: 4 for renderMode, 3 for sortMode. Modes are given as
    // numbers, not names.
    if (!Number(value, number) || number < 0 || number > High || number != std::floor(number))
        return "expects a whole number from 0 to " + std::to_string(High);
    (static_cast<ParticleSystemRenderer&>(component).*Setter)(static_cast<int>(number));
    return "";
}

template <class Component, void (Component::*Setter)(float), bool Positive>
std::string PhysicsFloat(Object& component, const DescribedValue& value, const AssetByName&)
{
    // Zero divides the rows: mass is Positive and refuses 0, while drag, radius and height accept
    // it. Negative values are refused in both cases.
    float number = 0.0F;
    if (!Number(value, number) || number < 0.0F || (Positive && number == 0.0F))
        return Positive ? "expects a number above 0" : "expects a number of 0 or more";
    (static_cast<Component&>(component).*Setter)(number);
    return "";
}

template <class Component, void (Component::*Setter)(bool)>
std::string PhysicsFlag(Object& component, const DescribedValue& value, const AssetByName&)
{
    bool flag = false;
    if (!Flag(value, flag))
        return "expects true or false";
    (static_cast<Component&>(component).*Setter)(flag);
    return "";
}

// Component has to be the class that declares the setter, as a pointer to a base's member is not
// converted when it is a template argument; so the center rows name PrimitiveCollider.
template <class Component, void (Component::*Setter)(const Vector3f&), bool Positive>
std::string PhysicsVector(Object& component, const DescribedValue& value, const AssetByName&)
{
    float v[3];
    // Here Positive refuses only negative parts: a box size of [1, 0, 1] passes, [1, -1, 1] does
    // not.
    if (!Numbers(value, 3, v) || (Positive && (v[0] < 0.0F || v[1] < 0.0F || v[2] < 0.0F)))
        return Positive ? "expects [x, y, z] of 0 or more" : "expects [x, y, z]";
    (static_cast<Component&>(component).*Setter)(Vector3f(v[0], v[1], v[2]));
    return "";
}

std::string CapsuleDirection(Object& component, const DescribedValue& value, const AssetByName&)
{
    // Comparing with the three values needs no test for wholeness, and NaN or 1.5 equals none of
    // them.
    if (value.kind != DescribedValue::kNumber || (value.number != 0 && value.number != 1 && value.number != 2))
        return "expects 0 (x), 1 (y) or 2 (z)";
    static_cast<CapsuleCollider&>(component).SetDirection(static_cast<int>(value.number));
    return "";
}

std::string MeshColliderMesh(Object& component, const DescribedValue& value, const AssetByName& findAsset)
{
    // Null is refused here, unlike in FilterMesh, so this field can name a mesh but not clear it.
    if (value.kind != DescribedValue::kString)
        return "expects the name of a mesh of this scene";
    const int mesh = findAsset(Mesh::kClassID, value.text);
    if (mesh == 0)
        return "names no mesh of this scene (\"" + value.text + "\")";
    static_cast<MeshCollider&>(component).SetSharedMesh(PPtr<Mesh>(mesh));
    return "";
}

// An audio source's clip, by the name of an audio clip of the same scene.
std::string SourceClip(Object& component, const DescribedValue& value, const AssetByName& findAsset)
{
    if (value.kind != DescribedValue::kString || value.text.empty())
        return "expects the name of an audio clip of the scene";
    const int clip = findAsset(AudioClip::kClassID, value.text);
    if (clip == 0)
        return "the scene has no audio clip named \"" + value.text + "\"";
    // SetClip takes the object and not its ID, so the clip is looked up among the loaded objects;
    // clips must be loaded before the fields of a source that names them are set.
    static_cast<AudioSource&>(component).SetClip(ObjectCast<AudioClip>(Object::FindLoaded(clip)));
    return "";
}

// The description's field names, which may differ from the members they set (duration sets
// lengthInSec). A name may occur for several classes, as center, radius and mesh do, since the
// class decides too. A row whose class is a base, such as Renderer or Collider, serves the derived
// classes. A name listed here wins over a serialized field of the same name. The numbers in the
// rows are upper limits, or lower and upper for SystemWhole.
const ComponentField kFields[] = {
    {TextMesh::kClassID, "text", TextMeshText},
    {TextMesh::kClassID, "font", TextMeshFont},
    {TextMesh::kClassID, "characterSize", TextMeshFloat<&TextMesh::SetCharacterSize>},
    {TextMesh::kClassID, "offsetZ", TextMeshFloat<&TextMesh::SetOffsetZ>},
    {TextMesh::kClassID, "lineSpacing", TextMeshFloat<&TextMesh::SetLineSpacing>},
    {TextMesh::kClassID, "tabSize", TextMeshFloat<&TextMesh::SetTabSize>},
    {TextMesh::kClassID, "anchor", TextMeshWhole<int16_t, &TextMesh::SetAnchor, 8>},
    {TextMesh::kClassID, "alignment", TextMeshWhole<int16_t, &TextMesh::SetAlignment, 2>},
    {TextMesh::kClassID, "fontSize", TextMeshWhole<int, &TextMesh::SetFontSize, 4096>},
    {TextMesh::kClassID, "fontStyle", TextMeshWhole<int, &TextMesh::SetFontStyle, 3>},
    {TextMesh::kClassID, "richText", TextMeshRichText},
    {TextMesh::kClassID, "color", TextMeshColor},
    {Camera::kClassID, "fieldOfView", CameraFloat<&Camera::SetFieldOfView>},
    {Camera::kClassID, "near", CameraFloat<&Camera::SetNear>},
    {Camera::kClassID, "far", CameraFloat<&Camera::SetFar>},
    {Camera::kClassID, "orthographicSize", CameraFloat<&Camera::SetOrthographicSize>},
    {Camera::kClassID, "depth", CameraFloat<&Camera::SetDepth>},
    {Camera::kClassID, "orthographic", CameraOrthographic},
    {Camera::kClassID, "clearFlags", CameraClearFlags},
    {Camera::kClassID, "backgroundColor", CameraBackground},
    {Camera::kClassID, "rect", CameraRect},
    {Camera::kClassID, "cullingMask", CameraCullingMask},
    {MeshFilter::kClassID, "mesh", FilterMesh},
    {AudioSource::kClassID, "clip", SourceClip},
    {Renderer::kClassID, "materials", RendererMaterials},
    {Renderer::kClassID, "sortingLayer", RendererSortingLayer},
    {Renderer::kClassID, "sortingOrder", RendererSortingOrder},
    {Renderer::kClassID, "castShadows", RendererFlag<&BaseRenderer::SetCastShadows>},
    {Renderer::kClassID, "receiveShadows", RendererFlag<&BaseRenderer::SetReceiveShadows>},
    {ParticleSystem::kClassID, "duration", SystemNumber<SystemDuration>},
    {ParticleSystem::kClassID, "startDelay", SystemNumber<SystemStartDelay>},
    {ParticleSystem::kClassID, "playbackSpeed", SystemNumber<SystemSpeed>},
    {ParticleSystem::kClassID, "gravityModifier", SystemNumber<SystemGravity>},
    {ParticleSystem::kClassID, "looping", SystemFlag<SystemLooping>},
    {ParticleSystem::kClassID, "prewarm", SystemFlag<SystemPrewarm>},
    {ParticleSystem::kClassID, "playOnAwake", SystemFlag<SystemPlayOnAwake>},
    {ParticleSystem::kClassID, "moveWithTransform", SystemFlag<SystemMoveWithTransform>},
    {ParticleSystem::kClassID, "randomSeed", SystemSeed},
    {ParticleSystem::kClassID, "maxParticles", SystemWhole<SystemMaxParticles, 0, 1000000>},
    {ParticleSystem::kClassID, "startLifetime", SystemCurve<SystemLifetime>},
    {ParticleSystem::kClassID, "startSpeed", SystemCurve<SystemStartSpeed>},
    {ParticleSystem::kClassID, "startSize", SystemCurve<SystemStartSize>},
    {ParticleSystem::kClassID, "startRotation", SystemCurve<SystemStartRotation>},
    {ParticleSystem::kClassID, "startColor", SystemStartColor},
    {ParticleSystem::kClassID, "emissionRate", SystemCurve<SystemRate>},
    {ParticleSystem::kClassID, "bursts", SystemBursts},
    {ParticleSystem::kClassID, "shape", SystemFlag<SystemShapeEnabled>},
    {ParticleSystem::kClassID, "shapeType", SystemWhole<SystemShapeType, 0, 9>},
    {ParticleSystem::kClassID, "shapeRadius", SystemNumber<SystemShapeRadius>},
    {ParticleSystem::kClassID, "shapeAngle", SystemNumber<SystemShapeAngle>},
    {ParticleSystemRenderer::kClassID, "renderMode", ParticleRendererMode<&ParticleSystemRenderer::SetRenderMode, 4>},
    {ParticleSystemRenderer::kClassID, "sortMode", ParticleRendererMode<&ParticleSystemRenderer::SetSortMode, 3>},
    {ParticleSystemRenderer::kClassID, "maxParticleSize", ParticleRendererFloat<&ParticleSystemRenderer::SetMaxParticleSize>},
    {ParticleSystemRenderer::kClassID, "lengthScale", ParticleRendererFloat<&ParticleSystemRenderer::SetLengthScale>},
    {ParticleSystemRenderer::kClassID, "velocityScale", ParticleRendererFloat<&ParticleSystemRenderer::SetVelocityScale>},    {Rigidbody::kClassID, "mass", PhysicsFloat<Rigidbody, &Rigidbody::SetMass, true>},
    {Rigidbody::kClassID, "drag", PhysicsFloat<Rigidbody, &Rigidbody::SetDrag, false>},
    {Rigidbody::kClassID, "angularDrag", PhysicsFloat<Rigidbody, &Rigidbody::SetAngularDrag, false>},
    {Rigidbody::kClassID, "useGravity", PhysicsFlag<Rigidbody, &Rigidbody::SetUseGravity>},
    {Rigidbody::kClassID, "isKinematic", PhysicsFlag<Rigidbody, &Rigidbody::SetIsKinematic>},
    {Collider::kClassID, "isTrigger", PhysicsFlag<Collider, &Collider::SetIsTrigger>},
    {BoxCollider::kClassID, "size", PhysicsVector<BoxCollider, &BoxCollider::SetSize, true>},
    {BoxCollider::kClassID, "center", PhysicsVector<PrimitiveCollider, &PrimitiveCollider::SetCenter, false>},
    {SphereCollider::kClassID, "radius", PhysicsFloat<SphereCollider, &SphereCollider::SetRadius, false>},
    {SphereCollider::kClassID, "center", PhysicsVector<PrimitiveCollider, &PrimitiveCollider::SetCenter, false>},
    {CapsuleCollider::kClassID, "radius", PhysicsFloat<CapsuleCollider, &CapsuleCollider::SetRadius, false>},
    {CapsuleCollider::kClassID, "height", PhysicsFloat<CapsuleCollider, &CapsuleCollider::SetHeight, false>},
    {CapsuleCollider::kClassID, "direction", CapsuleDirection},
    {CapsuleCollider::kClassID, "center", PhysicsVector<PrimitiveCollider, &PrimitiveCollider::SetCenter, false>},
    {MeshCollider::kClassID, "mesh", MeshColliderMesh},
    {MeshCollider::kClassID, "convex", PhysicsFlag<MeshCollider, &MeshCollider::SetConvex>},
};
} // namespace

bool SetComponentFields(Object& component, const DescribedFields& fields, const std::string& where,
                        const AssetByName& findAsset, const SerializedReferenceResolver& resolve)
{
    const int classID = component.GetCachedClassID();
    const std::vector<std::string> serializedNames = SerializedFieldNames(component);
    DescribedFields serialized;
    // Fields are applied one by one, and the first refusal ends the work: those before it stay
    // set, and the serialized ones gathered so far are not written.
    for (const auto& [name, value] : fields)
    {
        const ComponentField* field = nullptr;
        // The scan runs on after a match, so if a base class and a derived one both listed a name,
        // the later row would win. A SphereCollider finds isTrigger through Collider's row.
        for (const ComponentField& candidate : kFields)
            if (name == candidate.fieldName && Object::IsDerivedFrom(classID, candidate.classID))
                field = &candidate;
        if (field == nullptr)
        {
            // No table row: the name may still be a serialized field. It is put aside and not set
            // now, so that one call at the end handles them all with resolve.
            if (std::find(serializedNames.begin(), serializedNames.end(), name) != serializedNames.end())
            {
                serialized.emplace(name, value);
                continue;
            }
            // The suggestions draw on both kinds of names, the serialized ones and the rows that
            // fit this class, so a misspelling of either can be matched.
            std::vector<std::string> candidates = serializedNames;
            for (const ComponentField& candidate : kFields)
                if (Object::IsDerivedFrom(classID, candidate.classID))
                    candidates.push_back(candidate.fieldName);
            const std::string nearest = NearestNames(name, candidates);
            const std::string hint = nearest.empty() ? "" : " (nearest: " + nearest + ")";
            VORTA_ERROR("%s.fields.%s: %s has no field \"%s\"%s", where.c_str(), name.c_str(),
                        Object::ClassNameOf(classID), name.c_str(), hint.c_str());
            return false;
        }
        // The setter gives only the reason; the place is added here, so a mass of 0 reads as
        // where, then ".fields.mass: expects a number above 0".
        const std::string reason = field->set(component, value, findAsset);
        if (!reason.empty())
        {
            VORTA_ERROR("%s.fields.%s: %s", where.c_str(), name.c_str(), reason.c_str());
            return false;
        }
    }
    // Runs last, after the table's setters, and with an empty set too; its result is the result of
    // the whole call.
    return SetSerializedFields(component, serialized, where, resolve);
}
