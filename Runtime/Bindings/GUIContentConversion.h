#pragma once

// The managed GUIContent as native content, for the GUI's bindings.

#include "Runtime/IMGUI/GUIStyle.h"

typedef struct _MonoObject MonoObject;

// The one shared temporary native content, valid until the next conversion; a null content
// logs "GUIContent is null. Use GUIContent.none." and gives empty content.
const GUIContent& GUIContentFromManaged(MonoObject* managed);
