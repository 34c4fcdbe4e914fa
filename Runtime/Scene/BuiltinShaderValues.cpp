/*
 * Passes matrices, vectors, lights and ambient colour from scene code to the graphics device. The
 * by-name functions resolve a name to an index, check it against the table size and then read or
 * write the device's value arrays. The Device functions forward to the device and do nothing when
 * there is none.
 */
#include "Runtime/Scene/BuiltinShaderValues.h"

#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Scene/Light.h"

#include <cstring>

void SetBuiltinVector(const char* name, const Vector4f& value)
{
    int index = -1;
    GfxDevice* device = GetGfxDevicePtr();
    // The name lookup fills the index, so it must stand before the range tests; a name that is not
    // found leaves the arrays untouched.
    if (device == nullptr || !IsBuiltinVectorParam(name, index) || index < 0 || index >= kShaderVecCount)
        return;
    device->GetBuiltinParamValues().vectors[index] = BuiltinVector4{value.x, value.y, value.z, value.w};
}

void SetBuiltinMatrix(const char* name, const Matrix4x4f& value)
{
    int index = -1;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || !IsBuiltinMatrixParam(name, index) || index < 0 || index >= kShaderMatCount)
        return;
    device->GetBuiltinParamValues().matrices[index] = value;
}

Vector4f GetBuiltinVector(const char* name)
{
    int index = -1;
    GfxDevice* device = GetGfxDevicePtr();
    // A missing device and an unknown name both give the default vector, so the caller cannot tell
    // them from a stored value equal to it.
    if (device == nullptr || !IsBuiltinVectorParam(name, index) || index < 0 || index >= kShaderVecCount)
        return Vector4f();
    const BuiltinVector4& v = device->GetBuiltinParamValues().vectors[index];
    return Vector4f(v.x, v.y, v.z, v.w);
}

Matrix4x4f GetBuiltinMatrix(const char* name)
{
    int index = -1;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || !IsBuiltinMatrixParam(name, index) || index < 0 || index >= kShaderMatCount)
        return Matrix4x4f();
    return device->GetBuiltinParamValues().matrices[index];
}

void DeviceSetLight(int index, const VertexLightRecord& light)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // Value-initialised, so a field not copied below reaches the device as zero. The copy sizes
    // come from the device record, whose arrays must not be longer than those of the source.
    GfxVertexLight record{};
    std::memcpy(record.position, light.position, sizeof(record.position));
    std::memcpy(record.spotDirection, light.spotDirection, sizeof(record.spotDirection));
    std::memcpy(record.color, light.color, sizeof(record.color));
    record.range = light.range;
    record.quadAtten = light.quadAtten;
    record.spotAngle = light.spotAngle;
    record.type = light.type;
    device->SetLight(index, record);
}

void DeviceDisableLights(int firstLight)
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->DisableLights(firstLight);
}

void DeviceSetAmbient(const float color[4])
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetAmbient(color);
}

void DeviceSetWorldMatrix(const Matrix4x4f& matrix, int transformType)
{
    // The integer is cast unchecked, so callers must pass a valid TransformType value.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetWorldMatrixWithScaleKind(matrix.GetPtr(), static_cast<TransformType>(transformType));
}
