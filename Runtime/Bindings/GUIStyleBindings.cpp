#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Bindings/InternalCalls.h"
#include "Runtime/Bindings/OwnedNativeRecord.h"
#include "Runtime/IMGUI/GUIStyle.h"

// VortaEngine.RectOffset and VortaEngine.GUIStyle: the managed object owns the native record
// its first field points to.

namespace
{
template <class Record>
void InitRecord(MonoObject* self)
{
    GUIRecordHandle<Record>::Create(self);
}

template <class Record>
void CleanupRecord(MonoObject* self)
{
    GUIRecordHandle<Record>::Destroy(self);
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
