/*
 * Gives managed code access to the parts of a terrain asset: heights, details, trees and splat
 * maps. A typical call turns its receiver into a native TerrainData, checks what the caller
 * passed, and then works on the part concerned. Simple properties are stamped out by the Part
 * templates. Blocks of samples move between managed arrays and the databases, and prototype
 * records are converted field by field through cached Mono field handles.
 * RegisterTerrainDataBindings has to run before managed code uses the class.
 */
#include "Runtime/Bindings/TerrainDataBindings.h"

#include "Runtime/Bindings/ComponentAccessors.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Terrain/TerrainData.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// VortaEngine.TerrainData: the terrain asset's height map, detail, tree and splat databases.
// Every member but Internal_Create converts its receiver first (a null or destroyed one raises
// NullReferenceException with an empty message). Rectangles that reach outside the height map
// or the alphamap raise a VortaException before anything is allocated or written; booleans
// are one byte.

namespace TerrainDataBinding
{
namespace
{
using InternalCalls::Self;

const char kHeightsOutOfBounds[] = "Trying to access out-of-bounds terrain height information.";

// A deque, because adding at the back does not move the strings already there. In a vector a
// reallocation would move them and could leave the pointers given to Mono dangling.
std::deque<std::string>& Names()
{
    static std::deque<std::string> s_Names;
    return s_Names;
}

// Takes the bare member name: GetHeights is registered as VortaEngine.TerrainData::GetHeights.
void Add(const char* member, const void* function)
{
    // The runtime may keep the name's pointer: it is the kept copy's.
    Names().emplace_back(std::string("VortaEngine.TerrainData::") + member);
    mono_add_internal_call(Names().back().c_str(), function);
}

// Drops the function's type for mono_add_internal_call, so the compiler cannot compare a signature
// with the managed declaration; the two have to be kept in step by hand.
template <class Function>
const void* Fn(Function function)
{
    return reinterpret_cast<const void*>(function);
}

// The instance ID of the native object behind a managed engine object, 0 for a null or
// destroyed one.
template <class T>
int InstanceIDOf(MonoObject* managed)
{
    T* native = ScriptingObjectToNative<T>(&managed);
    return native != nullptr ? native->GetInstanceID() : 0;
}

template <class T>
MonoObject* ManagedOf(PPtr<T> reference)
{
    return GetManagedWrapperForObject(reference.Deref());
}

// True when the rectangle lies wholly within the grid. The sums are taken in 64 bits, because x
// near 2147483647 plus a width would overflow an int. On a grid 513 wide, x 500 with width 13
// reaches 513 and passes, width 14 fails, and an empty rectangle at x 513 passes.
bool IsInside(int x, int y, int width, int height, int64_t columns, int64_t rows)
{
    return x >= 0 && y >= 0 && width >= 0 && height >= 0 && int64_t(x) + width <= columns && int64_t(y) + height <= rows;
}

bool HeightRectangleOrRaise(const Heightmap& map, int x, int y, int width, int height)
{
    if (IsInside(x, y, width, height, map.GetWidth(), map.GetHeight()))
        return true;
    RaiseVortaException(kHeightsOutOfBounds);
    return false;
}

bool AlphamapRectangleOrRaise(const SplatDatabase& splats, int x, int y, int width, int height)
{
    // The alphamap is square, so one resolution bounds both directions.
    const int side = splats.GetAlphamapResolution();
    if (IsInside(x, y, width, height, side, side))
        return true;
    RaiseVortaException("The alphamap rectangle at (%d, %d) of %d x %d texels lies outside the %d x %d alphamap.", x, y,
                        width, height, side, side);
    return false;
}

// The elements of a managed array the caller passed for a block of `count` values (null for an
// empty block); false, raised, when the array is null or holds another number of elements.
template <class Element>
bool BlockOrRaise(MonoArray* array, int64_t count, const char* what, const Element*& elements)
{
    // Cleared before the tests, so the caller holds null after a failure as well as for an empty
    // block.
    elements = nullptr;
    if (array == nullptr)
    {
        RaiseNullReferenceExceptionNoMessage();
        return false;
    }
    // The length is the total over the dimensions and must match exactly: a block 4 wide and 3
    // high needs 12 values, and 11 or 13 both raise.
    const size_t length = GetScriptingArrayLength(array);
    if (static_cast<int64_t>(length) != count)
    {
        RaiseVortaException("The %s array holds %zu values where its rectangle needs %lld.", what, length,
                            static_cast<long long>(count));
        return false;
    }
    // Element 0 exists only in a non-empty array, so its address is asked for only then.
    if (count != 0)
        elements = static_cast<const Element*>(GetScriptingArrayElementAddress(array, 0, sizeof(Element)));
    return true;
}

// ---- Managed records ------------------------------------------------------------------------

MonoClass* EngineClass(const char* name)
{
    return GetEngineScriptingClass(name, false);
}

// A class that was not found gives null handles rather than a lookup on a null class.
MonoClassField* FieldOf(MonoClass* klass, const char* name)
{
    return klass != nullptr ? mono_class_get_field_from_name(klass, name) : nullptr;
}

// Mono copies as many bytes as the managed field holds, so Value must have the field's size; a
// larger field would write past the local.
template <class Value>
Value ReadField(MonoObject* object, MonoClassField* field)
{
    Value value{};
    mono_field_get_value(object, field, &value);
    return value;
}

// For a reference field Mono writes the object pointer itself into the variable.
MonoObject* ReadReference(MonoObject* object, MonoClassField* field)
{
    MonoObject* value = nullptr;
    mono_field_get_value(object, field, &value);
    return value;
}

// A managed prototype array's elements, each converted; false (raised) at a null element. A null
// array is an empty list.
template <class Native, class Convert>
bool NativeListOrRaise(MonoArray* array, std::vector<Native>& out, Convert convert)
{
    const size_t count = GetScriptingArrayLength(array);
    // The list is filled from scratch. At a null element it stops with only the earlier ones
    // converted, and the setters then leave the database as it was.
    out.clear();
    out.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        MonoObject* element = GetScriptingArrayElement(array, i);
        if (element == nullptr)
        {
            RaiseNullReferenceException("(null)");
            return false;
        }
        out.push_back(convert(element));
    }
    return true;
}

// A new managed array of new records, one per native element.
template <class Native, class Convert>
MonoArray* ManagedList(MonoClass* klass, const std::vector<Native>& list, Convert convert)
{
    // The array has the length of the native list. A failed allocation skips the loop and is
    // returned as null.
    MonoArray* array = mono_array_new(mono_domain_get(), klass, list.size());
    for (size_t i = 0; array != nullptr && i < list.size(); ++i)
    {
        // Each element needs a record of its own, since a new array of references starts out with
        // null entries.
        MonoObject* record = InstantiateScriptingObject(klass);
        convert(list[i], record);
        SetScriptingArrayElement(array, i, record);
    }
    return array;
}

// Field handles of the managed record. Members are initialised in declaration order, so klass must
// stay first: the lookups below it use it.
struct TreePrototypeFields
{
    MonoClass* klass = EngineClass("TreePrototype");
    MonoClassField* prefab = FieldOf(klass, "m_Prefab");
    MonoClassField* bendFactor = FieldOf(klass, "m_BendFactor");
};

// Filled at the first conversion and reused, so the lookups by name run once.
const TreePrototypeFields& TreeFields()
{
    static const TreePrototypeFields fields;
    return fields;
}

// Same pattern as the tree record: klass first, then one handle per managed field. The strings
// must match the C# field names exactly, or the handle is null.
struct DetailPrototypeFields
{
    MonoClass* klass = EngineClass("DetailPrototype");
    MonoClassField* prototype = FieldOf(klass, "m_Prototype");
    MonoClassField* prototypeTexture = FieldOf(klass, "m_PrototypeTexture");
    MonoClassField* healthyColor = FieldOf(klass, "m_HealthyColor");
    MonoClassField* dryColor = FieldOf(klass, "m_DryColor");
    MonoClassField* minWidth = FieldOf(klass, "m_MinWidth");
    MonoClassField* maxWidth = FieldOf(klass, "m_MaxWidth");
    MonoClassField* minHeight = FieldOf(klass, "m_MinHeight");
    MonoClassField* maxHeight = FieldOf(klass, "m_MaxHeight");
    MonoClassField* noiseSpread = FieldOf(klass, "m_NoiseSpread");
    MonoClassField* bendFactor = FieldOf(klass, "m_BendFactor");
    MonoClassField* renderMode = FieldOf(klass, "m_RenderMode");
    MonoClassField* usePrototypeMesh = FieldOf(klass, "m_UsePrototypeMesh");
};

const DetailPrototypeFields& DetailFields()
{
    static const DetailPrototypeFields fields;
    return fields;
}

struct SplatPrototypeFields
{
    MonoClass* klass = EngineClass("SplatPrototype");
    MonoClassField* texture = FieldOf(klass, "m_Texture");
    MonoClassField* normalMap = FieldOf(klass, "m_NormalMap");
    MonoClassField* tileSize = FieldOf(klass, "m_TileSize");
    MonoClassField* tileOffset = FieldOf(klass, "m_TileOffset");
};

const SplatPrototypeFields& SplatFields()
{
    static const SplatPrototypeFields fields;
    return fields;
}

// mono_field_set_value takes the object pointer itself for a reference field, but the address of
// the value for a value field. The local copy is there because native is const and the setter
// takes a plain void pointer.
void ToManaged(const TreePrototype& native, MonoObject* managed)
{
    const TreePrototypeFields& f = TreeFields();
    mono_field_set_value(managed, f.prefab, ManagedOf(native.prefab));
    float bendFactor = native.bendFactor;
    mono_field_set_value(managed, f.bendFactor, &bendFactor);
}

TreePrototype TreeFromManaged(MonoObject* managed)
{
    const TreePrototypeFields& f = TreeFields();
    TreePrototype native;
    // The prefab goes over by instance ID; an empty or destroyed one becomes ID 0.
    native.prefab = PPtr<Vorta::GameObject>(InstanceIDOf<Vorta::GameObject>(ReadReference(managed, f.prefab)));
    native.bendFactor = ReadField<float>(managed, f.bendFactor);
    return native;
}

void ToManaged(const DetailPrototype& native, MonoObject* managed)
{
    const DetailPrototypeFields& f = DetailFields();
    // The setter takes the values' addresses: plain copies, the run-time geometry left behind.
    ColorRGBAf colors[2] = {native.healthyColor, native.dryColor};
    // The positions in this array are matched by hand to the calls below: sizes[2] is minHeight,
    // sizes[5] is bendFactor. A value inserted in the middle shifts the ones after it.
    float sizes[6] = {native.minWidth, native.maxWidth, native.minHeight, native.maxHeight, native.noiseSpread,
                      native.bendFactor};
    // Both modes are 4-byte integers, the type DetailFromManaged reads them back with.
    int32_t modes[2] = {native.renderMode, native.usePrototypeMesh};
    mono_field_set_value(managed, f.prototype, ManagedOf(native.prototype));
    mono_field_set_value(managed, f.prototypeTexture, ManagedOf(native.prototypeTexture));
    mono_field_set_value(managed, f.healthyColor, &colors[0]);
    mono_field_set_value(managed, f.dryColor, &colors[1]);
    mono_field_set_value(managed, f.minWidth, &sizes[0]);
    mono_field_set_value(managed, f.maxWidth, &sizes[1]);
    mono_field_set_value(managed, f.minHeight, &sizes[2]);
    mono_field_set_value(managed, f.maxHeight, &sizes[3]);
    mono_field_set_value(managed, f.noiseSpread, &sizes[4]);
    mono_field_set_value(managed, f.bendFactor, &sizes[5]);
    mono_field_set_value(managed, f.renderMode, &modes[0]);
    mono_field_set_value(managed, f.usePrototypeMesh, &modes[1]);
}

// The fields the managed record does not carry (the lightmap factor, the geometry) keep their
// defaults.
DetailPrototype DetailFromManaged(MonoObject* managed)
{
    const DetailPrototypeFields& f = DetailFields();
    DetailPrototype native;
    native.prototype = PPtr<Vorta::GameObject>(InstanceIDOf<Vorta::GameObject>(ReadReference(managed, f.prototype)));
    native.prototypeTexture = PPtr<Texture2D>(InstanceIDOf<Texture2D>(ReadReference(managed, f.prototypeTexture)));
    native.healthyColor = ReadField<ColorRGBAf>(managed, f.healthyColor);
    native.dryColor = ReadField<ColorRGBAf>(managed, f.dryColor);
    native.minWidth = ReadField<float>(managed, f.minWidth);
    native.maxWidth = ReadField<float>(managed, f.maxWidth);
    native.minHeight = ReadField<float>(managed, f.minHeight);
    native.maxHeight = ReadField<float>(managed, f.maxHeight);
    native.noiseSpread = ReadField<float>(managed, f.noiseSpread);
    native.bendFactor = ReadField<float>(managed, f.bendFactor);
    native.renderMode = ReadField<int32_t>(managed, f.renderMode);
    native.usePrototypeMesh = ReadField<int32_t>(managed, f.usePrototypeMesh);
    return native;
}

void ToManaged(const SplatPrototype& native, MonoObject* managed)
{
    const SplatPrototypeFields& f = SplatFields();
    SplatPrototype copy = native;
    mono_field_set_value(managed, f.texture, ManagedOf(copy.texture));
    mono_field_set_value(managed, f.normalMap, ManagedOf(copy.normalMap));
    mono_field_set_value(managed, f.tileSize, &copy.tileSize);
    mono_field_set_value(managed, f.tileOffset, &copy.tileOffset);
}

SplatPrototype SplatFromManaged(MonoObject* managed)
{
    // Reads the same fields that ToManaged writes, so a new field needs a handle in
    // SplatPrototypeFields and a line in both functions.
    const SplatPrototypeFields& f = SplatFields();
    SplatPrototype native;
    native.texture = PPtr<Texture2D>(InstanceIDOf<Texture2D>(ReadReference(managed, f.texture)));
    native.normalMap = PPtr<Texture2D>(InstanceIDOf<Texture2D>(ReadReference(managed, f.normalMap)));
    native.tileSize = ReadField<Vector2f>(managed, f.tileSize);
    native.tileOffset = ReadField<Vector2f>(managed, f.tileOffset);
    return native;
}

MonoClass* TreeInstanceClass()
{
    // A null result is not kept: the next call looks again. The prototype field sets, in contrast,
    // are looked up one time only.
    static MonoClass* klass = nullptr;
    if (klass == nullptr)
        klass = EngineClass("TreeInstance");
    return klass;
}

// ---- Plain members of the asset's parts ----------------------------------------------------

template <class Part>
Part& PartOf(TerrainData& data);
// The specialisations map a part type to its accessor on TerrainData. The general template is only
// declared, so using a part without one of these fails at build time.
template <>
Heightmap& PartOf<Heightmap>(TerrainData& data)
{
    return data.GetHeightmap();
}
template <>
DetailDatabase& PartOf<DetailDatabase>(TerrainData& data)
{
    return data.GetDetailDatabase();
}
template <>
TreeDatabase& PartOf<TreeDatabase>(TerrainData& data)
{
    return data.GetTreeDatabase();
}
template <>
SplatDatabase& PartOf<SplatDatabase>(TerrainData& data)
{
    return data.GetSplatDatabase();
}

// A stored value of one part, returned by value.
template <class Part, class Value, auto Get>
Value PartGet(MonoObject* self)
{
    // Self raises for a bad receiver and gives null; the default value is then returned just to
    // fill the return slot.
    TerrainData* data = Self<TerrainData>(self);
    return data != nullptr ? Value((PartOf<Part>(*data).*Get)()) : Value();
}

// Fits any part method that takes one value, not just setters: RemoveDetailPrototype and
// RemoveTreePrototype are bound through it too.
template <class Part, class Value, auto Set>
void PartSet(MonoObject* self, Value value)
{
    if (TerrainData* data = Self<TerrainData>(self))
        (PartOf<Part>(*data).*Set)(value);
}

// A record through the caller's memory, left as it was when the receiver raises.
template <class Part, class Value, auto Get>
void PartGetStruct(MonoObject* self, Value* out)
{
    if (TerrainData* data = Self<TerrainData>(self))
        *out = (PartOf<Part>(*data).*Get)();
}

// The managed side passes the address of its struct, which is read in place.
template <class Part, class Value, auto Set>
void PartSetStruct(MonoObject* self, const Value* value)
{
    if (TerrainData* data = Self<TerrainData>(self))
        (PartOf<Part>(*data).*Set)(*value);
}

template <class Part, auto Run>
void PartRun(MonoObject* self)
{
    if (TerrainData* data = Self<TerrainData>(self))
        (PartOf<Part>(*data).*Run)();
}

// The height map's row count, beside its sample-reading GetHeight of the same name.
constexpr int (Heightmap::*kHeightmapRows)() const = &Heightmap::GetHeight;

// ---- Creation, users and material -----------------------------------------------------------

void TerrainData_Internal_Create(MonoObject* managed)
{
    // A null receiver passes quietly here. The managed object is a wrapper with no native object
    // behind it yet, so Self cannot be used on it.
    if (managed == nullptr)
        return;
    TerrainData* data = CreateObjectFromCode<TerrainData>(kMemTerrain);
    if (data == nullptr)
        return;
    // The order counts: defaults first, then an empty height map, then the tie between wrapper and
    // asset, and the awake step last, so that it runs on an asset that is set up and connected.
    data->Reset();
    data->GetHeightmap().SetResolution(0);
    ConnectManagedWrapper(managed, *data);
    data->AwakeAfterLoad(kAwakeCreatedAtRuntime);
}

// A null or destroyed game object comes out as null and is passed on as such; in the user calls
// only the receiver raises.
Vorta::GameObject* GameObjectOf(MonoObject* managed)
{
    return ScriptingObjectToNative<Vorta::GameObject>(&managed);
}

MonoBoolean TerrainData_HasUser(MonoObject* self, MonoObject* user)
{
    TerrainData* data = Self<TerrainData>(self);
    return data != nullptr && data->HasUser(GameObjectOf(user)) ? 1 : 0;
}

void TerrainData_AddUser(MonoObject* self, MonoObject* user)
{
    if (TerrainData* data = Self<TerrainData>(self))
        data->AddUser(GameObjectOf(user));
}

void TerrainData_RemoveUser(MonoObject* self, MonoObject* user)
{
    if (TerrainData* data = Self<TerrainData>(self))
        data->RemoveUser(GameObjectOf(user));
}

MonoObject* TerrainData_get_physicMaterial(MonoObject* self)
{
    TerrainData* data = Self<TerrainData>(self);
    return data != nullptr ? ManagedOf(data->GetHeightmap().GetDefaultPhysicMaterial()) : nullptr;
}

void TerrainData_set_physicMaterial(MonoObject* self, MonoObject* material)
{
    // The ID is read from the managed wrapper itself, so no native material is resolved here. Null
    // gives ID 0, an empty reference.
    if (TerrainData* data = Self<TerrainData>(self))
        data->GetHeightmap().SetDefaultPhysicMaterial(
            PPtr<PhysicMaterial>(material != nullptr ? GetManagedObjectInstanceID(material) : 0));
}

// ---- Height map -----------------------------------------------------------------------------

float TerrainData_GetHeight(MonoObject* self, int x, int y)
{
    TerrainData* data = Self<TerrainData>(self);
    // The coordinates go to the height map as they are; the rectangle test is used by the block
    // calls only.
    return data != nullptr ? data->GetHeightmap().GetHeight(x, y) : 0.0F;
}

float TerrainData_GetInterpolatedHeight(MonoObject* self, float u, float v)
{
    TerrainData* data = Self<TerrainData>(self);
    return data != nullptr ? data->GetHeightmap().GetInterpolatedHeight(u, v) : 0.0F;
}

MonoArray* TerrainData_GetHeights(MonoObject* self, int xBase, int yBase, int width, int height)
{
    TerrainData* data = Self<TerrainData>(self);
    if (data == nullptr || !HeightRectangleOrRaise(data->GetHeightmap(), xBase, yBase, width, height))
        return nullptr;
    // Rows are the first dimension: a request 3 wide and 2 high gives a float[2,3]. The last index
    // runs fastest in memory, so the three samples of a row lie side by side.
    MonoArray* heights = NewScriptingArray2D(height, width, mono_get_single_class());
    // An empty rectangle returns an empty array; there is no first element to write to.
    if (heights != nullptr && width != 0 && height != 0)
        data->GetHeightmap().GetHeights(xBase, yBase, width, height,
                                        static_cast<float*>(GetScriptingArrayElementAddress(heights, 0, sizeof(float))));
    return heights;
}

// The rectangle is checked here as well as by the managed caller: nothing outside the grid is
// ever written, whoever calls.
void SetHeights(MonoObject* self, int xBase, int yBase, int width, int height, MonoArray* heights, int delayLOD)
{
    TerrainData* data = Self<TerrainData>(self);
    if (data == nullptr || !HeightRectangleOrRaise(data->GetHeightmap(), xBase, yBase, width, height))
        return;
    const float* values = nullptr;
    // The product is taken in 64 bits to match the count BlockOrRaise compares, and the array is
    // tested before the first sample is written.
    if (!BlockOrRaise(heights, int64_t(width) * height, "heights", values))
        return;
    data->GetHeightmap().SetHeights(xBase, yBase, width, height, values, delayLOD);
    // Tree positions depend on the heights, so an immediate edit recalculates them. A delayed edit
    // skips this, and the positions stay until something else recalculates them, for instance the
    // RecalculateTreePositions call bound below.
    if (delayLOD == 0)
        data->GetTreeDatabase().RecalculateTreePositions();
}

void TerrainData_Internal_SetHeights(MonoObject* self, int xBase, int yBase, int width, int height, MonoArray* heights)
{
    SetHeights(self, xBase, yBase, width, height, heights, 0);
}

void TerrainData_Internal_SetHeightsDelayLOD(MonoObject* self, int xBase, int yBase, int width, int height,
                                             MonoArray* heights)
{
    // With 1 the tree update is left out, so a series of edits does not pay for it each time.
    SetHeights(self, xBase, yBase, width, height, heights, 1);
}

float TerrainData_GetSteepness(MonoObject* self, float u, float v)
{
    TerrainData* data = Self<TerrainData>(self);
    return data != nullptr ? data->GetHeightmap().GetSteepness(u, v) : 0.0F;
}

Vector3f TerrainData_GetInterpolatedNormal(MonoObject* self, float u, float v)
{
    TerrainData* data = Self<TerrainData>(self);
    return data != nullptr ? data->GetHeightmap().GetInterpolatedNormal(u, v) : Vector3f(0.0F, 0.0F, 0.0F);
}

int TerrainData_GetAdjustedSize(MonoObject* self, int size)
{
    // The size rule is a static function and needs no asset; the receiver is converted only so
    // that a bad one raises as elsewhere.
    return Self<TerrainData>(self) != nullptr ? Heightmap::GetAdjustedSize(size) : 0;
}

// ---- Details --------------------------------------------------------------------------------

// Detail rectangles are clipped to the grid by the database; only their size is checked here,
// before the block is allocated.
bool DetailBlockOrRaise(int x, int y, int width, int height)
{
    // The limit keeps the element count within an int: 46340 by 46340 is 2147395600 and passes,
    // 46341 by 46341 is 2147488281 and raises. The 64-bit product is what lets the test see the
    // larger value. x and y only serve the message.
    if (width >= 0 && height >= 0 && int64_t(width) * height <= std::numeric_limits<int32_t>::max())
        return true;
    RaiseVortaException("The detail rectangle at (%d, %d) of %d x %d samples has no valid size.", x, y, width, height);
    return false;
}

void TerrainData_SetDetailResolution(MonoObject* self, int resolution, int resolutionPerPatch)
{
    if (TerrainData* data = Self<TerrainData>(self))
        data->GetDetailDatabase().SetDetailResolution(resolution, resolutionPerPatch);
}

void TerrainData_RefreshPrototypes(MonoObject* self)
{
    if (TerrainData* data = Self<TerrainData>(self))
    {
        // Details and trees each keep prototypes, so both databases are refreshed by the one call.
        data->GetDetailDatabase().RefreshPrototypes();
        data->GetTreeDatabase().RefreshPrototypes();
    }
}

MonoArray* TerrainData_get_detailPrototypes(MonoObject* self)
{
    TerrainData* data = Self<TerrainData>(self);
    if (data == nullptr)
        return nullptr;
    // ToManaged is overloaded, so its bare name could not be passed as the converter; the lambda
    // picks the overload.
    return ManagedList(DetailFields().klass, data->GetDetailDatabase().GetDetailPrototypes(),
                       [](const DetailPrototype& p, MonoObject* m) { ToManaged(p, m); });
}

void TerrainData_set_detailPrototypes(MonoObject* self, MonoArray* prototypes)
{
    TerrainData* data = Self<TerrainData>(self);
    std::vector<DetailPrototype> list;
    // The whole list is converted before the database sees it, so a null element leaves the old
    // prototypes in place. A null array converts to an empty list, and that is what the database
    // is given.
    if (data != nullptr && NativeListOrRaise(prototypes, list, DetailFromManaged))
        data->GetDetailDatabase().SetDetailPrototypes(list);
}

MonoArray* TerrainData_GetSupportedLayers(MonoObject* self, int xBase, int yBase, int totalWidth, int totalHeight)
{
    TerrainData* data = Self<TerrainData>(self);
    if (data == nullptr)
        return nullptr;
    const DetailDatabase& details = data->GetDetailDatabase();
    // Two passes: with a null buffer the database only returns the number of layers, the managed
    // array is made to that size, and the second call fills it. The rectangle of both calls must
    // stay the same, or the array could be too small.
    const int count = details.GetSupportedLayers(xBase, yBase, totalWidth, totalHeight, nullptr);
    MonoArray* layers = mono_array_new(mono_domain_get(), mono_get_int32_class(), count > 0 ? count : 0);
    if (layers != nullptr && count > 0)
        details.GetSupportedLayers(xBase, yBase, totalWidth, totalHeight,
                                   static_cast<int*>(GetScriptingArrayElementAddress(layers, 0, sizeof(int))));
    return layers;
}

MonoArray* TerrainData_GetDetailLayer(MonoObject* self, int xBase, int yBase, int width, int height, int layer)
{
    TerrainData* data = Self<TerrainData>(self);
    if (data == nullptr || !DetailBlockOrRaise(xBase, yBase, width, height))
        return nullptr;
    // New managed arrays are zeroed, as the database expects of the samples it does not write.
    MonoArray* counts = NewScriptingArray2D(height, width, mono_get_int32_class());
    if (counts != nullptr && width != 0 && height != 0)
        data->GetDetailDatabase().GetLayer(xBase, yBase, width, height, layer,
                                           static_cast<int*>(GetScriptingArrayElementAddress(counts, 0, sizeof(int))));
    return counts;
}

void TerrainData_Internal_SetDetailLayer(MonoObject* self, int xBase, int yBase, int totalWidth, int totalHeight,
                                         int detailIndex, MonoArray* values)
{
    TerrainData* data = Self<TerrainData>(self);
    const int* counts = nullptr;
    // The tests run left to right and stop at the first failure, so at most one exception is
    // raised, and the multiplication is reached only with sides that are already checked.
    if (data == nullptr || !DetailBlockOrRaise(xBase, yBase, totalWidth, totalHeight) ||
        !BlockOrRaise(values, int64_t(totalWidth) * totalHeight, "detail", counts))
        return;
    data->GetDetailDatabase().SetLayers(xBase, yBase, totalWidth, totalHeight, detailIndex, counts);
}

// ---- Trees ----------------------------------------------------------------------------------

MonoArray* TerrainData_get_treeInstances(MonoObject* self)
{
    TerrainData* data = Self<TerrainData>(self);
    if (data == nullptr)
        return nullptr;
    const std::vector<TreeInstance>& trees = data->GetTreeDatabase().GetInstances();
    MonoArray* array = mono_array_new(mono_domain_get(), TreeInstanceClass(), trees.size());
    // The trees are copied as raw bytes, so the native TreeInstance must have the layout and size
    // of the managed struct; a field added on one side alone would garble the copy.
    if (array != nullptr && !trees.empty())
        std::memcpy(GetScriptingArrayElementAddress(array, 0, sizeof(TreeInstance)), trees.data(),
                    trees.size() * sizeof(TreeInstance));
    return array;
}

void TerrainData_set_treeInstances(MonoObject* self, MonoArray* trees)
{
    TerrainData* data = Self<TerrainData>(self);
    if (data == nullptr)
        return;
    // Null raises here, unlike in the prototype setters, where it means an empty list. To remove
    // the trees a script passes an empty array.
    if (trees == nullptr)
    {
        RaiseNullReferenceException("(null)");
        return;
    }
    const size_t count = GetScriptingArrayLength(trees);
    // This is the database's own vector, overwritten in place; the old trees are gone once resize
    // and copy are done.
    std::vector<TreeInstance>& instances = data->GetTreeDatabase().GetInstances();
    instances.resize(count);
    if (count != 0)
        std::memcpy(instances.data(), GetScriptingArrayElementAddress(trees, 0, sizeof(TreeInstance)),
                    count * sizeof(TreeInstance));
    // The vector was changed directly, without the database's methods, so this call must follow to
    // let it take up the new trees.
    data->GetTreeDatabase().UpdateTreeInstances();
}

MonoArray* TerrainData_get_treePrototypes(MonoObject* self)
{
    TerrainData* data = Self<TerrainData>(self);
    if (data == nullptr)
        return nullptr;
    return ManagedList(TreeFields().klass, data->GetTreeDatabase().GetTreePrototypes(),
                       [](const TreePrototype& p, MonoObject* m) { ToManaged(p, m); });
}

void TerrainData_set_treePrototypes(MonoObject* self, MonoArray* prototypes)
{
    TerrainData* data = Self<TerrainData>(self);
    std::vector<TreePrototype> list;
    // A failed conversion never reaches the database, and a null array sets an empty list, as with
    // the detail prototypes.
    if (data != nullptr && NativeListOrRaise(prototypes, list, TreeFromManaged))
        data->GetTreeDatabase().SetTreePrototypes(list);
}

MonoBoolean TerrainData_HasTreeInstances(MonoObject* self)
{
    TerrainData* data = Self<TerrainData>(self);
    return data != nullptr && !data->GetTreeDatabase().GetInstances().empty() ? 1 : 0;
}

void TerrainData_AddTree(MonoObject* self, const TreeInstance* tree)
{
    if (TerrainData* data = Self<TerrainData>(self))
        data->GetTreeDatabase().AddTree(*tree);
}

int TerrainData_INTERNAL_CALL_RemoveTrees(MonoObject* self, const Vector2f* position, float radius, int prototypeIndex)
{
    TerrainData* data = Self<TerrainData>(self);
    return data != nullptr ? data->GetTreeDatabase().RemoveTrees(*position, radius, prototypeIndex) : 0;
}

// ---- Splat maps -----------------------------------------------------------------------------

int TerrainData_get_alphamapLayers(MonoObject* self)
{
    TerrainData* data = Self<TerrainData>(self);
    // The layer count is derived, not read from a field of its own: one splat prototype is one
    // layer.
    return data != nullptr ? static_cast<int>(data->GetSplatDatabase().GetSplatPrototypes().size()) : 0;
}

MonoArray* TerrainData_GetAlphamaps(MonoObject* self, int x, int y, int width, int height)
{
    TerrainData* data = Self<TerrainData>(self);
    if (data == nullptr || !AlphamapRectangleOrRaise(data->GetSplatDatabase(), x, y, width, height))
        return nullptr;
    const SplatDatabase& splats = data->GetSplatDatabase();
    const size_t layers = splats.GetSplatPrototypes().size();
    // The order is row, column, layer, so the weights of one texel lie together. A 2 by 2 request
    // with 4 prototypes holds 16 floats, and the texel in column 1 of row 0 starts at index 4.
    MonoArray* maps = NewScriptingArray3D(height, width, layers, mono_get_single_class());
    // The length is 0 for an empty rectangle and also when there are no splat prototypes; both
    // return the empty array as it is.
    if (maps != nullptr && GetScriptingArrayLength(maps) != 0)
        splats.GetAlphamaps(x, y, width, height, static_cast<float*>(GetScriptingArrayElementAddress(maps, 0, sizeof(float))));
    return maps;
}

void TerrainData_Internal_SetAlphamaps(MonoObject* self, int x, int y, int width, int height, MonoArray* map)
{
    TerrainData* data = Self<TerrainData>(self);
    if (data == nullptr || !AlphamapRectangleOrRaise(data->GetSplatDatabase(), x, y, width, height))
        return;
    SplatDatabase& splats = data->GetSplatDatabase();
    // Includes the layers: 128 by 128 texels with 4 prototypes need 65536 weights. An array sized
    // before a prototype was added no longer fits and raises.
    const int64_t count = int64_t(width) * height * static_cast<int64_t>(splats.GetSplatPrototypes().size());
    const float* weights = nullptr;
    // weights is null when the block is empty, and then nothing is written.
    if (BlockOrRaise(map, count, "alphamap", weights) && weights != nullptr)
        splats.SetAlphamaps(x, y, width, height, weights);
}

void TerrainData_RecalculateBasemapIfDirty(MonoObject* self)
{
    if (TerrainData* data = Self<TerrainData>(self))
        data->GetSplatDatabase().RecalculateBasemapIfDirty();
}

MonoObject* TerrainData_GetAlphamapTexture(MonoObject* self, int index)
{
    TerrainData* data = Self<TerrainData>(self);
    return data != nullptr ? GetManagedWrapperForObject(data->GetSplatDatabase().GetAlphamapTexture(index)) : nullptr;
}

int TerrainData_get_alphamapTextureCount(MonoObject* self)
{
    TerrainData* data = Self<TerrainData>(self);
    // Counts the textures, not the layers as get_alphamapLayers does.
    return data != nullptr ? static_cast<int>(data->GetSplatDatabase().GetAlphaTextures().size()) : 0;
}

MonoArray* TerrainData_get_splatPrototypes(MonoObject* self)
{
    TerrainData* data = Self<TerrainData>(self);
    if (data == nullptr)
        return nullptr;
    return ManagedList(SplatFields().klass, data->GetSplatDatabase().GetSplatPrototypes(),
                       [](const SplatPrototype& p, MonoObject* m) { ToManaged(p, m); });
}

void TerrainData_set_splatPrototypes(MonoObject* self, MonoArray* prototypes)
{
    TerrainData* data = Self<TerrainData>(self);
    std::vector<SplatPrototype> list;
    if (data != nullptr && NativeListOrRaise(prototypes, list, SplatFromManaged))
        data->GetSplatDatabase().SetSplatPrototypes(list);
}
} // namespace

// Binds member names to functions, grouped by the part they work on. The template arguments fix
// the types managed code sees, so they have to agree with the C# declarations.
void RegisterAll()
{
    Add("Internal_Create", Fn(&TerrainData_Internal_Create));
    Add("HasUser", Fn(&TerrainData_HasUser));
    Add("AddUser", Fn(&TerrainData_AddUser));
    Add("RemoveUser", Fn(&TerrainData_RemoveUser));
    Add("get_physicMaterial", Fn(&TerrainData_get_physicMaterial));
    Add("set_physicMaterial", Fn(&TerrainData_set_physicMaterial));

    Add("get_heightmapWidth", Fn(&PartGet<Heightmap, int, &Heightmap::GetWidth>));
    // kHeightmapRows names the overload without arguments; &Heightmap::GetHeight alone would be
    // ambiguous as a template argument.
    Add("get_heightmapHeight", Fn(&PartGet<Heightmap, int, kHeightmapRows>));
    // The resolution is the width: the two names share one getter.
    Add("get_heightmapResolution", Fn(&PartGet<Heightmap, int, &Heightmap::GetWidth>));
    Add("set_heightmapResolution", Fn(&PartSet<Heightmap, int, &Heightmap::SetResolution>));
    Add("get_heightmapScale", Fn(&PartGet<Heightmap, Vector3f, &Heightmap::GetScale>));
    // The INTERNAL_ pairs move their struct through an address, whereas get_heightmapScale returns
    // its vector by value.
    Add("INTERNAL_get_size", Fn(&PartGetStruct<Heightmap, Vector3f, &Heightmap::GetSize>));
    Add("INTERNAL_set_size", Fn(&PartSetStruct<Heightmap, Vector3f, &Heightmap::SetSize>));
    Add("GetHeight", Fn(&TerrainData_GetHeight));
    Add("GetInterpolatedHeight", Fn(&TerrainData_GetInterpolatedHeight));
    Add("GetHeights", Fn(&TerrainData_GetHeights));
    Add("Internal_SetHeights", Fn(&TerrainData_Internal_SetHeights));
    Add("Internal_SetHeightsDelayLOD", Fn(&TerrainData_Internal_SetHeightsDelayLOD));
    Add("GetSteepness", Fn(&TerrainData_GetSteepness));
    Add("GetInterpolatedNormal", Fn(&TerrainData_GetInterpolatedNormal));
    Add("GetAdjustedSize", Fn(&TerrainData_GetAdjustedSize));

    Add("get_wavingGrassStrength", Fn(&PartGet<DetailDatabase, float, &DetailDatabase::GetWavingGrassStrength>));
    Add("set_wavingGrassStrength", Fn(&PartSet<DetailDatabase, float, &DetailDatabase::SetWavingGrassStrength>));
    Add("get_wavingGrassAmount", Fn(&PartGet<DetailDatabase, float, &DetailDatabase::GetWavingGrassAmount>));
    Add("set_wavingGrassAmount", Fn(&PartSet<DetailDatabase, float, &DetailDatabase::SetWavingGrassAmount>));
    Add("get_wavingGrassSpeed", Fn(&PartGet<DetailDatabase, float, &DetailDatabase::GetWavingGrassSpeed>));
    Add("set_wavingGrassSpeed", Fn(&PartSet<DetailDatabase, float, &DetailDatabase::SetWavingGrassSpeed>));
    Add("INTERNAL_get_wavingGrassTint", Fn(&PartGetStruct<DetailDatabase, ColorRGBAf, &DetailDatabase::GetWavingGrassTint>));
    Add("INTERNAL_set_wavingGrassTint", Fn(&PartSetStruct<DetailDatabase, ColorRGBAf, &DetailDatabase::SetWavingGrassTint>));
    Add("get_detailWidth", Fn(&PartGet<DetailDatabase, int, &DetailDatabase::GetWidth>));
    // Width, height and resolution read the same number, since the detail grid is reported with a
    // single side length.
    Add("get_detailHeight", Fn(&PartGet<DetailDatabase, int, &DetailDatabase::GetWidth>));
    Add("get_detailResolution", Fn(&PartGet<DetailDatabase, int, &DetailDatabase::GetWidth>));
    Add("SetDetailResolution", Fn(&TerrainData_SetDetailResolution));
    Add("get_detailResolutionPerPatch", Fn(&PartGet<DetailDatabase, int, &DetailDatabase::GetResolutionPerPatch>));
    Add("ResetDirtyDetails", Fn(&PartRun<DetailDatabase, &DetailDatabase::ResetDirtyDetails>));
    Add("RefreshPrototypes", Fn(&TerrainData_RefreshPrototypes));
    Add("get_detailPrototypes", Fn(&TerrainData_get_detailPrototypes));
    Add("set_detailPrototypes", Fn(&TerrainData_set_detailPrototypes));
    Add("GetSupportedLayers", Fn(&TerrainData_GetSupportedLayers));
    Add("GetDetailLayer", Fn(&TerrainData_GetDetailLayer));
    Add("Internal_SetDetailLayer", Fn(&TerrainData_Internal_SetDetailLayer));
    Add("RemoveDetailPrototype", Fn(&PartSet<DetailDatabase, int, &DetailDatabase::RemoveDetailPrototype>));

    Add("get_treeInstances", Fn(&TerrainData_get_treeInstances));
    Add("set_treeInstances", Fn(&TerrainData_set_treeInstances));
    Add("get_treePrototypes", Fn(&TerrainData_get_treePrototypes));
    Add("set_treePrototypes", Fn(&TerrainData_set_treePrototypes));
    Add("RemoveTreePrototype", Fn(&PartSet<TreeDatabase, int, &TreeDatabase::RemoveTreePrototype>));
    Add("RecalculateTreePositions", Fn(&PartRun<TreeDatabase, &TreeDatabase::RecalculateTreePositions>));
    Add("HasTreeInstances", Fn(&TerrainData_HasTreeInstances));
    Add("AddTree", Fn(&TerrainData_AddTree));
    Add("INTERNAL_CALL_RemoveTrees", Fn(&TerrainData_INTERNAL_CALL_RemoveTrees));

    Add("get_alphamapLayers", Fn(&TerrainData_get_alphamapLayers));
    Add("GetAlphamaps", Fn(&TerrainData_GetAlphamaps));
    Add("get_alphamapResolution", Fn(&PartGet<SplatDatabase, int, &SplatDatabase::GetAlphamapResolution>));
    Add("get_alphamapWidth", Fn(&PartGet<SplatDatabase, int, &SplatDatabase::GetAlphamapResolution>));
    Add("get_alphamapHeight", Fn(&PartGet<SplatDatabase, int, &SplatDatabase::GetAlphamapResolution>));
    Add("set_alphamapResolution", Fn(&PartSet<SplatDatabase, int, &SplatDatabase::SetAlphamapResolution>));
    Add("get_baseMapResolution", Fn(&PartGet<SplatDatabase, int, &SplatDatabase::GetBaseMapResolution>));
    Add("set_baseMapResolution", Fn(&PartSet<SplatDatabase, int, &SplatDatabase::SetBaseMapResolution>));
    Add("Internal_SetAlphamaps", Fn(&TerrainData_Internal_SetAlphamaps));
    Add("RecalculateBasemapIfDirty", Fn(&TerrainData_RecalculateBasemapIfDirty));
    // Bound with a one-byte boolean, which is converted as needed when PartSet calls the method.
    Add("SetBasemapDirty", Fn(&PartSet<SplatDatabase, MonoBoolean, &SplatDatabase::SetBasemapDirty>));
    Add("GetAlphamapTexture", Fn(&TerrainData_GetAlphamapTexture));
    Add("get_alphamapTextureCount", Fn(&TerrainData_get_alphamapTextureCount));
    Add("get_splatPrototypes", Fn(&TerrainData_get_splatPrototypes));
    Add("set_splatPrototypes", Fn(&TerrainData_set_splatPrototypes));
}
} // namespace TerrainDataBinding

// Gives the live list itself, which is empty until registration has run.
const std::deque<std::string>& GetTerrainDataBindingNames()
{
    return TerrainDataBinding::Names();
}

// A second call would append the names to the list again and register them anew.
void RegisterTerrainDataBindings()
{
    TerrainDataBinding::RegisterAll();
}
