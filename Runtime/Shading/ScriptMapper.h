#pragma once

#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/MapSerializeTraits.h"
#include "Runtime/Core/PPtr.h"

#include <map>
#include <string>
#include <vector>

class Shader;

// Shaders by instance ID, for the stored name table.
struct PPtrInstanceIDLess
{
    bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const
    {
        return a.GetInstanceID() < b.GetInstanceID();
    }
};

struct NameToObjectMap
{
    std::map<PPtr<Shader>, std::string, PPtrInstanceIDLess> m_ObjectToName;

    static const char* GetTypeString() { return "NameToObjectMap"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ObjectToName, "m_ObjectToName");
    }
};

// The global manager that knows every shader of the project by name.
class ScriptMapper : public GlobalGameManager
{
public:
    static constexpr int kClassID = 94;

    ScriptMapper(MemLabelId label, int mode) : GlobalGameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // Takes the place of the core's stand-in.
    static void EnrolClass();

    // The exact name, else its alias (one step only); null when neither resolves.
    Shader* FindShader(const std::string& name);
    // Over the loaded shaders listed under the name, the last one in key order wins unless its
    // hide flags hold 1, 4 and 8.
    Shader* FindShaderExact(const std::string& name);
    // Lists the shader under a name (the data builder's form of adding one).
    void AddShader(Shader* shader, const std::string& name);
    void RebuildNameMap();

    // Stored form: the manager part, "m_Shaders"; reading rebuilds the name map.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
        transfer.Transfer(m_Shaders, "m_Shaders");
        if (transfer.IsReading())
            RebuildNameMap();
    }

private:
    NameToObjectMap m_Shaders;
    std::multimap<std::string, PPtr<Shader>> m_NameToObject;
};

// The manager in its slot; null before the global managers are loaded.
ScriptMapper* GetScriptMapper();
// A built-in hidden shader the engine draws with ("Hidden/Internal-Halo" ...), through the script
// mapper, which the data builder lists them all with. Null when it is not found: the first miss of
// each name under each mapper logs one error, unless asked not to report it. Main thread only.
Shader* FindBuiltinShader(const char* name, bool reportMissing = true);
// The current name of an old built-in shader name (exact, case-sensitive); null for none.
const char* FindShaderNameAlias(const std::string& name);
// The lookup shaders use for the names their text refers to: a baked shader searches its own
// dependency list; otherwise the script mapper, and the found shader joins the list.
Shader* FindDependencyShader(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool baked);
