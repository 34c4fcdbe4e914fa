// A skinned-mesh module for the managed tests: it keeps each renderer's values and writes down
// every call it receives, objects by name, so that C# can see what reached the module.

#include "Runtime/Core/Component.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/ISkinnedMeshModule.h"

#include <cstdio>
#include <map>
#include <string>

using Vorta::Component;

namespace
{
// The bones, root bone and mesh are kept as instance IDs, not pointers, so an entry holds no
// object alive and may outlast what it names. An entry starts with these defaults when its
// renderer is first mentioned.
struct RendererValues
{
    std::vector<int32_t> bones;
    int32_t rootBone = 0;
    int quality = 0;
    int32_t mesh = 0;
    bool updateWhenOffscreen = false;
    AABB bounds;
    std::vector<float> weights;
};

// Turns an ID into text for the call list: 0 stays "0", an object that can be found gives its
// name, and any other ID is written as a number, so a destroyed bone with ID 42 shows as "42".
std::string NameOf(int32_t instanceID)
{
    if (instanceID == 0)
        return "0";
    Object* object = PPtr<Object>(instanceID).Deref();
    return object != nullptr ? object->GetName() : std::to_string(instanceID);
}

// %g drops trailing zeros, so 0.5 is written "0.5" and 100 is written "100", with six significant
// digits at most. Even a negative number with an exponent is far shorter than the 32 characters.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// Getters and setters alike go through Note, which writes the call down and returns the renderer's
// values; a setter then assigns to that result. Reading a property therefore also adds a line to
// the calls.
class RecordingSkinnedMeshModule final : public ISkinnedMeshModule
{
public:
    std::string calls;

    std::vector<int32_t> GetBones(Component& renderer) override { return Note(renderer, "GetBones").bones; }
    void SetBones(Component& renderer, const std::vector<int32_t>& bones) override
    {
        std::string text;
        // Names are joined with spaces, so Hip and Knee become "Hip Knee". An empty list leaves
        // the text empty, and Note then writes the call without a colon.
        for (int32_t bone : bones)
            text += (text.empty() ? "" : " ") + NameOf(bone);
        Note(renderer, "SetBones", text).bones = bones;
    }
    int32_t GetRootBone(Component& renderer) override { return Note(renderer, "GetRootBone").rootBone; }
    void SetRootBone(Component& renderer, int32_t transform) override
    {
        Note(renderer, "SetRootBone", NameOf(transform)).rootBone = transform;
    }
    int GetQuality(Component& renderer) override { return Note(renderer, "GetQuality").quality; }
    void SetQuality(Component& renderer, int quality) override
    {
        Note(renderer, "SetQuality", std::to_string(quality)).quality = quality;
    }
    int32_t GetMesh(Component& renderer) override { return Note(renderer, "GetMesh").mesh; }
    void SetMesh(Component& renderer, int32_t mesh) override { Note(renderer, "SetMesh", NameOf(mesh)).mesh = mesh; }
    bool GetUpdateWhenOffscreen(Component& renderer) override
    {
        return Note(renderer, "GetUpdateWhenOffscreen").updateWhenOffscreen;
    }
    void SetUpdateWhenOffscreen(Component& renderer, bool update) override
    {
        Note(renderer, "SetUpdateWhenOffscreen", update ? "true" : "false").updateWhenOffscreen = update;
    }
    AABB GetLocalBounds(Component& renderer) override { return Note(renderer, "GetLocalBounds").bounds; }
    void SetLocalBounds(Component& renderer, const AABB& bounds) override
    {
        // The text holds only the x of the centre and of the extent, while the bounds are stored
        // whole; a difference in y or z shows only when they are read back.
        Note(renderer, "SetLocalBounds", Number(bounds.GetCenter().x) + " " + Number(bounds.GetExtent().x)).bounds = bounds;
    }
    // Only writes the call down; the mesh passed in is left as it was.
    void BakeMesh(Component& renderer, Mesh& mesh) override { Note(renderer, "BakeMesh", mesh.GetName()); }
    float GetBlendShapeWeight(Component& renderer, int index) override
    {
        const std::vector<float>& weights = Note(renderer, "GetBlendShapeWeight", std::to_string(index)).weights;
        return index >= 0 && size_t(index) < weights.size() ? weights[size_t(index)] : 0.0F;
    }
    void SetBlendShapeWeight(Component& renderer, int index, float weight) override
    {
        std::vector<float>& weights =
            Note(renderer, "SetBlendShapeWeight", std::to_string(index) + " " + Number(weight)).weights;
        // The call is already noted at this point, so an index that is turned down still shows in
        // the list. Only 0 to 63 are stored, which keeps a stray index from growing the vector
        // without bound.
        if (index >= 0 && index < 64)
        {
            // Grows the list just far enough: with no weights yet, index 3 makes four entries, the
            // first three of them 0.
            if (weights.size() <= size_t(index))
                weights.resize(size_t(index) + 1, 0.0F);
            weights[size_t(index)] = weight;
        }
    }

private:
    std::map<int32_t, RendererValues> m_Renderers;

    // Writes a line such as "SetQuality(Arm: 2)", or "GetQuality(Arm)" when there are no
    // arguments. The returned reference points into a std::map, so it stays valid while other
    // renderers are added.
    RendererValues& Note(Component& renderer, const char* call, const std::string& arguments = "")
    {
        calls += std::string(call) + "(" + renderer.GetName() + (arguments.empty() ? "" : ": " + arguments) + ")\n";
        return m_Renderers[renderer.GetInstanceID()];
    }
};

// Owned here: Install creates it and SetAside deletes it.
RecordingSkinnedMeshModule* s_Module = nullptr;
// The module the player published, put back by Uninstall.
ISkinnedMeshModule* s_Published = nullptr;
// Tells whether s_Published has been filled. A null pointer there could not tell, because the
// player may have published no module.
bool s_Replaced = false;

// Remembers the published module on the first call only; a second Install would otherwise save the
// recorder itself as the one to put back. The slot is emptied before the delete so that it never
// points at a freed recorder.
void SetAside()
{
    if (!s_Replaced)
        s_Published = GetISkinnedMeshModule();
    s_Replaced = true;
    SetISkinnedMeshModule(nullptr);
    delete s_Module;
    s_Module = nullptr;
}

void SkinnedMeshProbe_Install()
{
    SetAside();
    s_Module = new RecordingSkinnedMeshModule();
    SetISkinnedMeshModule(s_Module);
}

// No module at all, as in a player without skinned meshes.
void SkinnedMeshProbe_Remove()
{
    SetAside();
}

// SetAside comes first, so even without an earlier Install the published module is saved and then
// put back. Clearing the flag makes the next Install look up the published module again.
void SkinnedMeshProbe_Uninstall()
{
    SetAside();
    SetISkinnedMeshModule(s_Published);
    s_Replaced = false;
}

// The calls since the last look, one a line.
MonoString* SkinnedMeshProbe_TakeCalls()
{
    // After Remove there is no recorder, and the answer is the same empty text as for a recorder
    // that received no calls.
    if (s_Module == nullptr)
        return NewScriptingString("");
    MonoString* text = NewScriptingStringFromStdString(s_Module->calls);
    s_Module->calls.clear();
    return text;
}
} // namespace

// Only ties the names to the functions; the module slot stays as the player left it until C# calls
// Install or Remove.
void RegisterSkinnedMeshProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.SkinnedMeshProbe::Install",
                           reinterpret_cast<const void*>(&SkinnedMeshProbe_Install));
    mono_add_internal_call("VortaEngineTests.SkinnedMeshProbe::Remove",
                           reinterpret_cast<const void*>(&SkinnedMeshProbe_Remove));
    mono_add_internal_call("VortaEngineTests.SkinnedMeshProbe::Uninstall",
                           reinterpret_cast<const void*>(&SkinnedMeshProbe_Uninstall));
    mono_add_internal_call("VortaEngineTests.SkinnedMeshProbe::TakeCalls",
                           reinterpret_cast<const void*>(&SkinnedMeshProbe_TakeCalls));
}
