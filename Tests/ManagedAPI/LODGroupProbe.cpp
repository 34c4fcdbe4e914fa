// A level-of-detail module for the managed tests in place of the scene's: it keeps each group's
// values and writes down every call it receives, objects by name, so that C# can see what reached
// the module. Uninstall puts the scene's module back.

#include "Runtime/Core/Component.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Scene/ILODGroupModule.h"

#include <cstdio>
#include <map>
#include <string>

using Vorta::Component;

namespace
{
// Stands in for the engine's level-of-detail module and turns each call into a line of text. The
// recording class answers getters from the values that earlier setters left for the same group,
// while the free functions swap it in and out of the module slot and hand its text over. Install,
// Remove and Uninstall all begin with SetAside, which remembers the module found in the slot and
// drops the previous recorder.
struct GroupValues
{
    Vector3f point = Vector3f(0.0F, 0.0F, 0.0F);
    float size = 1.0F;
    int lodCount = 0;
    bool enabled = true;
};

std::string Number(float value)
{
    // %g keeps six significant digits and drops trailing zeros, so 1.0F is written as 1 and 0.1F
    // as 0.1.
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

std::string NameOf(int32_t instanceID)
{
    // An ID that leads to no object is written as its number, so the line still shows what
    // arrived.
    Object* object = PPtr<Object>(instanceID).Deref();
    return object != nullptr ? object->GetName() : std::to_string(instanceID);
}

class RecordingLODGroupModule final : public ILODGroupModule
{
public:
    std::string calls;

    Vector3f GetLocalReferencePoint(Component& group) override { return Note(group, "GetLocalReferencePoint").point; }
    void SetLocalReferencePoint(Component& group, const Vector3f& point) override
    {
        Note(group, "SetLocalReferencePoint", Number(point.x) + " " + Number(point.y) + " " + Number(point.z)).point = point;
    }
    float GetSize(Component& group) override { return Note(group, "GetSize").size; }
    void SetSize(Component& group, float size) override { Note(group, "SetSize", Number(size)).size = size; }
    int GetLODCount(Component& group) override { return Note(group, "GetLODCount").lodCount; }
    bool GetEnabled(Component& group) override { return Note(group, "GetEnabled").enabled; }
    void SetEnabled(Component& group, bool enabled) override
    {
        Note(group, "SetEnabled", enabled ? "true" : "false").enabled = enabled;
    }
    void RecalculateBounds(Component& group) override { Note(group, "RecalculateBounds"); }
    void SetLODs(Component& group, const std::vector<LOD>& lods) override
    {
        // Two levels, 0.5 with Body and Head and 0.25 without renderers, give "0.5 [Body Head],
        // 0.25 []". Each level adds at least its brackets, so the text is empty only before the
        // first one and no comma leads. A renderer ID of 0 is written as 0 without a lookup.
        std::string text;
        for (const LOD& lod : lods)
        {
            text += (text.empty() ? "" : ", ") + Number(lod.screenRelativeHeight) + " [";
            for (size_t i = 0; i < lod.renderers.size(); ++i)
                text += (i == 0 ? "" : " ") + (lod.renderers[i] == 0 ? std::string("0") : NameOf(lod.renderers[i]));
            text += "]";
        }
        // Only the number of levels is kept for GetLODCount. An empty list is recorded without
        // arguments and sets the count to 0.
        Note(group, "SetLODs", text).lodCount = static_cast<int>(lods.size());
    }
    void ForceLOD(Component& group, int index) override { Note(group, "ForceLOD", std::to_string(index)); }

private:
    std::map<int32_t, GroupValues> m_Groups;

    // Adds a line such as "SetSize(Tree: 2)" and returns the group's stored values, which getters
    // read and setters assign through the reference. A group's first call creates its entry with
    // the defaults, so GetSize before any SetSize gives 1.
    GroupValues& Note(Component& group, const char* call, const std::string& arguments = "")
    {
        calls += std::string(call) + "(" + group.GetName() + (arguments.empty() ? "" : ": " + arguments) + ")\n";
        return m_Groups[group.GetInstanceID()];
    }
};

RecordingLODGroupModule* s_Module = nullptr;
// The module the scene published, put back by Uninstall.
ILODGroupModule* s_Published = nullptr;
// Stays true from the first swap until Uninstall, so that a second Install does not take the
// probe's own module for the scene's.
bool s_Replaced = false;

void SetAside()
{
    if (!s_Replaced)
        s_Published = GetILODGroupModule();
    s_Replaced = true;
    // The slot is emptied before the delete, so that it does not point at a destroyed recorder.
    SetILODGroupModule(nullptr);
    delete s_Module;
    s_Module = nullptr;
}

void LODGroupProbe_Install()
{
    SetAside();
    s_Module = new RecordingLODGroupModule();
    SetILODGroupModule(s_Module);
}

// No module at all, as in a player without the scene's LOD groups.
void LODGroupProbe_Remove()
{
    SetAside();
}

void LODGroupProbe_Uninstall()
{
    // Without an earlier Install, SetAside reads the current module here and the next line puts
    // the same one back. Clearing the flag makes the next swap read the slot again.
    SetAside();
    SetILODGroupModule(s_Published);
    s_Replaced = false;
}

// The calls since the last look, one a line.
MonoString* LODGroupProbe_TakeCalls()
{
    // After Remove or Uninstall there is no recorder, and calls not taken before then are gone
    // with it.
    if (s_Module == nullptr)
        return NewScriptingString("");
    MonoString* text = NewScriptingStringFromStdString(s_Module->calls);
    s_Module->calls.clear();
    return text;
}
} // namespace

void RegisterLODGroupProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.LODGroupProbe::Install", reinterpret_cast<const void*>(&LODGroupProbe_Install));
    mono_add_internal_call("VortaEngineTests.LODGroupProbe::Remove", reinterpret_cast<const void*>(&LODGroupProbe_Remove));
    mono_add_internal_call("VortaEngineTests.LODGroupProbe::Uninstall",
                           reinterpret_cast<const void*>(&LODGroupProbe_Uninstall));
    mono_add_internal_call("VortaEngineTests.LODGroupProbe::TakeCalls",
                           reinterpret_cast<const void*>(&LODGroupProbe_TakeCalls));
}
