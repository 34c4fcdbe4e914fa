#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/Shading/IComputeModule.h"

#include <cstdint>
#include <string>

// VortaEngine.ComputeShader and VortaEngine.ComputeBuffer, over the compute front end of the
// shader subsystem. A compute buffer's record is made here; its device buffer comes from the
// compute module, and without that module the device side says so and does nothing.

namespace
{
IComputeModule* Compute(const char* member)
{
    IComputeModule* module = GetIComputeModule();
    if (module == nullptr)
        VORTA_ERROR("%s: compute shaders are not part of this player", member);
    return module;
}

// The native side of a managed ComputeBuffer, whose first field holds its address.
struct ComputeBufferRecord
{
    int32_t count = 0;
    int32_t stride = 0;
    int32_t type = 0;
    uint32_t deviceBuffer = 0;
};

// The managed object's "m_Ptr" field, found by name.
ComputeBufferRecord*& PointerField(MonoObject* buffer)
{
    static MonoClassField* s_Field = nullptr;
    if (s_Field == nullptr)
        s_Field = mono_class_get_field_from_name(mono_object_get_class(buffer), "m_Ptr");
    return *reinterpret_cast<ComputeBufferRecord**>(reinterpret_cast<uint8_t*>(buffer) + mono_field_get_offset(s_Field));
}

ComputeBufferRecord* RecordOf(MonoObject* buffer)
{
    return buffer != nullptr ? PointerField(buffer) : nullptr;
}

ComputeBufferRecord* RecordOrRaise(MonoObject* buffer)
{
    ComputeBufferRecord* record = RecordOf(buffer);
    if (record == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    return record;
}

void ReleaseRecord(ComputeBufferRecord* record)
{
    if (record == nullptr)
        return;
    if (record->deviceBuffer != 0)
        if (IComputeModule* compute = GetIComputeModule())
            compute->ReleaseBuffer(record->deviceBuffer);
    delete record;
}

int NameID(MonoString* name)
{
    return FastPropertyName(ScriptingStringToUTF8(name).c_str()).index;
}

// Replacing a buffer releases the one it held, so that nothing leaks.
void ComputeBuffer_InitBuffer(MonoObject* buffer, int count, int stride, int type)
{
    if (buffer == nullptr)
        return;
    ReleaseRecord(PointerField(buffer));
    auto* record = new ComputeBufferRecord{count, stride, type, 0};
    if (IComputeModule* compute = Compute("ComputeBuffer"))
        record->deviceBuffer = compute->CreateBuffer(count, stride, type);
    PointerField(buffer) = record;
}

// The field is cleared, so that a second release or a later call finds no buffer instead of
// freed memory.
void ComputeBuffer_DestroyBuffer(MonoObject* buffer)
{
    if (buffer == nullptr)
        return;
    ReleaseRecord(PointerField(buffer));
    PointerField(buffer) = nullptr;
}

int ComputeBuffer_get_count(MonoObject* self)
{
    ComputeBufferRecord* record = RecordOrRaise(self);
    return record != nullptr ? record->count : 0;
}

int ComputeBuffer_get_stride(MonoObject* self)
{
    ComputeBufferRecord* record = RecordOrRaise(self);
    return record != nullptr ? record->stride : 0;
}

// At most count times stride bytes, in whole elements.
size_t TransferBytes(const ComputeBufferRecord& record, MonoArray* data, int elementSize)
{
    if (data == nullptr || elementSize <= 0 || record.count <= 0 || record.stride <= 0)
        return 0;
    const uint64_t wanted = static_cast<uint64_t>(elementSize) * mono_array_length(data);
    const uint64_t room = static_cast<uint64_t>(record.count) * static_cast<uint64_t>(record.stride);
    const uint64_t bytes = wanted < room ? wanted : room;
    return static_cast<size_t>(bytes - bytes % static_cast<uint64_t>(elementSize));
}

void ComputeBuffer_InternalSetData(MonoObject* self, MonoArray* data, int elementSize)
{
    ComputeBufferRecord* record = RecordOrRaise(self);
    if (record == nullptr)
        return;
    const size_t bytes = TransferBytes(*record, data, elementSize);
    if (bytes == 0)
        return;
    if (IComputeModule* compute = Compute("ComputeBuffer.SetData"))
        compute->SetBufferData(record->deviceBuffer, mono_array_addr_with_size(data, 1, 0), bytes);
}

void ComputeBuffer_InternalGetData(MonoObject* self, MonoArray* data, int elementSize)
{
    ComputeBufferRecord* record = RecordOrRaise(self);
    if (record == nullptr)
        return;
    const size_t bytes = TransferBytes(*record, data, elementSize);
    if (bytes == 0)
        return;
    if (IComputeModule* compute = Compute("ComputeBuffer.GetData"))
        compute->GetBufferData(record->deviceBuffer, mono_array_addr_with_size(data, 1, 0), bytes);
}

void ComputeBuffer_CopyCount(MonoObject* source, MonoObject* destination, int destinationOffset)
{
    ComputeBufferRecord* from = RecordOf(source);
    ComputeBufferRecord* to = RecordOf(destination);
    if (IComputeModule* compute = Compute("ComputeBuffer.CopyCount"))
        compute->CopyCount(from != nullptr ? from->deviceBuffer : 0, to != nullptr ? to->deviceBuffer : 0,
                           destinationOffset);
}

Object* ShaderOrRaise(MonoObject* self)
{
    Object* shader = ScriptingObjectToNativeOrRaise<Object>(&self);
    if (shader != nullptr && !shader->IsDerivedFromClass(IComputeModule::kComputeShaderClassID))
    {
        RaiseNullReferenceExceptionNoMessage();
        return nullptr;
    }
    return shader;
}

int ComputeShader_FindKernel(MonoObject* self, MonoString* name)
{
    Object* shader = ShaderOrRaise(self);
    IComputeModule* compute = shader != nullptr ? Compute("ComputeShader.FindKernel") : nullptr;
    return compute != nullptr ? compute->FindKernel(*shader, ScriptingStringToUTF8(name).c_str()) : -1;
}

void SetValue(MonoObject* self, MonoString* name, const void* bytes, size_t count)
{
    Object* shader = ShaderOrRaise(self);
    if (shader == nullptr)
        return;
    if (IComputeModule* compute = Compute("ComputeShader.SetValue"))
        compute->SetValueParam(*shader, NameID(name), bytes, count);
}

void ComputeShader_SetFloat(MonoObject* self, MonoString* name, float value)
{
    SetValue(self, name, &value, sizeof(value));
}

void ComputeShader_SetInt(MonoObject* self, MonoString* name, int value)
{
    SetValue(self, name, &value, sizeof(value));
}

void ComputeShader_INTERNAL_CALL_SetVector(MonoObject* self, MonoString* name, const Vector4f* value)
{
    SetValue(self, name, value, sizeof(float) * 4);
}

void SetArray(MonoObject* self, MonoString* name, MonoArray* values)
{
    if (values == nullptr)
    {
        SetValue(self, name, nullptr, 0);
        return;
    }
    SetValue(self, name, mono_array_addr_with_size(values, 4, 0), 4 * mono_array_length(values));
}

void ComputeShader_Internal_SetFloats(MonoObject* self, MonoString* name, MonoArray* values)
{
    SetArray(self, name, values);
}

void ComputeShader_Internal_SetInts(MonoObject* self, MonoString* name, MonoArray* values)
{
    SetArray(self, name, values);
}

void ComputeShader_SetTexture(MonoObject* self, int kernel, MonoString* name, MonoObject* texture)
{
    Object* shader = ShaderOrRaise(self);
    if (shader == nullptr)
        return;
    Object* native = ScriptingObjectToNativeOrRaise<Object>(&texture);
    if (native == nullptr)
        return;
    if (IComputeModule* compute = Compute("ComputeShader.SetTexture"))
        compute->SetTextureParam(*shader, kernel, NameID(name), native->GetInstanceID());
}

void ComputeShader_SetBuffer(MonoObject* self, int kernel, MonoString* name, MonoObject* buffer)
{
    Object* shader = ShaderOrRaise(self);
    if (shader == nullptr)
        return;
    ComputeBufferRecord* record = RecordOrRaise(buffer);
    if (record == nullptr)
        return;
    if (IComputeModule* compute = Compute("ComputeShader.SetBuffer"))
        compute->SetBufferParam(*shader, kernel, NameID(name), record->deviceBuffer);
}

void ComputeShader_Dispatch(MonoObject* self, int kernel, int x, int y, int z)
{
    Object* shader = ShaderOrRaise(self);
    if (shader == nullptr)
        return;
    if (IComputeModule* compute = Compute("ComputeShader.Dispatch"))
        compute->Dispatch(*shader, kernel, x, y, z);
}

void Add(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}
} // namespace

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
