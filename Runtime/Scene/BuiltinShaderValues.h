#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

// The lights, fog and ambient code writes the device's built-in shader values by name. Each
// name is looked up on every call (the lookup is a binary search over a sorted list); without a
// device, or for a name that is no built-in, nothing is written and the getters give zero.
void SetBuiltinVector(const char* name, const Vector4f& value);
void SetBuiltinMatrix(const char* name, const Matrix4x4f& value);
Vector4f GetBuiltinVector(const char* name);
Matrix4x4f GetBuiltinMatrix(const char* name);

struct VertexLightRecord;
// The device's fixed-function lights and ambient; nothing without a device.
void DeviceSetLight(int index, const VertexLightRecord& light);
void DeviceDisableLights(int firstLight);
void DeviceSetAmbient(const float color[4]);
void DeviceSetWorldMatrix(const Matrix4x4f& matrix, int transformType);
