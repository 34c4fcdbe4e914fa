/*
 * Lets scripts create, fill, read and free compute buffers, and set parameters on compute shaders
 * and dispatch them. A managed buffer reaches its native record through OwnedNativeRecord, while a
 * shader or texture is resolved as an engine object, so the two kinds use different lookups.
 * Parameter values travel as raw bytes with a byte count, and textures and buffers travel as
 * device IDs. A buffer has to be initialised before its data or size is used, since a missing
 * record raises there.
 */
#include "Runtime/Bindings/ComputeBufferHandle.h"
#include "Runtime/Bindings/OwnedNativeRecord.h"

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/Shading/ComputeBuffer.h"
#include "Runtime/Shading/ComputeShader.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cstdint>
#include <string>

// VortaEngine.ComputeShader and VortaEngine.ComputeBuffer. A managed compute buffer owns its
// native record through its first field, m_Ptr.

namespace
{
// Does not raise, so it suits the paths where having no record is normal: first initialisation, a
// repeated destroy and the handle lookup.
ComputeBuffer* RecordOf(MonoObject* buffer)
{
    return OwnedNativeRecord<ComputeBuffer>::Of(buffer);
}

// Stores the pointer and frees nothing; the caller deals with the previous record, as
// ComputeBuffer_InitBuffer and ComputeBuffer_DestroyBuffer do.
void SetRecord(MonoObject* buffer, ComputeBuffer* record)
{
    OwnedNativeRecord<ComputeBuffer>::Set(buffer, record);
}

// For operations that need a live record: a released buffer raises the same exception as a null
// reference. Null is still returned, so callers test the result.
ComputeBuffer* RecordOrRaise(MonoObject* buffer)
{
    ComputeBuffer* record = RecordOf(buffer);
    if (record == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    return record;
}

FastPropertyName NameOf(MonoString* name)
{
    return FastPropertyName(ScriptingStringToUTF8(name).c_str());
}

// A buffer that replaces one the object held frees the old one, so nothing leaks.
void ComputeBuffer_InitBuffer(MonoObject* buffer, int count, int stride, int type)
{
    if (buffer == nullptr)
        return;
    // Must come before SetRecord, which overwrites the one pointer through which the old record
    // can be found.
    ReleaseComputeBufferOnMainThread(RecordOf(buffer));
    SetRecord(buffer, new ComputeBuffer(uint32_t(count), uint32_t(stride), uint32_t(type)));
}

// Also the finaliser's path: the field is cleared first, so that a second call finds nothing,
// and a record released on the finaliser thread is freed later on the main thread.
void ComputeBuffer_DestroyBuffer(MonoObject* buffer)
{
    ComputeBuffer* record = RecordOf(buffer);
    if (record == nullptr)
        return;
    SetRecord(buffer, nullptr);
    ReleaseComputeBufferOnMainThread(record);
}

int ComputeBuffer_get_count(MonoObject* self)
{
    ComputeBuffer* record = RecordOrRaise(self);
    return record != nullptr ? int(record->GetCount()) : 0;
}

int ComputeBuffer_get_stride(MonoObject* self)
{
    ComputeBuffer* record = RecordOrRaise(self);
    return record != nullptr ? int(record->GetStride()) : 0;
}

// Size in bytes of the whole array: 10 elements of 16 bytes give 160. The null test precedes
// mono_array_length, which reads the array's header. 0 means there is nothing to copy, and both
// callers then skip the transfer.
size_t RequestedBytes(MonoArray* data, int elementSize)
{
    if (data == nullptr || elementSize <= 0)
        return 0;
    return size_t(elementSize) * mono_array_length(data);
}

void ComputeBuffer_InternalSetData(MonoObject* self, MonoArray* data, int elementSize)
{
    // The record is checked before the array, so a released buffer raises even when the data is
    // null or empty.
    ComputeBuffer* record = RecordOrRaise(self);
    if (record == nullptr)
        return;
    const size_t bytes = RequestedBytes(data, elementSize);
    // Element size 1 with index 0 gives the address of the first byte whatever the element type
    // is, because the offset is size times index.
    if (bytes != 0)
        record->SetData(mono_array_addr_with_size(data, 1, 0), bytes);
}

// The managed array is the destination and is written in place. The byte count comes from the
// array's own length, so elementSize has to match its real element size for the copy to stay
// within it.
void ComputeBuffer_InternalGetData(MonoObject* self, MonoArray* data, int elementSize)
{
    ComputeBuffer* record = RecordOrRaise(self);
    if (record == nullptr)
        return;
    const size_t bytes = RequestedBytes(data, elementSize);
    if (bytes != 0)
        record->GetData(mono_array_addr_with_size(data, 1, 0), bytes);
}

void ComputeBuffer_CopyCount(MonoObject* source, MonoObject* destination, int destinationOffset)
{
    // Uses the lookup that does not raise for both buffers, so a missing record reaches CopyCount
    // as null.
    ComputeBuffer::CopyCount(RecordOf(source), RecordOf(destination), uint32_t(destinationOffset));
}

ComputeShader* ShaderOrRaise(MonoObject* self)
{
    return ScriptingObjectToNativeOrRaise<ComputeShader>(&self);
}

int ComputeShader_FindKernel(MonoObject* self, MonoString* name)
{
    ComputeShader* shader = ShaderOrRaise(self);
    // -1 is the answer when there is no shader, since 0 could be taken for a kernel index.
    return shader != nullptr ? shader->FindKernel(NameOf(name)) : -1;
}

// count is in bytes, and SetValueParam takes it before the pointer, the reverse of the order here.
// SetFloat and SetInt pass the address of their own parameter, which is gone once they return, so
// the bytes have to be consumed during the call.
void SetValue(MonoObject* self, MonoString* name, const void* bytes, size_t count)
{
    if (ComputeShader* shader = ShaderOrRaise(self))
        shader->SetValueParam(NameOf(name), count, bytes);
}

void ComputeShader_SetFloat(MonoObject* self, MonoString* name, float value)
{
    SetValue(self, name, &value, sizeof(value));
}

void ComputeShader_SetInt(MonoObject* self, MonoString* name, int value)
{
    // The integer's bits are sent unconverted: 1 arrives as 0x00000001, not as the bit pattern of
    // 1.0f. The shader variable therefore has to be declared as an integer.
    SetValue(self, name, &value, sizeof(value));
}

void ComputeShader_INTERNAL_CALL_SetVector(MonoObject* self, MonoString* name, const Vector4f* value)
{
    // Four floats, 16 bytes, are read straight from the caller's vector.
    SetValue(self, name, value, sizeof(float) * 4);
}

// A null array writes nothing.
void SetArray(MonoObject* self, MonoString* name, MonoArray* values)
{
    ComputeShader* shader = ShaderOrRaise(self);
    if (shader == nullptr || values == nullptr)
        return;
    // Both callers pass arrays of 4-byte elements, floats or ints, so one copy serves both: 3
    // elements send 12 bytes. An array of another element width would be sent with the wrong size.
    shader->SetValueParam(NameOf(name), 4 * mono_array_length(values), mono_array_addr_with_size(values, 4, 0));
}

void ComputeShader_Internal_SetFloats(MonoObject* self, MonoString* name, MonoArray* values)
{
    SetArray(self, name, values);
}

void ComputeShader_Internal_SetInts(MonoObject* self, MonoString* name, MonoArray* values)
{
    SetArray(self, name, values);
}

// The kernel receives the texture's device ID.
void ComputeShader_SetTexture(MonoObject* self, int kernel, MonoString* name, MonoObject* texture)
{
    ComputeShader* shader = ShaderOrRaise(self);
    if (shader == nullptr)
        return;
    // Resolved after the shader, so when both are null the shader's exception is the one raised.
    Texture* native = ScriptingObjectToNativeOrRaise<Texture>(&texture);
    if (native == nullptr)
        return;
    shader->SetTextureParam(kernel, NameOf(name), native->GetTextureID());
}

void ComputeShader_SetBuffer(MonoObject* self, int kernel, MonoString* name, MonoObject* buffer)
{
    ComputeShader* shader = ShaderOrRaise(self);
    if (shader == nullptr)
        return;
    ComputeBuffer* record = RecordOrRaise(buffer);
    if (record == nullptr)
        return;
    // The shader is given the device ID and not the record. A released buffer has already raised
    // above, whereas ComputeBufferHandleOf would answer 0 for it.
    shader->SetBufferParam(kernel, NameOf(name), record->GetBufferHandle());
}

void ComputeShader_Dispatch(MonoObject* self, int kernel, int x, int y, int z)
{
    if (ComputeShader* shader = ShaderOrRaise(self))
        shader->DispatchComputeShader(kernel, x, y, z);
}

using InternalCalls::Add;
} // namespace

// The device ID of a script's compute buffer, 0 for null or a released one: what materials and
// the global sheet store for a buffer property.
uint32_t ComputeBufferHandleOf(MonoObject* buffer)
{
    // Must not raise: for its callers a null buffer is a legitimate value, stored as 0.
    ComputeBuffer* record = RecordOf(buffer);
    return record != nullptr ? record->GetBufferHandle() : 0;
}

// Functions are registered as untyped addresses, so each signature has to agree with its managed
// declaration by hand.
void RegisterComputeBindings()
{
    Add("VortaEngine.ComputeShader::FindKernel", reinterpret_cast<const void*>(&ComputeShader_FindKernel));
    Add("VortaEngine.ComputeShader::SetFloat", reinterpret_cast<const void*>(&ComputeShader_SetFloat));
    Add("VortaEngine.ComputeShader::SetInt", reinterpret_cast<const void*>(&ComputeShader_SetInt));
    Add("VortaEngine.ComputeShader::INTERNAL_CALL_SetVector", reinterpret_cast<const void*>(&ComputeShader_INTERNAL_CALL_SetVector));
    Add("VortaEngine.ComputeShader::Internal_SetFloats", reinterpret_cast<const void*>(&ComputeShader_Internal_SetFloats));
    Add("VortaEngine.ComputeShader::Internal_SetInts", reinterpret_cast<const void*>(&ComputeShader_Internal_SetInts));
    Add("VortaEngine.ComputeShader::SetTexture", reinterpret_cast<const void*>(&ComputeShader_SetTexture));
    Add("VortaEngine.ComputeShader::SetBuffer", reinterpret_cast<const void*>(&ComputeShader_SetBuffer));
    Add("VortaEngine.ComputeShader::Dispatch", reinterpret_cast<const void*>(&ComputeShader_Dispatch));
    Add("VortaEngine.ComputeBuffer::InitBuffer", reinterpret_cast<const void*>(&ComputeBuffer_InitBuffer));
    Add("VortaEngine.ComputeBuffer::DestroyBuffer", reinterpret_cast<const void*>(&ComputeBuffer_DestroyBuffer));
    Add("VortaEngine.ComputeBuffer::get_count", reinterpret_cast<const void*>(&ComputeBuffer_get_count));
    Add("VortaEngine.ComputeBuffer::get_stride", reinterpret_cast<const void*>(&ComputeBuffer_get_stride));
    Add("VortaEngine.ComputeBuffer::InternalSetData", reinterpret_cast<const void*>(&ComputeBuffer_InternalSetData));
    Add("VortaEngine.ComputeBuffer::InternalGetData", reinterpret_cast<const void*>(&ComputeBuffer_InternalGetData));
    Add("VortaEngine.ComputeBuffer::CopyCount", reinterpret_cast<const void*>(&ComputeBuffer_CopyCount));
}
