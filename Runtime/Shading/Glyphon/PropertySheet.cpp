/*
 * Stores named shader values and resolves them for drawing. Setters write into ordered maps, while
 * float arrays share one storage vector and are found by offset. A texture entry owns its TexEnv
 * and points at the vectors that carry its scale-offset and texel size, either in this sheet's
 * m_Vectors or in the device's built-in slots, so texture setters update the environment first and
 * then publish the result to those vectors. The Find methods report through outSource where a
 * value came from and end in fixed defaults, with the global sheet as the shared step before them.
 */
#include "Runtime/Shading/Glyphon/PropertySheet.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Glyphon
{
namespace
{
// The defaults have static storage because the Find methods hand out pointers to them, which must
// outlive the call.
constexpr float kDefaultFloat = 0.0f;
constexpr float kDefaultVector[4] = {0, 0, 0, 0};
// A 4x4 identity, so a matrix that nothing has set leaves coordinates unchanged. Its 16 floats are
// also the upper limit on the count reported for a default array.
constexpr float kDefaultArray[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr int32_t kDefaultBuffer = 0;
constexpr float kInitialScaleOffset[4] = {1, 1, 0, 0};
constexpr float kInitialTexelSize[4] = {1, 1, 1, 1};

// A property index packs a kind and a slot number; this keeps the kind bits and IndexOf keeps the
// slot.
uint32_t KindOf(FastPropertyName name)
{
    return uint32_t(name.index) & kFastPropertyKindMask;
}

int IndexOf(FastPropertyName name)
{
    return int(uint32_t(name.index) & kFastPropertyIndexMask);
}

// Asked for at each use instead of being stored, so a sheet can be filled before a device is
// present. Callers have to handle null.
BuiltinShaderParamValues* DeviceValues()
{
    return IsGfxDevicePresent() ? &GetGfxDevice().GetBuiltinParamValues() : nullptr;
}

// The device's built-in vector of a built-in ID (any kind: the kind bits are ignored), or null
// when no device is present or the index lies beyond the vector slots.
const float* BuiltinVector(FastPropertyName name)
{
    BuiltinShaderParamValues* values = DeviceValues();
    const int index = IndexOf(name);
    if (!values || index >= kShaderVecCount)
        return nullptr;
    return &values->vectors[index].x;
}

// Both texture names of a derived vector ("_ST", "_TexelSize") and whether it is built in.
int BuiltinVectorIndexOfDerivedName(const std::string& derived)
{
    // Stays -1 unless the name is of the built-in vector kind, which tells the caller to keep the
    // vector in the sheet.
    int index = -1;
    FastPropertyName name(derived.c_str());
    if (KindOf(name) == kFastPropertyBuiltinVector)
        index = IndexOf(name);
    return index;
}

// An environment counts only when it exists, has a texture and matches the wanted dimension;
// kTexDimAny waives the last test.
bool Usable(const TexEnv* env, int wantedDimension)
{
    return env && env->HasTexture() && (wantedDimension == kTexDimAny || env->GetDimension() == wantedDimension);
}

TexEnv* BuiltinTexEnvOf(FastPropertyName name)
{
    // Built-in names of another kind than texture (a matrix or vector name used for a texture
    // property) have no environment.
    if (KindOf(name) != kFastPropertyBuiltinTexture)
        return nullptr;
    return GetBuiltinTexEnv(IndexOf(name));
}
} // namespace

// The value maps are copied first, so the vectors of the textures already exist when the loop
// looks them up. The owner is left null.
PropertySheet::PropertySheet(const PropertySheet& other)
    : m_Floats(other.m_Floats),
      m_Vectors(other.m_Vectors),
      m_Arrays(other.m_Arrays),
      m_ArrayStorage(other.m_ArrayStorage),
      m_ColorNames(other.m_ColorNames),
      m_Buffers(other.m_Buffers)
{
    for (const auto& [name, source] : other.m_Textures)
    {
        // The entry starts with empty pointers instead of copying the source entry, whose pointers
        // lead into the other sheet's m_Vectors.
        TextureEntry entry;
        entry.texEnv = new TexEnv(*source.texEnv);
        entry.texEnv->SetOwnerSheet(this);
        TextureEntry& inserted = m_Textures.emplace(name, entry).first->second;
        UpdateTextureVectorSlots(name, inserted);
        if (inserted.scaleOffset && source.scaleOffset)
            std::memcpy(inserted.scaleOffset, source.scaleOffset, sizeof(float) * 4);
        if (inserted.texelSize && source.texelSize)
            std::memcpy(inserted.texelSize, source.texelSize, sizeof(float) * 4);
        // Comes after the slots are resolved, so the copied environment is tied to this sheet's
        // vector and not to the source's.
        inserted.texEnv->SetScaleOffsetSlot(ScaleOffsetSlot(inserted));
    }
}

PropertySheet::~PropertySheet()
{
    Clear();
}

void PropertySheet::Clear()
{
    // The entries own their environments through raw pointers, so these are deleted before the map
    // is cleared. Vectors go after textures because entries point into them. The owner is kept.
    for (auto& [name, entry] : m_Textures)
        delete entry.texEnv;
    m_Buffers.clear();
    m_ColorNames.clear();
    m_Textures.clear();
    m_ArrayStorage.clear();
    m_Arrays.clear();
    m_Vectors.clear();
    m_Floats.clear();
}

bool PropertySheet::SetVector(FastPropertyName name, const float value[4])
{
    auto [it, inserted] = m_Vectors.try_emplace(name);
    // Overwrites the value in place, so a texture entry pointing at this vector sees the change.
    // Writing a texture's scale-offset vector here does not touch its TexEnv, and the next
    // SetTexture on that name writes the environment's values over it.
    std::memcpy(it->second.v, value, sizeof(float) * 4);
    return inserted;
}

bool PropertySheet::SetVectorValues(FastPropertyName name, float x, float y, float z, float w)
{
    const float value[4] = {x, y, z, w};
    return SetVector(name, value);
}

void PropertySheet::SetVectorComponent(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    // A new vector starts at zero, so setting component 2 to 5 on a missing name gives (0, 0, 5,
    // 0). An existing vector keeps its other three components.
    auto [it, inserted] = m_Vectors.try_emplace(name, Vector4{{0, 0, 0, 0}});
    it->second.v[component] = value;
}

// Stores an array in the shared storage, reusing its block when the new count fits in the current
// one. The values must not point into this sheet's own storage, because the resize may move it.
void PropertySheet::SetFloatArray(FastPropertyName name, int count, const float* values)
{
    if (count < 0 || (count > 0 && values == nullptr))
        return;
    auto found = m_Arrays.find(name);
    if (found == m_Arrays.end() || found->second.count < count)
    {
        // A longer array gets a new block at the end. For the first array in a sheet, 4 floats sit
        // at offset 0; setting 8 moves it to offset 4 and the storage grows to 12. The old block
        // stays in the storage until Clear.
        const int32_t offset = int32_t(m_ArrayStorage.size());
        m_ArrayStorage.resize(m_ArrayStorage.size() + size_t(count));
        if (found == m_Arrays.end())
            found = m_Arrays.emplace(name, ArrayEntry{offset, count}).first;
        else
            found->second.offset = offset;
    }
    std::copy(values, values + count, m_ArrayStorage.begin() + found->second.offset);
    // The count is also the limit for reuse: after shrinking from 8 to 4, setting 8 again takes a
    // new block.
    found->second.count = count;
}

// Gives the place where the scale-offset is published: the sheet's vector if there is one, else
// the device's slot. Null means a built-in name with no device present, and callers then update
// the environment alone.
float* PropertySheet::ScaleOffsetSlot(const TextureEntry& entry)
{
    if (entry.scaleOffset)
        return entry.scaleOffset;
    if (entry.scaleOffsetBuiltin >= 0)
        if (BuiltinShaderParamValues* values = DeviceValues())
            return &values->vectors[entry.scaleOffsetBuiltin].x;
    return nullptr;
}

// Finds or creates the two vectors that belong to a texture; "_MainTex" gives "_MainTex_ST" and
// "_MainTex_TexelSize". The stored pointers stay valid as other vectors are added, because
// std::map does not move its elements, and only Clear removes them.
void PropertySheet::UpdateTextureVectorSlots(FastPropertyName name, TextureEntry& entry)
{
    const std::string text = name.GetName();
    const char* const suffixes[2] = {"_ST", "_TexelSize"};
    const float* const initial[2] = {kInitialScaleOffset, kInitialTexelSize};
    float** const slots[2] = {&entry.scaleOffset, &entry.texelSize};
    int* const builtins[2] = {&entry.scaleOffsetBuiltin, &entry.texelSizeBuiltin};
    for (int i = 0; i < 2; ++i)
    {
        const std::string derived = text + suffixes[i];
        const int builtin = BuiltinVectorIndexOfDerivedName(derived);
        *builtins[i] = builtin;
        // For a built-in name the pointer is cleared and the index kept, which sends later writes
        // to the device's slot.
        if (builtin >= 0)
        {
            *slots[i] = nullptr;
            continue;
        }
        // An existing vector keeps its value, so replacing an environment or copying a sheet does
        // not reset it. The initial values apply to a newly made vector only.
        auto [it, inserted] = m_Vectors.try_emplace(FastPropertyName(derived.c_str()));
        if (inserted)
            std::memcpy(it->second.v, initial[i], sizeof(float) * 4);
        *slots[i] = it->second.v;
    }
}

void PropertySheet::SetTexGenMode(FastPropertyName name, int mode)
{
    GetOrCreateTextureEntry(name).texEnv->SetTexGen(mode);
}

void PropertySheet::SetTextureMatrixName(FastPropertyName name, FastPropertyName matrixName)
{
    GetOrCreateTextureEntry(name).texEnv->SetMatrixProperty(matrixName.index);
}

PropertySheet::TextureEntry& PropertySheet::GetOrCreateTextureEntry(FastPropertyName name)
{
    auto found = m_Textures.find(name);
    if (found != m_Textures.end())
        return found->second;
    return AddTexEnv(name, std::make_unique<TexEnv>());
}

// The environment must not be null, as it is used right after being stored. Pointers to an
// environment replaced here become invalid. Since entries are made only here and in the copy
// constructor, an entry in m_Textures has an environment.
PropertySheet::TextureEntry& PropertySheet::AddTexEnv(FastPropertyName name, std::unique_ptr<TexEnv> texEnv)
{
    TextureEntry& entry = m_Textures[name];
    delete entry.texEnv;
    entry.texEnv = texEnv.release();
    entry.texEnv->SetOwnerSheet(this);
    // Has to run before ScaleOffsetSlot, which reads the pointer and index that it fills in.
    UpdateTextureVectorSlots(name, entry);
    entry.texEnv->SetScaleOffsetSlot(ScaleOffsetSlot(entry));
    return entry;
}

// Writes to the sheet's vector or the device's slot, and does nothing when the name is built in
// and no device is present.
void PropertySheet::WriteTexelSize(const TextureEntry& entry, const float values[4])
{
    if (entry.texelSize)
        std::memcpy(entry.texelSize, values, sizeof(float) * 4);
    else if (entry.texelSizeBuiltin >= 0)
        if (BuiltinShaderParamValues* device = DeviceValues())
            std::memcpy(&device->vectors[entry.texelSizeBuiltin].x, values, sizeof(float) * 4);
}

void PropertySheet::WriteScaleOffset(const TextureEntry& entry)
{
    float* slot = ScaleOffsetSlot(entry);
    if (!slot)
        return;
    const TexEnv& env = *entry.texEnv;
    // Tiling is multiplied by the texture's UV scale, while the offset is passed on as it is.
    // Tiling 4 with a UV scale of 0.5 publishes 2.
    slot[0] = env.GetUVScaleX() * env.GetTiling()[0];
    slot[1] = env.GetUVScaleY() * env.GetTiling()[1];
    slot[2] = env.GetOffset()[0];
    slot[3] = env.GetOffset()[1];
}

// Binds a texture, or unbinds with null, and republishes both vectors. The entry is created even
// when the texture is null.
void PropertySheet::SetTexture(FastPropertyName name, Texture* texture)
{
    TextureEntry& entry = GetOrCreateTextureEntry(name);
    TexEnv& env = *entry.texEnv;
    if (texture)
    {
        env.SetTexture(texture->GetTextureID(), texture->GetDimension(), texture, ScaleOffsetSlot(entry));
        // Holds the texel size in the first two components and the texture's width and height in
        // the last two.
        const float texelSize[4] = {texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(texture->GetGLWidth()),
                                    float(texture->GetGLHeight())};
        WriteTexelSize(entry, texelSize);
        // A mismatch is only reported; the texture stays bound. Lookups that ask for another
        // dimension pass over it through Usable.
        if (env.GetDeclaredDimension() != kTexDimAny && env.GetDeclaredDimension() != texture->GetDimension())
            VORTA_ERROR("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                        GetTextureDimensionName(texture->GetDimension()),
                        GetTextureDimensionName(env.GetDeclaredDimension()), name.GetName());
    }
    else
    {
        env.SetTexture(0, kTexDimNone, nullptr, ScaleOffsetSlot(entry));
        WriteTexelSize(entry, kInitialTexelSize);
    }
    // Runs last because it reads the UV scale and tiling from the environment once the texture has
    // been set.
    WriteScaleOffset(entry);
}

void PropertySheet::SetTextureWithScaleOffset(FastPropertyName name, Texture* texture, float tilingX, float tilingY,
                                              float offsetX, float offsetY)
{
    TexEnv& env = *GetOrCreateTextureEntry(name).texEnv;
    // Offset and tiling are stored first, so the WriteScaleOffset at the end of SetTexture
    // publishes them together with the new texture's UV scale.
    env.SetOffset(offsetX, offsetY);
    env.SetScale(tilingX, tilingY);
    SetTexture(name, texture);
}

// Binds a texture known only by its ID. There is no Texture object to ask, so the dimension is
// taken as 2D and the sizes and UV scale come from the caller. An ID of 0 unbinds.
void PropertySheet::SetTextureWithID(FastPropertyName name, uint32_t textureID, int width, int height,
                                     float texelWidth, float texelHeight, float uvScaleX, float uvScaleY)
{
    TextureEntry& entry = GetOrCreateTextureEntry(name);
    TexEnv& env = *entry.texEnv;
    if (textureID != 0)
    {
        env.SetTexture(textureID, kTexDim2D, nullptr, ScaleOffsetSlot(entry));
        // Must come before WriteScaleOffset, which multiplies the tiling by this scale.
        env.SetUVScale(uvScaleX, uvScaleY);
        const float texelSize[4] = {texelWidth, texelHeight, float(width), float(height)};
        WriteTexelSize(entry, texelSize);
    }
    else
    {
        env.SetTexture(0, kTexDimNone, nullptr, ScaleOffsetSlot(entry));
        WriteTexelSize(entry, kInitialTexelSize);
    }
    WriteScaleOffset(entry);
}

void PropertySheet::SetTextureScale(FastPropertyName name, float x, float y)
{
    TextureEntry& entry = GetOrCreateTextureEntry(name);
    // The environment keeps the plain tiling and the slot gets the product: a tiling of 2 with a
    // UV scale of 0.5 is stored as 2 and published as 1. A later texture with another UV scale can
    // then be worked out from the plain value.
    entry.texEnv->SetScale(x, y);
    if (float* slot = ScaleOffsetSlot(entry))
    {
        slot[0] = x * entry.texEnv->GetUVScaleX();
        slot[1] = y * entry.texEnv->GetUVScaleY();
    }
}

void PropertySheet::SetTextureOffset(FastPropertyName name, float x, float y)
{
    TextureEntry& entry = GetOrCreateTextureEntry(name);
    entry.texEnv->SetOffset(x, y);
    if (float* slot = ScaleOffsetSlot(entry))
    {
        slot[2] = x;
        slot[3] = y;
    }
}

void PropertySheet::SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value)
{
    // Checked before the lookup, so a bad component does not create an entry.
    if (component < 0 || component > 3)
        return;
    TextureEntry& entry = GetOrCreateTextureEntry(name);
    entry.texEnv->SetScaleOffsetComponent(component, value);
    if (float* slot = ScaleOffsetSlot(entry))
    {
        // Components 0 and 1 are tiling and take the UV scale; 2 and 3 are the offset and are
        // published unchanged.
        float scaled = value;
        if (component == 0)
            scaled *= entry.texEnv->GetUVScaleX();
        else if (component == 1)
            scaled *= entry.texEnv->GetUVScaleY();
        slot[component] = scaled;
    }
}

TexEnv* PropertySheet::GetTexEnv(FastPropertyName name) const
{
    auto found = m_Textures.find(name);
    return found == m_Textures.end() ? nullptr : found->second.texEnv;
}

const PropertySheet::TextureEntry* PropertySheet::GetTextureEntry(FastPropertyName name) const
{
    auto found = m_Textures.find(name);
    return found == m_Textures.end() ? nullptr : &found->second;
}

bool PropertySheet::HasProperty(FastPropertyName name) const
{
    // A name known only as a colour marker does not count, because the marker holds no value.
    return m_Floats.count(name) || m_Vectors.count(name) || m_Arrays.count(name) || m_Textures.count(name) ||
           m_Buffers.count(name);
}

// The pointer leads into the map, so it shows later SetFloat calls on the same name and stays
// valid until Clear.
const float* PropertySheet::GetFloat(FastPropertyName name) const
{
    auto found = m_Floats.find(name);
    return found == m_Floats.end() ? nullptr : &found->second;
}

const float* PropertySheet::GetVector(FastPropertyName name) const
{
    auto found = m_Vectors.find(name);
    return found == m_Vectors.end() ? nullptr : found->second.v;
}

// When the array is missing, outCount is left as it was. The pointer leads into the shared storage
// and may become invalid when a later SetFloatArray makes that storage grow.
const float* PropertySheet::GetFloatArray(FastPropertyName name, int& outCount) const
{
    auto found = m_Arrays.find(name);
    if (found == m_Arrays.end())
        return nullptr;
    outCount = found->second.count;
    return m_ArrayStorage.data() + found->second.offset;
}

const int32_t* PropertySheet::GetBuffer(FastPropertyName name) const
{
    auto found = m_Buffers.find(name);
    return found == m_Buffers.end() ? &kDefaultBuffer : &found->second;
}

// An estimate from fixed sizes per entry: two floats and one vector add 2 * 8 + 20 = 36 bytes to
// the sheet's own size. The map's node overhead and the TexEnv objects are not counted.
size_t PropertySheet::GetMemoryUsage() const
{
    return sizeof(PropertySheet) + 8 * m_Floats.size() + 20 * m_Vectors.size() + 12 * m_Arrays.size() +
           16 * m_Textures.size() + 8 * m_ColorNames.size() + 8 * m_Buffers.size() + 4 * m_ArrayStorage.size();
}

const float* PropertySheet::FindValue(FastPropertyName name, int& outSource) const
{
    if (name.index == -1)
    {
        outSource = kPropertySourceNotInitialised;
        return &kDefaultFloat;
    }
    // A built-in name never falls through to the sheets. Without a device the result is the
    // default, yet the source still says built-in. With one, the pointer is to the first component
    // of the device's vector.
    if (name.IsBuiltin())
    {
        outSource = kPropertySourceBuiltin;
        const float* vector = BuiltinVector(name);
        return vector ? vector : &kDefaultFloat;
    }
    if (const float* value = GetFloat(name))
    {
        outSource = kPropertySourceSheet;
        return value;
    }
    const PropertySheet& global = GetGlobalPropertySheet();
    // On the global sheet itself this second search is skipped, as it would repeat the first.
    if (this != &global)
        if (const float* value = global.GetFloat(name))
        {
            outSource = kPropertySourceGlobal;
            return value;
        }
    outSource = kPropertySourceDefault;
    return &kDefaultFloat;
}

const float* PropertySheet::FindVector(FastPropertyName name, int& outSource) const
{
    if (name.index == -1)
    {
        outSource = kPropertySourceNotInitialised;
        return kDefaultVector;
    }
    if (name.IsBuiltin())
    {
        outSource = kPropertySourceBuiltin;
        const float* vector = BuiltinVector(name);
        return vector ? vector : kDefaultVector;
    }
    // Only the vector map is searched, so a float stored under the same name is not found here.
    if (const float* value = GetVector(name))
    {
        outSource = kPropertySourceSheet;
        return value;
    }
    const PropertySheet& global = GetGlobalPropertySheet();
    if (this != &global)
        if (const float* value = global.GetVector(name))
        {
            outSource = kPropertySourceGlobal;
            return value;
        }
    outSource = kPropertySourceDefault;
    return kDefaultVector;
}

// Up to 16 wanted floats, a stored array must be long enough; beyond 16 a shorter one is accepted.
// Wanting 16 with 12 stored moves on to the global sheet and then the identity, while wanting 64
// with 40 stored returns those 40 and sets outCount to 40.
const float* PropertySheet::FindFloatArray(FastPropertyName name, int wantedCount, int& outCount,
                                           int& outSource) const
{
    // Limits the reported count to the 16 floats that kDefaultArray holds, so a caller that obeys
    // outCount does not read past its end.
    const int defaultCount = std::clamp(wantedCount, 0, 16);
    if (name.index == -1)
    {
        outSource = kPropertySourceNotInitialised;
        outCount = defaultCount;
        return kDefaultArray;
    }
    if (name.IsBuiltin())
    {
        outSource = kPropertySourceBuiltin;
        outCount = defaultCount;
        BuiltinShaderParamValues* values = DeviceValues();
        // Only matrix-kind IDs address a matrix slot; others give the identity.
        if (values && KindOf(name) == kFastPropertyBuiltinMatrix && IndexOf(name) < kShaderMatCount)
            return values->matrices[IndexOf(name)].GetPtr();
        return kDefaultArray;
    }
    const PropertySheet* sheets[2] = {this, &GetGlobalPropertySheet()};
    for (int i = 0; i < 2; ++i)
    {
        // When this is the global sheet, its arrays have already been searched.
        if (i == 1 && sheets[1] == this)
            break;
        int stored = 0;
        const float* values = sheets[i]->GetFloatArray(name, stored);
        if (values && (stored >= wantedCount || wantedCount > 16))
        {
            outSource = i == 0 ? kPropertySourceSheet : kPropertySourceGlobal;
            outCount = std::min(wantedCount, stored);
            return values;
        }
    }
    outSource = kPropertySourceDefault;
    outCount = defaultCount;
    return kDefaultArray;
}

// Tries the built-in slot, this sheet, the default texture named by this sheet's environment, the
// global sheet under the original name, and last the shared default for the dimension. A candidate
// without a texture of the wanted dimension is passed over.
TexEnv* PropertySheet::FindTexEnv(FastPropertyName name, int wantedDimension, int& outSource) const
{
    if (name.IsBuiltin())
    {
        TexEnv* env = BuiltinTexEnvOf(name);
        if (Usable(env, wantedDimension))
        {
            outSource = kPropertySourceBuiltin;
            return env;
        }
        // A built-in slot with nothing usable bound still lets the sheet's
        // own texture of that name, or the global one, stand in.
    }
    if (name.index != -1)
    {
        if (TexEnv* env = GetTexEnv(name))
        {
            if (Usable(env, wantedDimension))
            {
                outSource = kPropertySourceSheet;
                return env;
            }
            // Reached only when the sheet has an environment for the name that is not usable. Its
            // default texture name is followed one step, to a built-in or global environment, and
            // that one's own default is not followed.
            FastPropertyName fallbackName;
            fallbackName.index = env->GetDefaultTextureName();
            if (fallbackName.index != -1)
            {
                TexEnv* fallback = nullptr;
                int source = kPropertySourceGlobal;
                if (fallbackName.IsBuiltin())
                {
                    fallback = BuiltinTexEnvOf(fallbackName);
                    source = kPropertySourceBuiltin;
                }
                else
                    fallback = GetGlobalPropertySheet().GetTexEnv(fallbackName);
                if (Usable(fallback, wantedDimension))
                {
                    outSource = source;
                    return fallback;
                }
            }
        }
        const PropertySheet& global = GetGlobalPropertySheet();
        if (TexEnv* env = global.GetTexEnv(name); Usable(env, wantedDimension))
        {
            outSource = kPropertySourceGlobal;
            return env;
        }
    }
    outSource = kPropertySourceDefault;
    // The clamp keeps the index inside the table, so the result is not null whatever dimension was
    // asked for.
    return GetDefaultTexEnv(std::clamp(wantedDimension, 0, kTexDimCount - 1));
}

void PropertySheet::FindTexGenInfo(FastPropertyName name, int& outDimension, int& outTexGenMode) const
{
    const TexEnv* env = nullptr;
    if (name.IsBuiltin())
        env = BuiltinTexEnvOf(name);
    else
    {
        // The sheet's environment wins even when it has no texture bound; the global sheet is
        // asked only when the sheet has no entry at all.
        env = GetTexEnv(name);
        if (!env)
            env = GetGlobalPropertySheet().GetTexEnv(name);
    }
    if (!env)
    {
        outDimension = -1;
        outTexGenMode = -1;
        return;
    }
    outDimension = env->GetDimension();
    outTexGenMode = env->GetTexGenMode();
}

int32_t PropertySheet::FindTexGenInfo(int32_t id) const
{
    int dimension = -1;
    int mode = -1;
    FindTexGenInfo(Name(id), dimension, mode);
    // Turns the -1 of a missing environment into mode 0, so the caller gets a usable mode without
    // a separate test.
    return mode < 0 ? 0 : mode;
}

const int32_t* PropertySheet::FindBuffer(FastPropertyName name, int& outSource) const
{
    if (name.index == -1)
    {
        outSource = kPropertySourceNotInitialised;
        return &kDefaultBuffer;
    }
    // An ID of 0 means no buffer, so a stored 0 and a missing entry both pass on to the global
    // sheet.
    const int32_t* own = GetBuffer(name);
    if (*own != 0)
    {
        outSource = kPropertySourceSheet;
        return own;
    }
    const int32_t* global = GetGlobalPropertySheet().GetBuffer(name);
    if (*global != 0)
    {
        outSource = kPropertySourceGlobal;
        return global;
    }
    outSource = kPropertySourceDefault;
    return &kDefaultBuffer;
}

void PropertySheet::LerpProperties(const PropertySheet& from, const PropertySheet& to, float t)
{
    for (const auto& [name, value] : from.m_Floats)
    {
        const float* target = to.GetFloat(name);
        m_Floats[name] = (1.0f - t) * value + t * (target ? *target : 0.0f);
    }
    for (const auto& [name, value] : from.m_Vectors)
    {
        const float* target = to.GetVector(name);
        // Writing through the map also reaches texture scale-offset vectors, since these are
        // stored here under their derived names.
        Vector4& out = m_Vectors[name];
        for (int i = 0; i < 4; ++i)
            out.v[i] = (1.0f - t) * value.v[i] + t * (target ? target[i] : 0.0f);
    }
}

PropertySheet& GetGlobalPropertySheet()
{
    // Kept for the life of the process: destroyed at exit, its entries would go back to the
    // engine's memory manager after it has shut down.
    static PropertySheet* sheet = new PropertySheet();
    return *sheet;
}

TexEnv* GetDefaultTexEnv(int dimension)
{
    // Built once on first use and shared by all callers, so the pointers stay valid afterwards.
    static TexEnv s_Defaults[kTexDimCount];
    return dimension >= 0 && dimension < kTexDimCount ? &s_Defaults[dimension] : nullptr;
}
} // namespace Glyphon
