#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/VortaPropertySheet.h"

#include <memory>
#include <string>
#include <vector>

class Shader;
class Texture;
namespace Glyphon
{
class Pass;
struct VertexChannelMap;
} // namespace Glyphon

// The asset that draws with a shader: the bound shader, the values a user gave to its
// properties (saved properties), shader keywords, an optional render queue, and at run time a
// property sheet built from the shader's declared properties with the saved values copied in.
// Setters write the sheet; the saved value follows only where a saved entry of the name exists.
class Material : public NamedObject, public Glyphon::PropertySheetOwner
{
public:
    static constexpr int kClassID = 21;

    Material(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    // Takes the place of the core's stand-in.
    static void EnrolClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    size_t GetMemoryUsage() const override;

    // Ownership stays with the object system (destroyed by instance ID).
    static Material* CreateMaterial(Shader* shader, int hideFlags);
    // Null when no shader object could be made.
    static Material* CreateMaterialFromText(const std::string& text, int hideFlags);
    static Material* CreateMaterialCopy(const Material* source, int hideFlags);
    // Makes the blank copy of a procedural material (class 185) that a renderer instantiates;
    // the procedural module installs it. Without it such a material is copied as a plain one.
    using ProceduralInstantiate = Material* (*)(const Material& source);
    static void SetProceduralInstantiate(ProceduralInstantiate instantiate);
    // The material itself when it was made for this owner (instance ID, 0 for none), else a
    // copy named "<name> (Instance)" made for it.
    static Material* GetInstantiated(Material* material, int ownerInstanceID, bool quiet);
    // A script's copy (Object.Instantiate) of a procedural material, named "<name>(Clone)": made as
    // the renderer's copy is, so that it computes textures of its own. Null for any other object,
    // which the generic object copy serves. Owned by the object model.
    static Material* CloneProceduralForScript(Object& source);
    static Material* GetDefaultMaterial();
    static Material* GetBlankMaterial();

    // The bound shader, or the default shader when it does not resolve.
    Shader* GetShader() const;
    PPtr<Shader> GetShaderPPtr() const { return m_Shader; }
    void SetShader(Shader* shader);

    void SetShaderKeywords(const std::vector<std::string>& keywords);
    const std::vector<std::string>& GetShaderKeywords() const { return m_ShaderKeywords; }
    void EnableKeyword(const std::string& name);
    void DisableKeyword(const std::string& name);
    uint64_t GetKeywordMask() const { return m_KeywordMask; }

    // Activates pass passIndex of the subshader (the active one for -1) with this material's
    // properties and keywords; the channel map the draw must feed, null for a grab pass or an
    // index outside the shader.
    const Glyphon::VertexChannelMap* SetPass(int passIndex, int subShaderIndex = -1);
    // The channel map of the pass applied last, when that application succeeded (what a script
    // that applied a pass draws with); false after a failed application, before any, and once
    // the shader of that pass has been destroyed.
    static bool GetActivePassChannels(Glyphon::VertexChannelMap& out);
    static void ClearActivePass();
    // The same with another shader's pass (the bound shader's when it is that one).
    const Glyphon::VertexChannelMap* SetPassWithShader(int passIndex, Shader* shader, int subShaderIndex = -1);
    // The shader's shadow passes; null when the shader has none.
    const Glyphon::VertexChannelMap* SetShadowCasterPass();
    const Glyphon::VertexChannelMap* SetShadowCollectorPass();

    int GetPassCount();
    int GetActualRenderQueue() const;
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    std::string GetTag(const std::string& tag, bool searchFallbacks, const std::string& defaultValue) const;

    void SetColor(FastPropertyName name, const ColorRGBAf& color);
    void SetColorIndexed(FastPropertyName name, int index, float value);
    ColorRGBAf GetColor(FastPropertyName name);
    void SetFloat(FastPropertyName name, float value);
    float GetFloat(FastPropertyName name);
    // Column by column.
    void SetMatrix(FastPropertyName name, const float matrix[16]);
    void GetMatrix(FastPropertyName name, float outMatrix[16]);
    void SetTexture(FastPropertyName name, Texture* texture);
    // Read from the saved properties.
    Texture* GetTexture(FastPropertyName name);
    void SetTextureOffset(FastPropertyName name, const Vector2f& offset);
    Vector2f GetTextureOffset(FastPropertyName name);
    void SetTextureScale(FastPropertyName name, const Vector2f& scale);
    Vector2f GetTextureScale(FastPropertyName name);
    // 0 scale x, 1 scale y, 2 offset x, 3 offset y.
    void SetTextureScaleAndOffsetIndexed(FastPropertyName name, int index, float value);
    void SetComputeBuffer(FastPropertyName name, int32_t bufferID);
    bool HasProperty(FastPropertyName name);
    void CopyPropertiesFromMaterial(Material& other);

    // Releases the sheet; the next accessor builds it again.
    void UnloadProperties();
    void BuildProperties();
    void UpdateKeywordMask();
    void UpdateHashes();
    void UpdateHashesOnPropertyChange(FastPropertyName name);

    // Null while the shader has no runtime shader.
    Glyphon::PropertySheet* GetPropertySheet()
    {
        EnsurePropertiesBuilt();
        return m_Properties.get();
    }
    bool ArePropertiesChanged() const { return m_PropertiesChanged; }
    void ClearPropertiesChanged() { m_PropertiesChanged = false; }
    uint32_t GetStateKey() const { return m_StateKey; }
    uint32_t GetShadowCasterHash() const { return m_ShadowCasterHash; }
    uint32_t GetShadowCollectorHash() const { return m_ShadowCollectorHash; }
    int GetInstanceOwner() const { return m_InstanceOwner; }
    VortaPropertySheet& GetSavedProperties() { return m_SavedProperties; }

    void OnPropertySheetChanged() override { m_PropertiesChanged = true; }
    // From the bound shader: it is going away / its runtime shader was freed.
    void OnShaderDestroyed() { m_UserOf = nullptr; }
    void OnShaderUnloaded() { m_PropertiesChanged = false; }

    // Stored layout version 3: the named-object part, "m_Shader", "m_ShaderKeywords",
    // "m_CustomRenderQueue", "m_SavedProperties".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_Shader, "m_Shader");
        transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
        transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
        transfer.Transfer(m_SavedProperties, "m_SavedProperties");
    }

protected:
    ~Material() override;

private:
    // A new material with the source's shader, properties, keywords and queue (a procedural
    // source's through the procedural module's copy), unnamed and of no owner.
    static Material* CopyOf(Material& material);
    void EnsurePropertiesBuilt()
    {
        if (!m_Properties)
            BuildProperties();
    }
    void LeaveShaderUsers();
    void JoinShaderUsers(Shader* shader);
    void ReleaseSheet();
    const Glyphon::VertexChannelMap* ApplyWithKeywords(Glyphon::Pass* pass, const Shader& shader);
    // Starts a property write: builds the sheet when missing and marks the change.
    Glyphon::PropertySheet* BeginWrite();

    PPtr<Shader> m_Shader;
    std::shared_ptr<Glyphon::PropertySheet> m_Properties;
    bool m_PropertiesChanged = false;
    int m_CustomRenderQueue = -1;
    int m_InstanceOwner = 0;
    VortaPropertySheet m_SavedProperties;
    Shader* m_UserOf = nullptr;
    std::vector<std::string> m_ShaderKeywords;
    uint64_t m_KeywordMask = 0;
    uint32_t m_ShadowCollectorHash = 0;
    uint32_t m_ShadowCasterHash = 0;
    uint32_t m_StateKey = 0;
};
