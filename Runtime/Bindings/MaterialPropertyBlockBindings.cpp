// VORTA_OWN_UNIT: its NameOfID() is defined by another binding source too.
#include "Runtime/Bindings/MaterialPropertyBlockHandle.h"
#include "Runtime/Bindings/OwnedNativeRecord.h"

#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Scene/BaseRenderer.h"
#include "Runtime/Shading/MaterialPropertyBlock.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <atomic>

// VortaEngine.MaterialPropertyBlock: the managed object holds one reference to its native
// block through its first field, m_Ptr, and drops it from its finaliser (any thread: the block
// is plain memory).

namespace
{
// The count starts at 1 for the reference the managed object holds. The block is a member and not
// a pointer, so it dies with the record, when the last reference goes. The count is atomic because
// the finaliser may drop its reference on another thread than the one using the block.
struct SharedPropertyBlock
{
    std::atomic<int> references{1};
    MaterialPropertyBlock block;
};

using OwnedBlock = OwnedNativeRecord<SharedPropertyBlock>;

// The quiet lookup, for callers to whom a missing block is an ordinary answer (DestroyBlock and
// PropertyBlockOf). Script calls go through BlockOrRaise instead.
SharedPropertyBlock* SharedOf(MonoObject* self)
{
    return OwnedBlock::Of(self);
}

// Script calls start here and do nothing more when it gives null.
MaterialPropertyBlock* BlockOrRaise(MonoObject* self)
{
    SharedPropertyBlock* shared = OwnedBlock::OrRaise(self);
    // The null test has to come first: the block sits behind the count, so a member address formed
    // from a null record would not compare equal to null.
    return shared != nullptr ? &shared->block : nullptr;
}



// Scripts send the property's number, so the name is built from its index directly and no string
// is looked up.
FastPropertyName NameOfID(int id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}

void MaterialPropertyBlock_InitBlock(MonoObject* self)
{
    if (self == nullptr)
        return;
    OwnedBlock::Create(self);
}

// The handle stays as it is: only the finaliser calls this, once.
void MaterialPropertyBlock_DestroyBlock(MonoObject* self)
{
    SharedPropertyBlock* shared = SharedOf(self);
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference:
    // with two holders the first drop returns 2 and keeps the record, the second returns 1 and
    // deletes it. The acquire-release order makes other holders' earlier writes visible before the
    // delete.
    if (shared != nullptr && shared->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete shared;
}

void MaterialPropertyBlock_AddFloat(MonoObject* self, int id, float value)
{
    if (MaterialPropertyBlock* block = BlockOrRaise(self))
        block->AddFloat(NameOfID(id), value);
}

// The vector goes on as a pointer to its first float, which relies on x, y, z and w lying next to
// each other. A null value leaves the block unchanged.
void MaterialPropertyBlock_INTERNAL_CALL_AddVector(MonoObject* self, int id, const Vector4f* value)
{
    if (MaterialPropertyBlock* block = BlockOrRaise(self))
        if (value != nullptr)
            block->AddVector(NameOfID(id), &value->x);
}

void MaterialPropertyBlock_INTERNAL_CALL_AddColor(MonoObject* self, int id, const ColorRGBAf* value)
{
    if (MaterialPropertyBlock* block = BlockOrRaise(self))
        if (value != nullptr)
            block->AddColor(NameOfID(id), *value);
}

void MaterialPropertyBlock_INTERNAL_CALL_AddMatrix(MonoObject* self, int id, const Matrix4x4f* value)
{
    if (MaterialPropertyBlock* block = BlockOrRaise(self))
        if (value != nullptr)
            block->AddMatrix(NameOfID(id), value->GetPtr());
}

void MaterialPropertyBlock_AddTexture(MonoObject* self, int id, MonoObject* texture)
{
    MaterialPropertyBlock* block = BlockOrRaise(self);
    if (block == nullptr)
        return;
    // This conversion does not raise: a texture argument without a native object ends in the
    // logged error, and the property keeps what it had.
    Texture* native = ScriptingObjectToNative<Texture>(&texture);
    if (native == nullptr)
    {
        VORTA_ERROR("Invalid argument for AddTexture()");
        return;
    }
    // The block records the dimension and the texture's ID, not a pointer, so a texture may be
    // destroyed while a block still names it. GetTexture has to look the ID up again for that
    // reason.
    block->AddTexture(NameOfID(id), native->GetDimension(), uint32_t(native->GetTextureID()));
}

// A property that was not set reads as 0 without an error, so a script cannot tell it from one set
// to 0.
float MaterialPropertyBlock_GetFloat(MonoObject* self, int id)
{
    MaterialPropertyBlock* block = BlockOrRaise(self);
    const float* value = block != nullptr ? block->GetFloat(NameOfID(id)) : nullptr;
    return value != nullptr ? *value : 0.0F;
}

Vector4f MaterialPropertyBlock_GetVector(MonoObject* self, int id)
{
    MaterialPropertyBlock* block = BlockOrRaise(self);
    const float* value = block != nullptr ? block->GetVector(NameOfID(id)) : nullptr;
    return value != nullptr ? Vector4f(value[0], value[1], value[2], value[3]) : Vector4f(0, 0, 0, 0);
}

Matrix4x4f MaterialPropertyBlock_GetMatrix(MonoObject* self, int id)
{
    Matrix4x4f matrix;
    // Identity is the answer for a missing block or property; a stored matrix then overwrites all
    // 16 elements.
    matrix.SetIdentity();
    MaterialPropertyBlock* block = BlockOrRaise(self);
    const float* value = block != nullptr ? block->GetMatrix(NameOfID(id)) : nullptr;
    if (value != nullptr)
        for (int i = 0; i < 16; ++i)
            matrix.m_Data[i] = value[i];
    return matrix;
}

// Null once the texture is gone.
MonoObject* MaterialPropertyBlock_GetTexture(MonoObject* self, int id)
{
    MaterialPropertyBlock* block = BlockOrRaise(self);
    if (block == nullptr)
        return nullptr;
    // ID 0 stands for no texture and skips the lookup.
    const uint32_t textureID = block->GetTexture(NameOfID(id));
    Texture* texture = textureID != 0 ? Texture::FindTextureByID(TextureID(textureID)) : nullptr;
    return texture != nullptr ? GetManagedWrapperForObject(texture) : nullptr;
}

void MaterialPropertyBlock_Clear(MonoObject* self)
{
    if (MaterialPropertyBlock* block = BlockOrRaise(self))
        block->Clear();
}

using InternalCalls::Add;
} // namespace

// The pointer is borrowed: no reference is taken here, so it must not be kept beyond the life of
// the managed object.
MaterialPropertyBlock* PropertyBlockOf(MonoObject* block)
{
    SharedPropertyBlock* shared = SharedOf(block);
    return shared != nullptr ? &shared->block : nullptr;
}

// The script's block as the renderer keeps it: the same descriptors over the same value words.
MaterialPropertyBlockData ToRendererPropertyBlock(const MaterialPropertyBlock& block)
{
    MaterialPropertyBlockData data;
    for (const MaterialPropertyBlock::Property& property : block.GetProperties())
    {
        // Scripts add single values only; arrays have no place in the renderer's block.
        if (property.arraySize != 1)
            continue;
        MaterialPropertyBlockData::Entry entry;
        entry.nameID = static_cast<uint32_t>(property.nameIndex);
        entry.rows = property.rows;
        entry.columns = property.columns;
        entry.texDimension = property.texDimension;
        // The offset is the number of words stored so far, so it must be read before the insert
        // below. A float, a four-component vector and a second float get offsets 0, 1 and 5.
        entry.offset = static_cast<int>(data.values.size());
        // A texture takes one word, its ID, whatever its rows and columns say. Other properties
        // take rows times columns: a 4 by 4 matrix takes 16.
        const size_t count = property.texDimension != 0 ? 1 : size_t(property.rows) * property.columns;
        const float* values = block.GetValue(property);
        data.values.insert(data.values.end(), values, values + count);
        data.entries.push_back(entry);
    }
    return data;
}

// One word gives both the managed name and the native function, so the two must be spelled alike:
// AddFloat registers MaterialPropertyBlock_AddFloat. The cast drops the signature, so the compiler
// does not notice when a parameter list differs from the managed declaration.
#define VORTA_BLOCK(member) \
    Add("VortaEngine.MaterialPropertyBlock::" #member, reinterpret_cast<const void*>(&MaterialPropertyBlock_##member))

void RegisterMaterialPropertyBlockBindings()
{
    VORTA_BLOCK(InitBlock);
    VORTA_BLOCK(DestroyBlock);
    VORTA_BLOCK(AddFloat);
    VORTA_BLOCK(INTERNAL_CALL_AddVector);
    VORTA_BLOCK(INTERNAL_CALL_AddColor);
    VORTA_BLOCK(INTERNAL_CALL_AddMatrix);
    VORTA_BLOCK(AddTexture);
    VORTA_BLOCK(GetFloat);
    VORTA_BLOCK(GetVector);
    VORTA_BLOCK(GetMatrix);
    VORTA_BLOCK(GetTexture);
    VORTA_BLOCK(Clear);
}
#undef VORTA_BLOCK
