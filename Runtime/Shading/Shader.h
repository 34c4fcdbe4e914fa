#pragma once

#include "Runtime/Core/PPtr.h"
#include "Runtime/Mono/TextAsset.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class Material;
class ShaderErrors;
namespace Glyphon
{
class Pass;
class RuntimeShader;
} // namespace Glyphon

// The asset holding shader-language text and the runtime shader built from it. Text that does
// not parse, or leaves nothing this device can run, makes the shader use the built-in default
// runtime shader, which draws opaque magenta.
class Shader : public TextAsset
{
public:
    static constexpr int kClassID = 48;

    Shader(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // Takes the place of the core's stand-in.
    static void EnrolClass();
    // Frees the hidden default shader and the default runtime shader (object-system shut-down).
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void AwakeAfterLoadThreaded() override;
    void CleanupBeforeDestroy() override;
    bool SetScript(const LabeledString& text) override;
    // Stores the text without parsing it: the first lookup or ParseIfNeeded parses it, so a
    // set of shaders naming each other can be stored first and parsed in any order.
    void SetScriptToParseLater(const LabeledString& text);
    // The name read from the text ("" before it was parsed), not the asset's m_Name.
    const char* GetName() const override { return m_ShaderName.c_str(); }
    const std::string& GetShaderName() const { return m_ShaderName; }

    bool IsSupported() const;
    // Builds the runtime shader from the text; the messages of the parse and build go to
    // `errors` when given (the player has no use for them and drops them).
    void Parse(const char* text, size_t length, ShaderErrors* errors = nullptr);
    void PostParse();
    void ParseIfNeeded();
    // Null only while unloaded (between UnloadAllShaders and the reload).
    Glyphon::RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    Glyphon::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    Glyphon::Pass* GetShadowCollectorPass() const { return m_ShadowCollectorPass; }
    int GetSubShaderWithTagValue(int tagID, int valueID) const;
    Shader* GetDependency(const std::string& name);
    void SetMaximumLOD(int lod);
    int GetMaximumLOD() const;
    // The shader's render queue; 2000 without a runtime shader.
    int GetRenderQueue() const;

    static void SetGlobalMaximumLOD(int lod);
    static int GetGlobalMaximumLOD();
    static void UnloadAllShaders();
    // Every shader's passes (the default runtime shader's included) drop the device's state
    // objects and combiners; run when the device goes, so no pass keeps pointers into it.
    static void ReleaseAllDeviceStates();
    static void ReloadAllShaders();
    // After a context loss: every shader's passes drop their programs, state objects and
    // combiners of the lost context, and every shader is built again from its text, so the next
    // draw compiles its programs on the new context.
    static void RebuildAllAfterContextLoss();

    // A shader holding the default runtime shader `old` (and the default shader object) takes
    // `replacement`; when the default runtime shader is rebuilt or freed.
    void ReplaceDefaultRuntimeShader(Glyphon::RuntimeShader* old, Glyphon::RuntimeShader* replacement);

    // The materials whose properties were built from this shader; a material is in one list.
    void AddMaterialUser(Material* material);
    void RemoveMaterialUser(Material* material) { m_Users.erase(material); }
    const std::set<Material*>& GetMaterialUsers() const { return m_Users; }

    std::vector<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }

    // Stored form: the text asset part, "m_Dependencies", "m_ShaderIsBaked" (always written as
    // true), alignment.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Shader() override;

private:
    void FreeRuntimeShader();

    Glyphon::RuntimeShader* m_RuntimeShader = nullptr;
    Glyphon::Pass* m_ShadowCasterPass = nullptr;
    Glyphon::Pass* m_ShadowCollectorPass = nullptr;
    std::set<Material*> m_Users;
    std::string m_ShaderName;
    std::vector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_NeedsParsing = false;
};

template <class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    TextAsset::Transfer(transfer);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    if (transfer.IsWriting())
    {
        bool baked = true;
        transfer.Transfer(baked, "m_ShaderIsBaked");
    }
    else
        transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
    transfer.Align();
}

// The hidden shader drawing with the default runtime shader; made on first use.
Shader* GetDefaultShader();
// Builds the default runtime shader from its built-in text (again after DeleteDefaultShaderData).
void LoadDefaultShaderData();
void DeleteDefaultShaderData();
// The built-in text of the default shader (magenta, culling off, supported everywhere).
const char* GetDefaultShaderText();
