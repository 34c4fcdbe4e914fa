#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Bindings/InternalCalls.h"

// VortaEngine.RectOffset and VortaEngine.GUIStyle: the managed object owns the native record
// its first field points to.

namespace
{
MonoClassField* NativePointerField(MonoObject* self)
{
    return mono_class_get_field_from_name(mono_object_get_class(self), "m_Ptr");
}

template <class Record>
void InitRecord(MonoObject* self)
{
    Record* record = new Record();
    mono_field_set_value(self, NativePointerField(self), &record);
}

template <class Record>
void CleanupRecord(MonoObject* self)
{
    if (self == nullptr)
        return;
    MonoClassField* field = NativePointerField(self);
    Record* record = nullptr;
    mono_field_get_value(self, field, &record);
    delete record;
    record = nullptr;
    mono_field_set_value(self, field, &record);
}

using InternalCalls::Add;
} // namespace

void RegisterGUIStyleBindings()
{
    Add("VortaEngine.RectOffset::Init", reinterpret_cast<const void*>(&InitRecord<RectOffset>));
    Add("VortaEngine.RectOffset::Cleanup", reinterpret_cast<const void*>(&CleanupRecord<RectOffset>));
    Add("VortaEngine.GUIStyle::Init", reinterpret_cast<const void*>(&InitRecord<GUIStyle>));
    Add("VortaEngine.GUIStyle::Cleanup", reinterpret_cast<const void*>(&CleanupRecord<GUIStyle>));
}
