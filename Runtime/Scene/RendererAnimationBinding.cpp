/*
 * Lets animation curves drive a renderer in two ways: object curves replace the material in a
 * slot, and float curves write single components into the renderer's property block. For both,
 * GenerateBinding turns an attribute path into a 32-bit number, BindValue stores a number in the
 * curve's target pointer, and the get and set methods read it back on every call. For properties
 * the low 28 bits identify the name, the next two the component and the top two the kind. Both
 * binding objects are owned here and must be registered before use and unregistered before they
 * are freed.
 */
#include "Runtime/Scene/RendererAnimationBinding.h"

#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/VortaPropertySheet.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
constexpr uint32_t kNameBits = 0x0FFFFFFFu;
constexpr int kMaterialClassID = 21;
constexpr int kLinearColorSpace = 1;
const char kMaterialPrefix[] = "material.";
const char kSlotPrefix[] = "m_Materials.Array.data[";

std::unique_ptr<RendererAnimationBinding> s_SlotBinding;
std::unique_ptr<RendererMaterialAnimationBinding> s_PropertyBinding;

struct PropertyAttribute
{
    FastPropertyName name;
    int component;
    uint32_t kind;
};

// The target holds a packed number, not an address. For example, 0x20000005 decodes to name index
// 5, component 2 and kind 0.
PropertyAttribute Decode(const animator::BoundCurve& bound)
{
    const uint32_t attribute = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bound.target));
    PropertyAttribute decoded;
    // An ID that found no property is the low 28 bits of -1, which names nothing.
    decoded.name.index = (attribute & kNameBits) == kNameBits ? -1 : static_cast<int32_t>(attribute & kNameBits);
    decoded.component = static_cast<int>((attribute >> 28) & 3u);
    decoded.kind = attribute >> 30;
    return decoded;
}

bool Linear()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}

// The entry of a name with the shape; null when none.
const MaterialPropertyBlockData::Entry* FindEntry(const MaterialPropertyBlockData& block, uint32_t nameID,
                                                   int columns)
{
    for (const MaterialPropertyBlockData::Entry& entry : block.entries)
        if (entry.nameID == nameID && entry.rows == 1 && entry.columns == columns && entry.texDimension == 0)
            return &entry;
    return nullptr;
}

// Finds a stored property of the same name that has a different row or column count or is a
// texture, which a curve of this shape must not write into.
bool HasEntryOfOtherShape(const MaterialPropertyBlockData& block, uint32_t nameID, int columns)
{
    for (const MaterialPropertyBlockData::Entry& entry : block.entries)
        if (entry.nameID == nameID && !(entry.rows == 1 && entry.columns == columns && entry.texDimension == 0))
            return true;
    return false;
}
} // namespace

void RendererAnimationBinding::SetPPtrValue(const animator::BoundCurve& bound, int instanceID) const
{
    auto* renderer = static_cast<Renderer*>(bound.targetObject);
    const int slot = static_cast<int>(reinterpret_cast<intptr_t>(bound.target));
    // The slot is checked on every write because the material list can shrink after the curve was
    // bound; a slot out of range is ignored.
    if (slot >= 0 && slot < renderer->GetMaterialCount())
        renderer->SetMaterial(instanceID, slot);
}

int RendererAnimationBinding::GetPPtrValue(const animator::BoundCurve& bound) const
{
    const auto* renderer = static_cast<const Renderer*>(bound.targetObject);
    const int slot = static_cast<int>(reinterpret_cast<intptr_t>(bound.target));
    return slot >= 0 && slot < renderer->GetMaterialCount() ? renderer->GetMaterialInstanceID(slot) : 0;
}

bool RendererAnimationBinding::GenerateBinding(const std::string& attribute, bool pptrCurve,
                                               GenericBinding& binding) const
{
    // Accepts object curves with a path such as "m_Materials.Array.data[2]", which yields slot 2.
    // The sizeof - 1 leaves the terminating zero out of the prefix comparison.
    if (!pptrCurve || attribute.find('[') == std::string::npos || attribute.find(']') == std::string::npos ||
        attribute.compare(0, sizeof kSlotPrefix - 1, kSlotPrefix) != 0)
        return false;
    const long slot = std::strtol(attribute.c_str() + attribute.find('[') + 1, nullptr, 10);
    if (slot == -1)
        return false;
    binding.attribute = static_cast<uint32_t>(slot);
    return true;
}

int RendererAnimationBinding::BindValue(Object&, const GenericBinding& binding, animator::BoundCurve& bound) const
{
    // Going through int32_t extends the sign, so a negative slot stays negative in a 64-bit
    // pointer and fails the slot >= 0 tests later.
    bound.target = reinterpret_cast<void*>(static_cast<intptr_t>(static_cast<int32_t>(binding.attribute)));
    return kMaterialClassID;
}

// Splits the path behind "material." at its first dot. Without a dot it is a float property; with
// one, exactly one letter must follow. "material._Color.g" becomes component 1 of a colour,
// "material._Offset.w" component 3 of a vector, and a suffix such as ".xy" is rejected.
bool RendererMaterialAnimationBinding::GenerateBinding(const std::string& attribute, bool pptrCurve,
                                                       GenericBinding& binding) const
{
    if (pptrCurve || attribute.compare(0, sizeof kMaterialPrefix - 1, kMaterialPrefix) != 0)
        return false;
    const std::string rest = attribute.substr(sizeof kMaterialPrefix - 1);
    const size_t dot = rest.find('.');
    if (dot == std::string::npos)
    {
        // The hash must fit in the low 28 bits, or the OR would disturb the component and kind
        // stored above it.
        binding.attribute = GetPropertyNameHash(rest.c_str()) | (kMaterialPropertyFloat << 30);
        return true;
    }
    if (rest.size() != dot + 2)
        return false;
    const char* const kColor = "rgba";
    const char* const kVector = "xyzw";
    const char letter = rest[dot + 1];
    uint32_t component, kind;
    // The two letter sets do not overlap, so the letter alone decides between colour and vector.
    // The test for '\0' is needed because strchr also finds the terminator.
    if (const char* at = std::strchr(kColor, letter); at != nullptr && letter != '\0')
    {
        component = static_cast<uint32_t>(at - kColor);
        kind = kMaterialPropertyColor;
    }
    else if (const char* at2 = std::strchr(kVector, letter); at2 != nullptr && letter != '\0')
    {
        component = static_cast<uint32_t>(at2 - kVector);
        kind = kMaterialPropertyVector;
    }
    else
        return false;
    binding.attribute = GetPropertyNameHash(rest.substr(0, dot).c_str()) | (component << 28) | (kind << 30);
    return true;
}

int RendererMaterialAnimationBinding::BindValue(Object&, const GenericBinding& binding, animator::BoundCurve& bound) const
{
    FastPropertyName name;
    name.InitFromHash(binding.attribute & kNameBits);
    const uint32_t id = static_cast<uint32_t>(name.index) & kNameBits;
    // The name hash is exchanged for the property index once, at binding time, and the top four
    // bits are kept: 0x2ABCDEF0 with index 5 becomes 0x20000005.
    bound.target = reinterpret_cast<void*>(static_cast<uintptr_t>((binding.attribute & ~kNameBits) | id));
    return kAnimationBindingFloatValue;
}

// Reads the property block first, since that is where SetFloatValue writes, and otherwise takes
// the value from the first material, in slot order, that has the property. An unknown name, or one
// that no material has, gives 0.
float RendererMaterialAnimationBinding::GetFloatValue(const animator::BoundCurve& bound) const
{
    auto* renderer = static_cast<Renderer*>(bound.targetObject);
    const PropertyAttribute p = Decode(bound);
    if (p.name.index == -1)
        return 0.0f;
    const uint32_t nameID = static_cast<uint32_t>(p.name.index);
    if (const MaterialPropertyBlockData* block = renderer->GetPropertyBlock())
    {
        const int columns = p.kind == kMaterialPropertyFloat ? 1 : 4;
        if (const MaterialPropertyBlockData::Entry* entry = FindEntry(*block, nameID, columns))
        {
            const float value = block->values[static_cast<size_t>(entry->offset + (columns == 1 ? 0 : p.component))];
            // Reverses the conversion SetFloatValue makes on writing, so a curve reads back a
            // colour in the space it was written in.
            return p.kind == kMaterialPropertyColor && p.component < 3 && Linear() ? LinearToGammaSpace(value) : value;
        }
    }
    for (const MaterialPPtr& slot : renderer->GetMaterials())
    {
        Material* material = slot.Deref();
        if (material == nullptr || !material->HasProperty(p.name))
            continue;
        if (p.kind == kMaterialPropertyFloat)
            return material->GetFloat(p.name);
        // Vector properties are read through GetColor too, so x, y, z and w arrive as r, g, b and
        // a.
        const ColorRGBAf color = material->GetColor(p.name);
        const float values[4] = {color.r, color.g, color.b, color.a};
        return values[p.component];
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::SetFloatValue(const animator::BoundCurve& bound, float value) const
{
    auto* renderer = static_cast<Renderer*>(bound.targetObject);
    const PropertyAttribute p = Decode(bound);
    if (p.name.index == -1)
        return;
    const uint32_t nameID = static_cast<uint32_t>(p.name.index);
    MaterialPropertyBlockData& block = renderer->GetOrCreatePropertyBlock();
    const int columns = p.kind == kMaterialPropertyFloat ? 1 : 4;
    // Alpha is never gamma-encoded; the colour channels follow the project's colour space.
    if (p.kind == kMaterialPropertyColor && p.component < 3 && Linear())
        value = GammaToLinearSpace(value);
    // A name already stored with another shape is reported and left as it is, because its values
    // occupy a different number of floats or none of this kind.
    if (HasEntryOfOtherShape(block, nameID, columns) && FindEntry(block, nameID, columns) == nullptr)
    {
        VORTA_ERROR("The material property is different from already stored property.");
        return;
    }
    const MaterialPropertyBlockData::Entry* entry = FindEntry(block, nameID, columns);
    if (entry == nullptr)
    {
        MaterialPropertyBlockData::Entry added;
        added.nameID = nameID;
        added.columns = static_cast<uint8_t>(columns);
        // The offset is the end of the value array before it grows: with 6 floats stored, a new
        // colour gets offset 6 and the array becomes 10 long. The added floats start at zero, and
        // components without a curve stay there.
        added.offset = static_cast<int>(block.values.size());
        block.entries.push_back(added);
        block.values.resize(block.values.size() + static_cast<size_t>(columns), 0.0f);
        entry = &block.entries.back();
    }
    block.values[static_cast<size_t>(entry->offset + (columns == 1 ? 0 : p.component))] = value;
    // The hash is renewed after the value is stored, so that it is taken from the new contents.
    renderer->HashPropertyBlock();
}

void RegisterRendererAnimationBindings()
{
    s_SlotBinding = std::make_unique<RendererAnimationBinding>();
    s_PropertyBinding = std::make_unique<RendererMaterialAnimationBinding>();
    // The registry receives raw pointers while the unique_ptrs keep ownership, so both objects
    // must live until UnregisterRendererAnimationBindings runs.
    RegisterIAnimationBinding(Renderer::kClassID, kRendererMaterialSlotBinding, s_SlotBinding.get());
    RegisterIAnimationBinding(Renderer::kClassID, kRendererMaterialPropertyBinding, s_PropertyBinding.get());
}

void UnregisterRendererAnimationBindings()
{
    // Both bindings are unregistered by pointer, which has to happen before the resets below
    // destroy the objects.
    UnregisterIAnimationBinding(kRendererMaterialSlotBinding, s_SlotBinding.get());
    UnregisterIAnimationBinding(kRendererMaterialPropertyBinding, s_PropertyBinding.get());
    s_SlotBinding.reset();
    s_PropertyBinding.reset();
}
